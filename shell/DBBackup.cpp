/*
 * Backs up the account set that is logged in now to a file in the backup folder. The shared
 * account-set file form supplies the three labelled rows and the save picker. Button1Click refuses
 * when nothing is connected or no file name was typed, then writes the backup under a wait cursor.
 */
#include "DBBackup.h"

#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "DM.h"
#include "DataProcess.h"
#include "DbError.h"
#include "Messages.h"
#include "SqlWaitCursor.h"
#include "frmconst.h"

#include <QLineEdit>

TfrmDBBackup::TfrmDBBackup(QWidget *owner)
    : AccountSetFileForm(owner, QStringLiteral("备份帐套"), QStringLiteral("备份帐套信息"),
                         {QStringLiteral("帐套名："), QStringLiteral("数据库名："), QStringLiteral("备份到文件：")},
                         true, "SaveDialog1"),
      SaveDialog1(picker()) {
    setObjectName("frmDBBackup");
    resize(483, 261);
}

void TfrmDBBackup::Button1Click() {
    if (!bconnected) {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("登陆吧，第几次啦！"));
        return;
    }
    const QString name = Edit4->text();
    if (name.isEmpty()) {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("把备份文件名输入了再说！"));
        setModalResultNone();
        return;
    }
    if (runWithWaitCursor(MsgKind::Warning, QStringLiteral("帐套备份失败！"), [&] {
            // Only a bare file name passes, so the backup always lands inside backdata; the thrown
            // DbError is shown through runWithWaitCursor with the failure text.
            if (!isPlainFileName(name)) throw DbError(QStringLiteral("备份文件名只能是备份文件夹中的文件名：") + name);
            withoutEngineText([&] { writeBackup(rmtDM->ADOCon, accdbname.trimmed(), GetAppSubDir("backdata") + name); });
        }))
        showMessage(MsgKind::Information, QString(), QStringLiteral("备份成功，心里踏实了"));
    else
        setModalResultNone();  // the name typed stays for another try
}
