#include "DBlinkset.h"

#include "CipherSettings.h"
#include "DM.h"
#include "DataProcess.h"
#include "IniFile.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString section = "Login";

QString word(bool on) { return on ? "True" : "False"; }

// A setting word sets the box only when it is exactly "True" or "False".
void setFromWord(QCheckBox *box, const QString &value) {
    if (value == "True") box->setChecked(true);
    if (value == "False") box->setChecked(false);
}

bool isTimeOut(const QString &text) {
    bool ok = false;
    return text.trimmed().toInt(&ok) >= 0 && ok;
}
}

TfrmDBlinkset::TfrmDBlinkset(QWidget *owner)
    : TfrmBaseform(owner), GroupBox1(new QGroupBox(QStringLiteral("数据库连接设置"), Panel3)),
      Label1(new QLabel(QStringLiteral("数据库服务器名"), GroupBox1)), Edit1(new QLineEdit(GroupBox1)),
      RadioButton1(new QRadioButton(QStringLiteral("仅Windows身份验证"), GroupBox1)),
      RadioButton2(new QRadioButton(QStringLiteral("SQL Serve和Windows身份验证"), GroupBox1)),
      Label2(new QLabel(QStringLiteral("用户名"), GroupBox1)), Edit3(new QLineEdit(GroupBox1)),
      Label3(new QLabel(QStringLiteral("密  码"), GroupBox1)), Edit4(new QLineEdit(GroupBox1)),
      CheckBox1(new QCheckBox(QStringLiteral("总是提示登陆用户名和密码"), GroupBox1)),
      CheckBox2(new QCheckBox(QStringLiteral("总是保持连接"), GroupBox1)),
      Label4(new QLabel(QStringLiteral("连接数"), GroupBox1)), Edit5(new QLineEdit(QStringLiteral("5"), GroupBox1)),
      Button3(new QPushButton(QStringLiteral("连接测试"), Panel4)) {
    setObjectName("frmDBlinkset");
    setWindowTitle(QStringLiteral("与数据库连接设置"));
    resize(390, 314);
    const QList<std::pair<QWidget *, const char *>> names{
        {Edit1, "Edit1"}, {RadioButton1, "RadioButton1"}, {RadioButton2, "RadioButton2"}, {Edit3, "Edit3"},
        {Edit4, "Edit4"}, {CheckBox1, "CheckBox1"},       {CheckBox2, "CheckBox2"},       {Edit5, "Edit5"},
        {Label2, "Label2"}, {Label3, "Label3"},           {Label4, "Label4"},             {Button3, "Button3"}};
    for (const auto &[control, name] : names) control->setObjectName(name);
    RadioButton1->setChecked(true);
    Edit3->setEnabled(false);
    Edit4->setEnabled(false);
    Edit4->setEchoMode(QLineEdit::Password);
    CheckBox2->setChecked(true);

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(RadioButton1, 1, 0, 1, 2);
    grid->addWidget(RadioButton2, 2, 0, 1, 2);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(Edit3, 3, 1);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(Edit4, 4, 1);
    grid->addWidget(CheckBox1, 5, 0, 1, 2);
    grid->addWidget(CheckBox2, 6, 0, 1, 2);
    grid->addWidget(Label4, 7, 0);
    grid->addWidget(Edit5, 7, 1);
    auto *client = new QVBoxLayout(Panel3);
    client->addWidget(GroupBox1);
    static_cast<QVBoxLayout *>(Panel4->layout())->insertWidget(0, Button3);

    for (QAbstractButton *button : {static_cast<QAbstractButton *>(RadioButton1),
                                    static_cast<QAbstractButton *>(RadioButton2),
                                    static_cast<QAbstractButton *>(CheckBox2)})
        connect(button, &QAbstractButton::clicked, this, &TfrmDBlinkset::RadioButton1Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmDBlinkset::Button3Click);
    FormCreate();
}

QString TfrmDBlinkset::settingsPath() { return GetAppSubDir("log") + "adolinksetting.ini"; }

void TfrmDBlinkset::FormCreate() {
    readsettings();
    setcontrolstate();
}

void TfrmDBlinkset::readsettings() {
    const IniFile ini(settingsPath());
    Edit1->setText(ini.ReadString(section, "Server Name", ""));
    const QString security = ini.ReadString(section, "Security Info", "");
    if (security == "False") {
        RadioButton1->setChecked(true);
        Edit3->setEnabled(false);
        Edit4->setEnabled(false);
    } else if (security == "True") {
        RadioButton2->setChecked(true);
        Edit3->setText(ini.ReadString(section, "User ID", ""));
        Edit4->setText(DecipherPassword(ini.ReadString(section, "Password", "")));
    }
    setFromWord(CheckBox1, ini.ReadString(section, "LoginPrompt", ""));
    setFromWord(CheckBox2, ini.ReadString(section, "KeepConnection", ""));
    const QString timeout = ini.ReadString(section, "ConnectTimeOut", "");
    Edit5->setText(timeout.isEmpty() ? QStringLiteral("5") : timeout);
}

void TfrmDBlinkset::setcontrolstate() {
    const bool password = !RadioButton1->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
                             static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(Label2),
                             static_cast<QWidget *>(Label3)})
        control->setEnabled(password);
    Label4->setEnabled(CheckBox2->isChecked());
    Edit5->setEnabled(CheckBox2->isChecked());
}

void TfrmDBlinkset::RadioButton1Click() { setcontrolstate(); }

void TfrmDBlinkset::Button1Click() {
    if (Edit5->text().trimmed().isEmpty()) {
        showMessage(MsgKind::Error, QString(), "ADO ConnectTime Can Not Emply ");
        return;
    }
    // A time-out that is no integer would stop the next start: it is refused.
    if (!isTimeOut(Edit5->text())) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("连接超时必须是整数！"));
        return;
    }
    IniFile ini(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.WriteString(section, "Server Name", Edit1->text());
    ini.WriteString(section, "ConnectTimeOut", Edit5->text());
    ini.WriteString(section, "KeepConnection", word(CheckBox2->isChecked()));
    if (RadioButton1->isChecked()) {
        ini.WriteString(section, "Security Info", "False");
        ini.WriteString(section, "LoginPrompt", "False");
    } else {
        ini.WriteString(section, "Security Info", "True");
        ini.WriteString(section, "User ID", Edit3->text());
        ini.WriteString(section, "Password", EncipherPassword(Edit4->text()));
        ini.WriteString(section, "LoginPrompt", word(CheckBox1->isChecked()));
    }
    showMessage(MsgKind::Warning, QString(), QStringLiteral("数据库连接设置完毕,请重新运行！"));
}

void TfrmDBlinkset::Button3Click() {
    // The engine, port, database and encryption mode come from the file; the
    // rest from the screen.
    LinkSettings link = readLinkSettings(IniFile(settingsPath()));
    link.serverName = Edit1->text();
    link.securityInfo = word(!RadioButton1->isChecked());
    link.userId = Edit3->text();
    link.connectTimeOut = Edit5->text();
    const ConnectionSettings settings = connectionSettings(link, Edit4->text(), GetAppSubDir("Database"));
    Connection &testcon = rmtDM->testcon;
    testcon.close();
    bool connected = false;
    try {
        testcon.open(settings);
        connected = true;
    } catch (const std::exception &) {
        connected = false;
    }
    testcon.close();
    showMessage(MsgKind::Information, "Information ", connected ? QStringLiteral("测试成功！") : QStringLiteral("测试失败！"));
}
