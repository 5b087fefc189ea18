/*
 * Builds the dialog that asks for a manager of the account set about to be deleted, laid out in
 * the normal form's panel3, with Label3 naming the set's database. Button1Click decides whether
 * the dialog may close. With a user name typed, it leaves the decision to PasswordWait, which
 * keeps the dialog open while the workstation's delay runs and presses Button1 again when the
 * delay ends. Without a user name, it keeps the dialog open and warns.
 */
#include "DropManager.h"

#include "Messages.h"
#include "PasswordWait.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmDropManager::TfrmDropManager(const QString &dbname, QWidget *owner)
    : TfrmNormalForm(owner), GroupBox1(new QGroupBox(QStringLiteral("要删除帐套的管理员"), panel3)),
      Label3(new QLabel(QStringLiteral("帐套数据库名：%1").arg(dbname), GroupBox1)),
      Label1(new QLabel(QStringLiteral("用户名"), GroupBox1)), Edit1(new QLineEdit(GroupBox1)),
      Label2(new QLabel(QStringLiteral("密码"), GroupBox1)), Edit2(new QLineEdit(GroupBox1)),
      wait_(std::make_unique<PasswordWait>(Button1)) {
    setObjectName("frmDropManager");
    setWindowTitle(QStringLiteral("删除帐套"));
    resize(420, 220);
    GroupBox1->setObjectName("GroupBox1");
    Label1->setObjectName("Label1");
    Label2->setObjectName("Label2");
    Label3->setObjectName("Label3");
    Edit1->setObjectName("Edit1");
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet("lineedit-password-character: 42");  // every character shown as "*"
    auto *form = new QFormLayout(GroupBox1);
    form->addRow(Label3);
    form->addRow(Label1, Edit1);
    form->addRow(Label2, Edit2);
    auto *client = new QVBoxLayout(panel3);
    client->addWidget(GroupBox1);
    for (QLineEdit *control : {Edit1, Edit2}) bindFocusColouring(control);
}

TfrmDropManager::~TfrmDropManager() = default;

void TfrmDropManager::showEvent(QShowEvent *event) {
    TfrmNormalForm::showEvent(event);
    // Each show puts the caret in the user-name field.
    Edit1->setFocus();
}

void TfrmDropManager::Button1Click() {
    // Only the user name is checked for text here; an empty password passes this test.
    if (!Edit1->text().trimmed().isEmpty()) {
        // A check that must still wait keeps the dialog open; an admitted try leaves the modal
        // result as the button set it.
        if (wait_->waiting()) setModalResultNone();
        return;
    }
    // With no user name, the dialog is kept open before the deferred warning is shown.
    setModalResultNone();
    // The box waits until the key or click that asked for it has been handled.
    QTimer::singleShot(0, this, [this] {
        showMessage(MsgKind::Warning, QString(), QStringLiteral("请输入这个帐套的管理员用户名和密码！"));
        Edit1->setFocus();
    });
}
