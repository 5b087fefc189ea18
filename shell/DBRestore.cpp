#include "DBRestore.h"

#include "AccountSetAdmin.h"
#include "DM.h"
#include "DataProcess.h"
#include "Login.h"
#include "Messages.h"
#include "SqlWaitCursor.h"
#include "frmconst.h"

#include <QFileInfo>
#include <QLineEdit>

TfrmDBRestore::TfrmDBRestore(QWidget *owner)
    : AccountSetFileForm(owner, QStringLiteral("还原帐套"), QStringLiteral("还原帐套信息"),
                         {QStringLiteral("帐套名："), QStringLiteral("帐套数据库名："), QStringLiteral("还原备份文件")},
                         false, "OpenDialog1"),
      OpenDialog1(picker()) {
    setObjectName("frmDBRestore");
    resize(484, 259);
}

void TfrmDBRestore::Button1Click() {
    const QString name = Edit4->text();
    const QString file = GetAppSubDir("backdata") + name;
    if (!isPlainFileName(name) || !QFileInfo(file).isFile()) {
        showMessage(MsgKind::Plain, QString(), QStringLiteral("还原文件不存在！,帐套还原没法进行！"));
        return;
    }
    const QString failure = QStringLiteral("帐套还原失败! ");
    bool hasUser = false;
    if (!runWithWaitCursor(MsgKind::Error, failure, [&] { withoutEngineText([&] { hasUser = backupHasUser(file, username); }); })) return;
    // A backup of another set may not know the user logged in now.
    if (!hasUser
        && showMessage(MsgKind::Confirmation, QString(),
                       QStringLiteral("备份文件中没有当前登录用户“") + username
                           + QStringLiteral("”，还原后须用备份中的用户重新登录。是否继续还原？"),
                       MbYes | MbNo, MbNo)
               != MbYes) {
        setModalResultNone();
        return;
    }
    if (!runWithWaitCursor(MsgKind::Error, failure,
                           [&] { withoutEngineText([&] { restoreAccountSetOver(rmtDM->ADOCon, file, accdbname.trimmed()); }); }))
        return;
    // What the login copied (user, rights, bill month, period, print styles)
    // belongs to the set as it was: the login ends and is asked for again.
    endlogin();
    showMessage(MsgKind::Information, QString(), QStringLiteral("帐套还原成功！"));
}
