/*
 * Edits and tests the database link settings kept in adolinksetting.ini in the log folder.
 * FormCreate reads the file into the controls. setcontrolstate then enables only the rows that the
 * engine and the sign-in mode need, and showKeptPassword shows a hint when the stored password
 * still applies to the target on screen. kept_ holds the stored password for the target it was
 * saved for. Any change to the engine, server, port, database, SSL mode or user reruns the hint
 * check, and typing a password drops the stored one. Button1Click writes the file, while
 * Button3Click tests the on-screen settings without saving them.
 */
#include "DBlinkset.h"

#include "CipherSettings.h"
#include "DM.h"
#include "DataProcess.h"
#include "IniFile.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {
// Every key this form reads and writes is in this one INI section.
const QString section = "Login";

// Booleans are stored as these two words, and setFromWord reads back only these exact spellings.
QString word(bool on) { return on ? "True" : "False"; }

// A setting word sets the box only when it is exactly "True" or "False".
void setFromWord(QCheckBox *box, const QString &value) {
    if (value == "True") box->setChecked(true);
    if (value == "False") box->setChecked(false);
}

// This is also the order of the combo box items; a stored mode that is not in the list shows as
// prefer.
const QStringList sslModes = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// Both tests matter. toInt fails on text such as 5s, giving ok false; -1 converts but is negative.
// For example, " 30 " trims to 30 and passes, while 3.5 fails.
bool isTimeOut(const QString &text) {
    bool ok = false;
    return text.trimmed().toInt(&ok) >= 0 && ok;
}

// Says what is wrong with a time-out typed, which neither a save nor a test
// takes; true when it was refused.
bool refusedTimeOut(const QString &text) {
    // A blank or space-only entry gets its own message before the integer check runs.
    if (text.trimmed().isEmpty()) {
        showMessage(MsgKind::Error, QString(), "ADO ConnectTime Can Not Emply ");
        return true;
    }
    // A time-out that is no integer would stop the next start, and no
    // connection can be made with it.
    if (!isTimeOut(text)) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("连接超时必须是整数！"));
        return true;
    }
    return false;
}
}

// Panel3 and Panel4 come from TfrmBaseform and already exist here, because the base class is built
// before any member.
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
      Button3(new QPushButton(QStringLiteral("连接测试"), Panel4)),
      LabelEngine(new QLabel(QStringLiteral("数据库引擎"), GroupBox1)), ComboBoxEngine(new QComboBox(GroupBox1)),
      LabelPort(new QLabel(QStringLiteral("端口"), GroupBox1)), SpinEditPort(new QSpinBox(GroupBox1)),
      LabelDatabase(new QLabel(QStringLiteral("数据库"), GroupBox1)), EditDatabase(new QLineEdit(GroupBox1)),
      LabelSSLMode(new QLabel(QStringLiteral("加密方式"), GroupBox1)), ComboBoxSSLMode(new QComboBox(GroupBox1)) {
    setObjectName("frmDBlinkset");
    setWindowTitle(QStringLiteral("与数据库连接设置"));
    // The item text matters: server() compares against PostgreSQL, and Button1Click stores this
    // same text as the engine.
    ComboBoxEngine->addItems({"SQLite", "PostgreSQL"});
    // These defaults last only until FormCreate reads the file at the end of the constructor.
    SpinEditPort->setRange(1, 65535);
    SpinEditPort->setValue(5432);
    EditDatabase->setText("vellumark");
    ComboBoxSSLMode->addItems(sslModes);
    ComboBoxSSLMode->setCurrentText("prefer");
    for (const auto &[control, name] : QList<std::pair<QWidget *, const char *>>{
             {ComboBoxEngine, "ComboBoxEngine"}, {SpinEditPort, "SpinEditPort"},
             {EditDatabase, "EditDatabase"}, {ComboBoxSSLMode, "ComboBoxSSLMode"}})
        control->setObjectName(name);
    const QList<std::pair<QWidget *, const char *>> names{
        {Edit1, "Edit1"}, {RadioButton1, "RadioButton1"}, {RadioButton2, "RadioButton2"}, {Edit3, "Edit3"},
        {Edit4, "Edit4"}, {CheckBox1, "CheckBox1"},       {CheckBox2, "CheckBox2"},       {Edit5, "Edit5"},
        {Label2, "Label2"}, {Label3, "Label3"},           {Label4, "Label4"},             {Button3, "Button3"}};
    for (const auto &[control, name] : names) control->setObjectName(name);
    // Windows-only sign-in is the default, so the user and password fields start disabled.
    RadioButton1->setChecked(true);
    Edit3->setEnabled(false);
    Edit4->setEnabled(false);
    Edit4->setEchoMode(QLineEdit::Password);
    CheckBox2->setChecked(true);

    auto *grid = new QGridLayout(GroupBox1);
    int row = 0;
    const auto pair = [&](QWidget *label, QWidget *field) {
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row++, 1);
    };
    // pair fills one row with a label and a field, whole spans both columns, and row advances
    // after each call, so the order of the calls below is the order on screen.
    const auto whole = [&](QWidget *control) { grid->addWidget(control, row++, 0, 1, 2); };
    pair(LabelEngine, ComboBoxEngine);
    pair(Label1, Edit1);
    pair(LabelPort, SpinEditPort);
    pair(LabelDatabase, EditDatabase);
    pair(LabelSSLMode, ComboBoxSSLMode);
    whole(RadioButton1);
    whole(RadioButton2);
    pair(Label2, Edit3);
    pair(Label3, Edit4);
    whole(CheckBox1);
    whole(CheckBox2);
    pair(Label4, Edit5);
    auto *client = new QVBoxLayout(Panel3);
    client->addWidget(GroupBox1);
    // Panel4's layout must be a box layout for this cast; the test button is placed before the
    // buttons the base form added.
    static_cast<QBoxLayout *>(Panel4->layout())->insertWidget(0, Button3);

    // The two radio buttons and the keep-connection box only refresh the enabled states; nothing
    // is written until Save.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(RadioButton1),
                                    static_cast<QAbstractButton *>(RadioButton2),
                                    static_cast<QAbstractButton *>(CheckBox2)})
        connect(button, &QAbstractButton::clicked, this, &TfrmDBlinkset::RadioButton1Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmDBlinkset::Button3Click);
    // A change of engine both re-enables rows and rechecks the password hint; Qt calls these two
    // connections in the order they were made.
    connect(ComboBoxEngine, &QComboBox::currentIndexChanged, this, &TfrmDBlinkset::setcontrolstate);
    connect(ComboBoxEngine, &QComboBox::currentIndexChanged, this, &TfrmDBlinkset::showKeptPassword);
    connect(SpinEditPort, &QSpinBox::valueChanged, this, &TfrmDBlinkset::showKeptPassword);
    connect(ComboBoxSSLMode, &QComboBox::currentTextChanged, this, &TfrmDBlinkset::showKeptPassword);
    for (QLineEdit *edit : {Edit1, EditDatabase, Edit3, Edit4})
        connect(edit, &QLineEdit::textChanged, this, &TfrmDBlinkset::showKeptPassword);
    // textEdited fires only when the user types, not on setText, so every text change rechecks the
    // hint but only typing drops the stored password.
    connect(Edit4, &QLineEdit::textEdited, this, [this] {
        kept_.drop();
        showKeptPassword();
    });
    // Runs after all connections are made, so the combo and port changes in readsettings already
    // fire the slots; the explicit calls in FormCreate then run again once kept_ is filled in.
    FormCreate();
    // The size is fixed at 390 by 314, or at the layout's size hint wherever that is larger.
    setFixedSize(QSize(390, 314).expandedTo(sizeHint()));  // a fixed border
}

QString TfrmDBlinkset::settingsPath() { return GetAppSubDir("log") + "adolinksetting.ini"; }

void TfrmDBlinkset::FormCreate() {
    // Order matters: the controls must hold the file's values before the enabled states and the
    // hint are worked out from them.
    readsettings();
    setcontrolstate();
    showKeptPassword();
}

void TfrmDBlinkset::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    // std::exchange clears the flag as it reads it, so the warning appears on the first show only,
    // even if the dialog is shown again.
    if (!std::exchange(passwordLost_, false)) return;
    // Told once the dialog is up; the password is typed again into its field.
    QTimer::singleShot(0, this, [this] {
        showMessage(MsgKind::Warning, QString(), undecipherablePassword());
        Edit4->setFocus();
    });
}

// Only two engines are offered, so any text other than PostgreSQL means the embedded SQLite
// engine.
bool TfrmDBlinkset::server() const { return ComboBoxEngine->currentText() == "PostgreSQL"; }

// Engine, port, database, SSL mode and password come through readLinkSettings; the server name,
// sign-in mode, user, flags and time-out are read straight from the Login section.
void TfrmDBlinkset::readsettings() {
    const IniFile ini(settingsPath());
    const LinkSettings link = readLinkSettings(ini);
    ComboBoxEngine->setCurrentText(link.engine == Engine::PostgreSQL ? "PostgreSQL" : "SQLite");
    SpinEditPort->setValue(link.port);
    EditDatabase->setText(link.database);
    // An unknown or empty stored mode shows as prefer; for example, a stored verify becomes
    // prefer.
    ComboBoxSSLMode->setCurrentText(sslModes.contains(link.sslMode) ? link.sslMode : QString("prefer"));
    Edit1->setText(ini.ReadString(section, "Server Name", ""));
    const QString security = ini.ReadString(section, "Security Info", "");
    // A Security Info value other than False or True leaves the radio buttons as the constructor
    // set them, with Windows-only checked.
    if (security == "False") {
        RadioButton1->setChecked(true);
        Edit3->setEnabled(false);
        Edit4->setEnabled(false);
    } else if (security == "True") {
        RadioButton2->setChecked(true);
        Edit3->setText(ini.ReadString(section, "User ID", ""));
        // Only checked: the field stays empty and the password stays in the file.
        kept_ = KeptPassword(link);
        // When the stored password cannot be deciphered, the kept copy is dropped, and showEvent
        // warns about it once.
        passwordLost_ = !DecipherPassword(link.password);
        if (passwordLost_) kept_.drop();
    }
    setFromWord(CheckBox1, ini.ReadString(section, "LoginPrompt", ""));
    setFromWord(CheckBox2, ini.ReadString(section, "KeepConnection", ""));
    const QString timeout = ini.ReadString(section, "ConnectTimeOut", "");
    // A missing or empty time-out shows as 5. Any other text is shown unchanged, even if it is not
    // an integer, and is refused only on save or test.
    Edit5->setText(timeout.isEmpty() ? QStringLiteral("5") : timeout);
}

void TfrmDBlinkset::setcontrolstate() {
    // The embedded engine needs no server, port, database or encryption.
    for (QWidget *control : std::initializer_list<QWidget *>{Label1, Edit1, LabelPort, SpinEditPort, LabelDatabase,
                                                              EditDatabase, LabelSSLMode, ComboBoxSSLMode})
        control->setEnabled(server());
    // Any mode other than Windows-only needs a user name and password, as well as the login-prompt
    // choice.
    const bool password = !RadioButton1->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
                             static_cast<QWidget *>(CheckBox1), static_cast<QWidget *>(Label2),
                             static_cast<QWidget *>(Label3)})
        control->setEnabled(password);
    // Edit5 and its label are usable only while CheckBox2 is checked.
    Label4->setEnabled(CheckBox2->isChecked());
    Edit5->setEnabled(CheckBox2->isChecked());
}

void TfrmDBlinkset::RadioButton1Click() { setcontrolstate(); }

// The database name is trimmed here exactly as when it is saved, so comparing this target with the
// kept password's target is not thrown off by spaces.
LinkTarget TfrmDBlinkset::screenTarget() const {
    return {server() ? Engine::PostgreSQL : Engine::SQLite, Edit1->text(), SpinEditPort->value(),
            EditDatabase->text().trimmed(), Edit3->text(), ComboBoxSSLMode->currentText()};
}

// This sets only the placeholder text; the field's own text is never filled with the stored
// password.
void TfrmDBlinkset::showKeptPassword() {
    Edit4->setPlaceholderText(kept_.offeredTo(screenTarget(), Edit4->text()) ? QStringLiteral("已保存密码（不改请留空）")
                                                                             : QString());
}

void TfrmDBlinkset::Button1Click() {
    // A bad time-out stops the save before the file is opened, so nothing is written.
    if (refusedTimeOut(Edit5->text())) return;
    // The file is opened with owner-only read and write permissions, since it can hold a password.
    IniFile ini(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.WriteString(section, "Engine", ComboBoxEngine->currentText());
    ini.WriteString(section, "Server Name", Edit1->text());
    ini.WriteString(section, "Port", QString::number(SpinEditPort->value()));
    ini.WriteString(section, "Database", EditDatabase->text().trimmed());
    ini.WriteString(section, "SSL Mode", ComboBoxSSLMode->currentText());
    ini.WriteString(section, "ConnectTimeOut", Edit5->text());
    ini.WriteString(section, "KeepConnection", word(CheckBox2->isChecked()));
    // In this branch no User ID or Password key is written.
    if (RadioButton1->isChecked()) {
        ini.WriteString(section, "Security Info", "False");
        ini.WriteString(section, "LoginPrompt", "False");
    } else {
        ini.WriteString(section, "Security Info", "True");
        ini.WriteString(section, "User ID", Edit3->text());
        // toStore decides what goes into the file, from the on-screen target and the text typed in
        // Edit4.
        ini.WriteString(section, "Password", kept_.toStore(screenTarget(), Edit4->text()));
        ini.WriteString(section, "LoginPrompt", word(CheckBox1->isChecked()));
    }
    // Nobody logged in: the program connects again at once with what was saved.
    if (rmtDM && accdbname.isEmpty() && !rmtDM->IntransAction()) {
        rmtDM->DataModuleCreate();
        // The success box appears only if the reconnect left bconnected true; a failed reconnect
        // returns here without a message.
        if (bconnected) showMessage(MsgKind::Information, QString(), QStringLiteral("数据库连接设置完毕，已重新连接！"));
        return;
    }
    showMessage(MsgKind::Warning, QString(), QStringLiteral("数据库连接设置完毕,请重新运行！"));
}

void TfrmDBlinkset::Button3Click() {
    if (refusedTimeOut(Edit5->text())) return;
    // Starts from the saved file so that fields not on screen keep their saved values, then
    // overlays every field the screen shows; nothing is written back to the file.
    LinkSettings link = readLinkSettings(IniFile(settingsPath()));
    const LinkTarget target = screenTarget();
    link.engine = target.engine;
    link.port = target.port;
    link.database = target.database;
    link.sslMode = target.sslMode;
    link.serverName = target.serverName;
    link.securityInfo = word(!RadioButton1->isChecked());
    link.userId = target.userId;
    link.connectTimeOut = Edit5->text();
    // The stored password goes only to the target it was saved for.
    const std::optional<QString> password = kept_.toConnect(target, Edit4->text());
    // With no usable password the connection test is not attempted at all.
    if (!password) {
        showMessage(MsgKind::Warning, QString(), undecipherablePassword());
        return;
    }
    const ConnectionSettings settings = connectionSettings(link, *password, GetAppSubDir("Database"));
    Connection &testcon = rmtDM->testcon;
    // The test uses testcon, not the main connection, and closes it before and after, so no test
    // link stays open whether the open succeeded or threw.
    testcon.close();
    QString reason;
    bool connected = false;
    try {
        testcon.open(settings);
        connected = true;
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception are caught; their text becomes the reason
        // shown under the failure message.
        reason = QString::fromUtf8(e.what());
    }
    testcon.close();
    showMessage(MsgKind::Information, "Information ",
                connected ? QStringLiteral("测试成功！") : QStringLiteral("测试失败！") + "\n" + reason);
}
