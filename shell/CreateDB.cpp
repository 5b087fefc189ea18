/*
 * Builds the dialog that collects a database login and the details of a new account set, then
 * creates that set when the OK button is pressed. Button1Click runs createaccountset under a wait
 * cursor. createaccountset checks the inputs in order and stops at the first refusal, then
 * requires the link settings file, then creates the set from the template in the vlmdata folder.
 * If an earlier failure left a database under the same name, it is dropped only after the user
 * confirms, and the creation is tried once more.
 */
#include "CreateDB.h"

#include "AccountSetAdmin.h"
#include "DM.h"
#include "DataProcess.h"
#include "Messages.h"
#include "OwnFile.h"
#include "SqlWaitCursor.h"
#include "frmconst.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The parent widget takes ownership under Qt's parent-child rule, so the form frees each field
// with itself.
QLineEdit *edit(const QString &name, QWidget *parent) {
    auto *control = new QLineEdit(parent);
    control->setObjectName(name);
    return control;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent) {
    auto *control = new QLabel(text, parent);
    control->setObjectName(name);
    return control;
}

// Each refusal is an error box with an empty caption; the caller must still return false itself.
void refuse(const QString &text) { showMessage(MsgKind::Error, QString(), text); }
}

// Members are built in declaration order, which puts each group box before the widgets that take
// it as parent; panel3 already exists because the base form is built before any member.
TfrmCreateDB::TfrmCreateDB(QWidget *owner)
    : TfrmNormalForm(owner), GroupBox1(new QGroupBox(QStringLiteral("数据库登录"), panel3)),
      Label1(label("Label1", QStringLiteral("用户名"), GroupBox1)), Edit1(edit("Edit1", GroupBox1)),
      Label2(label("Label2", QStringLiteral("密码"), GroupBox1)), Edit2(edit("Edit2", GroupBox1)),
      Label3(label("Label3", QStringLiteral("IP地址"), GroupBox1)), Edit3(edit("Edit3", GroupBox1)),
      GroupBox2(new QGroupBox(QStringLiteral("帐套信息"), panel3)),
      Label4(label("Label4", QStringLiteral("套帐名称"), GroupBox2)), Edit4(edit("Edit4", GroupBox2)),
      Label7(label("Label7", QStringLiteral("数据库名"), GroupBox2)), Edit5(edit("Edit5", GroupBox2)),
      Label5(label("Label5", QStringLiteral("（要求英文字母）"), GroupBox2)),
      Label8(label("Label8", QStringLiteral("帐套说明"), GroupBox2)), Edit6(edit("Edit6", GroupBox2)) {
    setObjectName("frmCreateDB");
    setWindowTitle(QStringLiteral("创建新帐套"));
    resize(501, 352);
    // Button1 comes from the base form; with this, pressing Enter in a field no longer presses it.
    Button1->setDefault(false);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox2->setObjectName("GroupBox2");
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet("lineedit-password-character: 42");  // every character shown as "*"
    // The IP address row is hidden and never added to a layout, yet Edit3 still gets focus
    // colouring below.
    Label3->hide();
    Edit3->hide();

    auto *login = new QFormLayout(GroupBox1);
    login->addRow(Label1, Edit1);
    login->addRow(Label2, Edit2);
    auto *info = new QFormLayout(GroupBox2);
    info->addRow(Label4, Edit4);
    // The database name field stretches, while the hint label beside it keeps its natural width.
    auto *name = new QHBoxLayout;
    name->addWidget(Edit5, 1);
    name->addWidget(Label5);
    info->addRow(Label7, name);
    info->addRow(Label8, Edit6);
    auto *client = new QVBoxLayout(panel3);
    client->addWidget(GroupBox1);
    client->addWidget(GroupBox2);
    for (QLineEdit *control : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) bindFocusColouring(control);
}

void TfrmCreateDB::showEvent(QShowEvent *event) {
    TfrmNormalForm::showEvent(event);
    // Focus goes to the user name field each time the dialog is shown, after the base class has
    // handled the event.
    Edit1->setFocus();
}

// There are two ways to fail. If runWithWaitCursor returns false, the code goes straight to
// keeping the dialog open. If it returns true but created is false, the same failure text is shown
// here first.
void TfrmCreateDB::Button1Click() {
    const QString failure = QStringLiteral("创建新帐套失败！");
    bool created = false;
    if (runWithWaitCursor(MsgKind::Error, failure, [&] {
            withoutEngineText([&] {
                // Only the database name is trimmed. For example, a name of three spaces becomes
                // empty and is refused as not entered, while the other fields are passed exactly
                // as typed.
                created = createaccountset(Edit1->text(), Edit2->text(), Edit4->text(), Edit5->text().trimmed(),
                                           Edit6->text());
            });
        })) {
        if (created) {
            showMessage(MsgKind::Information, QString(), QStringLiteral("新套帐创建成功！"));
            return;
        }
        showMessage(MsgKind::Error, QString(), failure);
    }
    // What was typed stays for another try.
    setModalResultNone();
}

bool createaccountset(const QString &user, const QString &password, const QString &accname, const QString &dbname,
                      const QString &remark) {
    // Every condition is evaluated when the array is built, including both Dialect calls, but only
    // the first one that holds is shown. For example, an empty user and an empty password produce
    // only the user-name message.
    const std::pair<bool, QString> checks[] = {
        {user.isEmpty(), QStringLiteral("没有输入登录名称！")},
        {password.isEmpty(), QStringLiteral("没有输入密码！")},
        {accname.isEmpty(), QStringLiteral("公司名称没有输入！")},
        {dbname.isEmpty(), QStringLiteral("帐套名称没有输入！")},
        {dbname == "as", QStringLiteral("帐套名称不能为“as”！")},
        // Names the engines and the program keep for their own objects.
        {Dialect::isReservedDatabaseName(dbname), QStringLiteral("帐套名称不能为“%1”！").arg(dbname)},
        {remark.isEmpty(), QStringLiteral("备注也要输入")},
        // The name becomes a file or schema name: nothing but these is accepted.
        {!Dialect::isValidDatabaseName(dbname),
         QStringLiteral("数据库名要求英文字母开头，只能含英文字母、数字和下划线，最多50个字符！")},
    };
    for (const auto &[refused, text] : checks)
        if (refused) {
            refuse(text);
            return false;
        }
    // Creation needs the connection settings to be saved first; the settings file is looked up in
    // the log folder.
    if (!OwnFile::exists(GetAppSubDir("log") + "adolinksetting.ini")) {
        refuse(QStringLiteral("\"\\Log\\adolinksetting.ini\"文件不存在，先进行连接设置！"));
        return false;
    }
    // Called only for its effect on the Database folder; the returned path is discarded.
    GetAppSubDir("Database");
    const NewAccountSet set{user, password, accname, dbname, remark};
    // A failure goes to the caller with its reason.
    try {
        newAccountSet(rmtDM->ADOCon, GetAppSubDir("vlmdata") + "materialdb", set);
    } catch (const UnlistedDatabase &e) {
        // What an earlier failure left under the name: removed when the user says so.
        if (showMessage(MsgKind::Confirmation, QString(), e.message() + QStringLiteral("，要删除它再创建吗？"),
                        MbYes | MbNo, MbNo)
            != MbYes)
            return false;
        // The drop and the second attempt are not inside the try, so an exception from either one
        // reaches the caller like any other failure.
        dropUnlistedDatabase(rmtDM->ADOCon, dbname);
        newAccountSet(rmtDM->ADOCon, GetAppSubDir("vlmdata") + "materialdb", set);
    }
    // Reached only after newAccountSet has returned without throwing, on the first or the second
    // attempt.
    return true;
}
