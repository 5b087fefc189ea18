/*
 * Tests TfrmDBlinkset, the dialog that writes the Login section of adolinksetting.ini in the
 * program's log folder. Tests cover its defaults, which controls each choice enables, the round
 * trip of every field through the file, and the refusal of bad time-outs. They also cover its
 * connection test against the live test database. Through PasswordTrap, a fake server on loopback
 * that records what it receives, they check that the enciphered stored password is sent only to
 * the server, port, database, user and SSL strength it was saved for. Settings are read back from
 * the file itself through setting().
 */
#include "CipherSettings.h"
#include "DBlinkset.h"
#include "DataProcess.h"
#include "DbTest.h"
#include "DM.h"
#include "IniFile.h"
#include "PasswordTrap.h"
#include "frmconst.h"

#include <QApplication>
#include <QCryptographicHash>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <stdexcept>

namespace {
// The tests rely on each fixture's TempProgramFolder for this file to be absent at the start, as
// the default and refused-time-out tests expect.
QString settingsPath() { return GetAppSubDir("log") + "adolinksetting.ini"; }

QString setting(const QString &key) { return IniFile(settingsPath()).ReadString("Login", key, "<none>"); }

class DBlinksetTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageRecorder messages;
};

// Fills the dialog and saves.
void save(bool password, const QString &user, const QString &secret, bool prompt, bool keep, const QString &timeout) {
    TfrmDBlinkset dialog;
    dialog.open();
    (password ? dialog.RadioButton2 : dialog.RadioButton1)->setChecked(true);
    dialog.Edit1->setText("db.example");
    dialog.Edit3->setText(user);
    dialog.Edit4->setText(secret);
    dialog.CheckBox1->setChecked(prompt);
    dialog.CheckBox2->setChecked(keep);
    dialog.Edit5->setText(timeout);
    dialog.Button1->click();
    EXPECT_FALSE(dialog.isVisible());
}
}

TEST_F(DBlinksetTest, WithoutTheFileTheDialogOpensWithItsDefaults) {
    TfrmDBlinkset dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("与数据库连接设置"));
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
    // Without a password login the user, password and prompt controls start disabled, and the
    // time-out starts at 5 and is editable because keep-connection starts checked.
    EXPECT_EQ(dialog.Edit5->text(), "5");
    EXPECT_FALSE(dialog.Edit3->isEnabled());
    EXPECT_FALSE(dialog.Edit4->isEnabled());
    EXPECT_FALSE(dialog.CheckBox1->isEnabled());
    EXPECT_TRUE(dialog.Edit5->isEnabled());
    EXPECT_EQ(dialog.Edit4->echoMode(), QLineEdit::Password);
}

// Only the exact words True and False are read. Lower-case "true" leaves every control as laid
// out, and even the user stays empty because the login choice stays on the first button.
TEST_F(DBlinksetTest, WordsOtherThanTrueAndFalseLeaveTheControlsAsLaidOut) {
    IniFile ini(settingsPath());
    for (const char *key : {"Security Info", "LoginPrompt", "KeepConnection"}) ini.WriteString("Login", key, "true");
    ini.WriteString("Login", "User ID", "sa");
    TfrmDBlinkset dialog;
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
    EXPECT_TRUE(dialog.Edit3->text().isEmpty());
    EXPECT_FALSE(dialog.CheckBox1->isChecked());
    EXPECT_TRUE(dialog.CheckBox2->isChecked());
}

TEST_F(DBlinksetTest, PasswordSettingsRoundTripAndStayWhenTheServerDecidesLater) {
    // The secret contains a semicolon and a quote, so the round trip also covers characters that
    // would break a naive ini value or SQL text.
    save(true, "sa", "p;w'd", true, false, "9");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("数据库连接设置完毕,请重新运行！"));
    // The settings file is readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(settingsPath().toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const QString stored = setting("Password");
    // The file holds an enciphered form, not the plain text, and DecipherPassword recovers it
    // exactly.
    EXPECT_NE(stored, "p;w'd");
    EXPECT_EQ(DecipherPassword(stored), "p;w'd");
    EXPECT_EQ(setting("Security Info"), "True");
    EXPECT_EQ(setting("KeepConnection"), "False");

    TfrmDBlinkset reopened;
    EXPECT_TRUE(reopened.RadioButton2->isChecked());
    EXPECT_EQ(reopened.Edit1->text(), "db.example");
    EXPECT_EQ(reopened.Edit3->text(), "sa");
    // The stored password is kept, never put into the field.
    EXPECT_TRUE(reopened.Edit4->text().isEmpty());
    EXPECT_FALSE(reopened.Edit4->placeholderText().isEmpty());
    EXPECT_TRUE(reopened.Edit4->isEnabled());
    EXPECT_TRUE(reopened.CheckBox1->isChecked());
    EXPECT_FALSE(reopened.CheckBox2->isChecked());
    // With keep-connection off, the time-out field and its label are disabled, but the saved value
    // 9 is still shown.
    EXPECT_FALSE(reopened.Edit5->isEnabled());
    EXPECT_FALSE(reopened.Label4->isEnabled());
    EXPECT_EQ(reopened.Edit5->text(), "9");

    // Saving without password login writes Security Info False but leaves the stored user and
    // password as they were; the user and secret typed now are not written, while the time-out is.
    save(false, "other", "other", true, true, "7");
    EXPECT_EQ(setting("Security Info"), "False");
    EXPECT_EQ(setting("User ID"), "sa");
    EXPECT_EQ(setting("Password"), stored);
    EXPECT_EQ(setting("ConnectTimeOut"), "7");
}

TEST_F(DBlinksetTest, ThePromptIsWrittenOnlyWithAPassword) {
    const struct {
        bool password;
        bool prompt;
        const char *written;
    } cases[] = {{true, false, "False"}, {true, true, "True"}, {false, true, "False"}};
    for (const auto &c : cases) {
        save(c.password, "sa", "pw", c.prompt, true, "5");
        EXPECT_EQ(setting("LoginPrompt"), c.written) << c.password << c.prompt;
    }
}

TEST_F(DBlinksetTest, ATimeOutThatIsEmptyOrNoNumberIsRefusedAndNothingIsWritten) {
    const struct {
        const char *timeout;
        const char *text;
    } cases[] = {{"  ", "ADO ConnectTime Can Not Emply "}, {"", "ADO ConnectTime Can Not Emply "},
                 {"5s", "连接超时必须是整数！"},          {"-1", "连接超时必须是整数！"}};
    for (const auto &c : cases) {
        // Each case expects exactly one box, so the recorder is emptied first.
        messages.shown.clear();
        save(true, "sa", "pw", false, true, c.timeout);
        ASSERT_EQ(messages.shown.size(), 1) << c.timeout;
        EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_FALSE(QFile::exists(settingsPath()));
    }
}

TEST_F(DBlinksetTest, TheEngineAndTheServersPortDatabaseAndEncryptionRoundTrip) {
    TfrmDBlinkset dialog;
    dialog.open();
    // SQLite is the default engine, so the server and port fields start disabled; choosing
    // PostgreSQL enables the server, port, database and SSL mode fields.
    EXPECT_EQ(dialog.ComboBoxEngine->currentText(), "SQLite");
    EXPECT_FALSE(dialog.Edit1->isEnabled());
    EXPECT_FALSE(dialog.SpinEditPort->isEnabled());
    dialog.ComboBoxEngine->setCurrentText("PostgreSQL");
    for (QWidget *field : std::initializer_list<QWidget *>{dialog.Edit1, dialog.SpinEditPort, dialog.EditDatabase,
                                                            dialog.ComboBoxSSLMode})
        EXPECT_TRUE(field->isEnabled());
    dialog.Edit1->setText("db.example");
    dialog.SpinEditPort->setValue(6543);
    dialog.EditDatabase->setText("stores");
    dialog.ComboBoxSSLMode->setCurrentText("require");
    dialog.Button1->click();
    EXPECT_EQ(setting("Engine"), "PostgreSQL");
    EXPECT_EQ(setting("Port"), "6543");
    EXPECT_EQ(setting("Database"), "stores");
    EXPECT_EQ(setting("SSL Mode"), "require");

    TfrmDBlinkset reopened;
    EXPECT_EQ(reopened.ComboBoxEngine->currentText(), "PostgreSQL");
    EXPECT_EQ(reopened.SpinEditPort->value(), 6543);
    EXPECT_EQ(reopened.EditDatabase->text(), "stores");
    EXPECT_EQ(reopened.ComboBoxSSLMode->currentText(), "require");
}

TEST_F(DBlinksetTest, TheChoicesEnableTheirFields) {
    TfrmDBlinkset dialog;
    dialog.open();
    dialog.RadioButton2->click();
    EXPECT_TRUE(dialog.Edit3->isEnabled());
    EXPECT_TRUE(dialog.Label3->isEnabled());
    dialog.RadioButton1->click();
    EXPECT_FALSE(dialog.Edit4->isEnabled());
    EXPECT_FALSE(dialog.Label2->isEnabled());
    // CheckBox2 (keep connection) alone decides whether the time-out field and its label are
    // enabled.
    dialog.CheckBox2->click();
    EXPECT_FALSE(dialog.Edit5->isEnabled());
    EXPECT_FALSE(dialog.Label4->isEnabled());
    dialog.CheckBox2->click();
    EXPECT_TRUE(dialog.Edit5->isEnabled());
    EXPECT_TRUE(dialog.Label4->isEnabled());
}

namespace {
// The connection test against a real server, with the main connection open.
class DBlinksetConnectionTest : public DbTest {
protected:
    // Opens the main connection to the live test database, then writes a settings file describing
    // that same server with the password enciphered. The dialogs below therefore open showing the
    // current connection, and the global rmtDM points at this fixture's module.
    void SetUp() override {
        DbTest::SetUp();
        dm = std::make_unique<TrmtDM>();
        rmtDM = dm.get();
        dm->ADOCon.open(database->settings());
        const ConnectionSettings &s = database->settings();
        IniFile ini(settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
        ini.WriteString("Login", "Engine", engine() == Engine::SQLite ? "SQLite" : "PostgreSQL");
        ini.WriteString("Login", "Server Name", s.host);
        ini.WriteString("Login", "Port", QString::number(s.port));
        ini.WriteString("Login", "Database", s.database);
        ini.WriteString("Login", "Security Info", "True");
        ini.WriteString("Login", "User ID", s.user);
        ini.WriteString("Login", "Password", EncipherPassword(s.password));
        ini.WriteString("Login", "ConnectTimeOut", "5");
    }
    // rmtDM is cleared before the module is destroyed, so the global is never left pointing at a
    // destroyed object.
    void TearDown() override {
        rmtDM = nullptr;
        dm.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TrmtDM> dm;
};
}

// Other key strings in log/cipher.ini: the stored password is never tried as
// some other text. The start says so, the settings dialog asks for the
// password again, and what is typed there connects.
TEST_P(DBlinksetConnectionTest, AStoredPasswordThatTheKeysInUseCannotDecipherIsAskedForAgain) {
    // Changing key A in cipher.ini means the password stored earlier no longer deciphers with the
    // keys now in use.
    IniFile(GetAppSubDir("log") + "cipher.ini").WriteString("Cipher", "Key A", "12345678");
    dm->ADOCon.close();
    // Starting the data module again fails to connect and shows the undecipherable-password
    // message once.
    dm->DataModuleCreate();
    EXPECT_FALSE(bconnected);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, undecipherablePassword());
    EXPECT_TRUE(messages->shown[0].text.contains("log/cipher.ini")) << messages->shown[0].text.toStdString();

    TfrmDBlinkset dialog;
    dialog.show();
    // Activating the dialog shows the message a second time and moves focus to the empty password
    // field; QTRY waits for the event loop to do both.
    QApplication::setActiveWindow(&dialog);
    QTRY_COMPARE(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[1].text, undecipherablePassword());
    EXPECT_TRUE(dialog.Edit4->text().isEmpty());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.Edit4));
    QTest::keyClicks(dialog.Edit4, database->settings().password);
    dialog.Button1->click();
    EXPECT_TRUE(bconnected);
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("数据库连接设置完毕，已重新连接！"));
    // bconnected is a global, so it is reset for the tests that follow.
    bconnected = false;
}

TEST_P(DBlinksetConnectionTest, TheTestConnectsWithTheScreenValuesAndChangesNothingElse) {
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QString current = dm->ADOCon.currentDatabase();

    TfrmDBlinkset dialog;
    // Button3Click is the connection test. It succeeds with the values on screen and closes its
    // separate testcon afterwards.
    dialog.Button3Click();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].kind, MsgKind::Information);
    EXPECT_EQ(messages->shown[0].caption, "Information ");
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("测试成功！"));
    EXPECT_FALSE(dm->testcon.isOpen());

    if (engine() == Engine::PostgreSQL) {
        dialog.Edit1->setText("/nonexistent");  // a socket folder that is not there
        dialog.Button3Click();
        ASSERT_EQ(messages->shown.size(), 2);
        // The server's reason follows on a second line.
        EXPECT_TRUE(messages->shown[1].text.startsWith(QStringLiteral("测试失败！\n")));
        // "测试失败！\n" is 6 characters, so a length above 6 proves a reason follows on the second
        // line.
        EXPECT_GT(messages->shown[1].text.size(), 6);
    }

    // A time-out that is no whole number is said, as 确定 says it, and nothing is tried.
    const qsizetype shown = messages->shown.size();
    dialog.Edit5->setText("soon");
    EXPECT_NO_THROW(dialog.Button3Click());
    ASSERT_EQ(messages->shown.size(), shown + 1);
    EXPECT_EQ(messages->shown.last().text, QStringLiteral("连接超时必须是整数！"));

    // The file is byte-for-byte unchanged, and the main connection is still open on the same
    // database.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(dm->ADOCon.isOpen());
    EXPECT_EQ(dm->ADOCon.currentDatabase(), current);
    EXPECT_FALSE(dm->testcon.isOpen());
}

TEST_P(DBlinksetConnectionTest, SavedWhileNobodyIsLoggedInTheProgramConnectsAgainAtOnce) {
    // No account set chosen and no connection stands for nobody being logged in; saving then
    // reconnects immediately with the engine the file names.
    accdbname.clear();
    dm->ADOCon.close();
    bconnected = false;
    TfrmDBlinkset dialog;
    dialog.open();
    dialog.Button1->click();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("数据库连接设置完毕，已重新连接！"));
    EXPECT_TRUE(bconnected);
    EXPECT_TRUE(dm->ADOCon.isOpen());
    EXPECT_EQ(dm->ADOCon.engine(), engine());
}

VELLUMARK_ON_ENGINES(DBlinksetConnectionTest);

namespace {
// The password every trap test stores, searched for in everything the trap receives.
const QString kStored = QStringLiteral("S3cret-DB-pw");

// A password login to a fake server on loopback, saved as the dialog saves it.
class DBlinksetTrapTest : public DBlinksetTest {
protected:
    // No real server is used here; rmtDM points at the fixture's own data module for the dialog to
    // use.
    void SetUp() override { rmtDM = &dm; }
    void TearDown() override { rmtDM = nullptr; }

    // Writes a complete PostgreSQL password login for user clerk on localhost at the given port,
    // enciphering kStored as the dialog does; the SSL mode defaults to prefer.
    void store(quint16 port, const QString &ssl = "prefer") {
        IniFile ini(settingsPath(), QFile::ReadOwner | QFile::WriteOwner);
        for (const auto &[key, value] : QList<std::pair<QString, QString>>{
                 {"Engine", "PostgreSQL"}, {"Server Name", "localhost"}, {"Port", QString::number(port)},
                 {"Database", "stores"}, {"SSL Mode", ssl}, {"Security Info", "True"}, {"User ID", "clerk"},
                 {"Password", EncipherPassword(kStored)}, {"ConnectTimeOut", "3"}})
            ini.WriteString("Login", key, value);
    }

    TrmtDM dm;
};

// Used to build PostgreSQL's md5 answer: "md5" followed by md5hex(md5hex(password + user) + salt).
QByteArray md5Hex(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }
}

// The stored password reaches only the server, port, database and user it was
// saved for; any change and only what is typed is sent, whichever way the
// server asks for it.
TEST_F(DBlinksetTrapTest, TheStoredPasswordGoesOnlyWhereItWasSaved) {
    // Each case names what differs from the saved settings, whether the settings were saved for
    // the trap's port, any password typed, and what the trap should receive.
    const struct {
        const char *name;
        bool savedForTrap;  // else for another port, the trap's typed in
        std::function<void(TfrmDBlinkset &)> change;
        const char *typed;
        const char *sent;  // the password the trap gets, or none
    } cases[] = {
        {"unchanged", true, [](TfrmDBlinkset &) {}, "", "S3cret-DB-pw"},
        {"port", false, [](TfrmDBlinkset &) {}, "", nullptr},
        {"server", true, [](TfrmDBlinkset &d) { d.Edit1->setText("127.0.0.1"); }, "", nullptr},
        {"user", true, [](TfrmDBlinkset &d) { d.Edit3->setText("boss"); }, "", nullptr},
        {"database", true, [](TfrmDBlinkset &d) { d.EditDatabase->setText("other"); }, "", nullptr},
        {"port, typed", false, [](TfrmDBlinkset &) {}, "typed-pw", "typed-pw"},
    };
    // Every case runs twice, once with the trap asking for the password in clear text and once
    // asking for the md5 form.
    for (const PasswordTrap::Ask ask : {PasswordTrap::Ask::Clear, PasswordTrap::Ask::Md5}) {
        PasswordTrap trap(ask);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ask == PasswordTrap::Ask::Md5 ? ", md5" : ", clear"));
            trap.clear();
            messages.shown.clear();
            // For cases not saved for the trap, the settings use port 1, or port 2 if the trap
            // itself has port 1, so the stored port always differs. The dialog's port is then set
            // to the trap's, so the test still reaches the trap but as a changed port.
            store(c.savedForTrap ? trap.port() : quint16(trap.port() == 1 ? 2 : 1));
            TfrmDBlinkset dialog;
            dialog.show();
            EXPECT_TRUE(dialog.Edit4->text().isEmpty());
            if (!c.savedForTrap) dialog.SpinEditPort->setValue(trap.port());
            c.change(dialog);
            // The placeholder (stored password in use) shows only when the settings were saved for
            // the trap and nothing that binds the password has changed.
            EXPECT_EQ(dialog.Edit4->placeholderText().isEmpty(), !c.savedForTrap || c.sent == nullptr);
            QTest::keyClicks(dialog.Edit4, c.typed);
            dialog.Button3->click();
            ASSERT_EQ(messages.shown.size(), 1);
            // The fake server never lets the test succeed, so every case ends in a failure box;
            // what matters is what the trap received.
            EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("测试失败！")));
            // The test leaves the field as typed and never fills in the stored password.
            EXPECT_TRUE(dialog.Edit4->text() == c.typed);

            EXPECT_FALSE(trap.received().isEmpty()) << "the test reached the fake server";
            // Unless the case expects the stored password, its bytes must appear nowhere in the
            // traffic, not only not as the password.
            if (!c.sent || kStored != QString::fromUtf8(c.sent)) {
                EXPECT_FALSE(trap.received().contains(kStored.toUtf8()));
            }
            const QByteArray user = dialog.Edit3->text().toUtf8();
            // For example, in md5 mode the unchanged case expects "md5" +
            // md5Hex(md5Hex("S3cret-DB-pw" + "clerk") + kSalt). Cases that send nothing expect an
            // empty list.
            const QList<QByteArray> expected =
                !c.sent ? QList<QByteArray>()
                : ask == PasswordTrap::Ask::Clear
                    ? QList<QByteArray>{c.sent}
                    : QList<QByteArray>{"md5" + md5Hex(md5Hex(QByteArray(c.sent) + user) + PasswordTrap::kSalt)};
            EXPECT_EQ(trap.passwords(), expected);
        }
    }
}

// The stored password is bound to the SSL mode it was saved with too: a
// weaker one drops it as a changed server does, a stronger one keeps it.
TEST_F(DBlinksetTrapTest, AWeakerSslModeThanTheSavedOneNeverReceivesTheStoredPassword) {
    PasswordTrap trap(PasswordTrap::Ask::Clear);
    const struct {
        const char *saved, *shown;
        QList<QByteArray> sent;
    } cases[] = {{"require", "disable", {}}, {"verify-full", "prefer", {}}, {"disable", "prefer", {kStored.toUtf8()}},
                 {"prefer", "allow", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.saved) + " to " + c.shown);
        trap.clear();
        messages.shown.clear();
        store(trap.port(), c.saved);
        TfrmDBlinkset dialog;
        dialog.show();
        dialog.ComboBoxSSLMode->setCurrentText(c.shown);
        // The placeholder shows exactly when the stored password is still in use.
        EXPECT_EQ(dialog.Edit4->placeholderText().isEmpty(), c.sent.isEmpty());
        dialog.Button3->click();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_FALSE(trap.received().isEmpty()) << "the test reached the fake server";
        if (c.sent.isEmpty()) EXPECT_FALSE(trap.received().contains(kStored.toUtf8()));
        EXPECT_EQ(trap.passwords(), c.sent);
        // Saving afterwards keeps the stored password only where the test was allowed to send it;
        // otherwise an empty password is stored.
        dialog.Button1->click();
        EXPECT_EQ(DecipherPassword(setting("Password")), c.sent.isEmpty() ? QString() : kStored);
    }
}

// 确定 after a change stores only what was typed; unchanged, the stored
// password stays as it was.
TEST_F(DBlinksetTrapTest, SavingAfterAChangeStoresOnlyWhatWasTyped) {
    store(5432);
    const QString stored = setting("Password");
    {
        TfrmDBlinkset dialog;
        dialog.open();
        // Saving untouched rewrites the enciphered string identically.
        dialog.Button1->click();
    }
    EXPECT_EQ(setting("Password"), stored);
    {
        TfrmDBlinkset dialog;
        dialog.open();
        dialog.SpinEditPort->setValue(6543);
        // A changed port drops the stored password, and since nothing was typed, an empty password
        // is saved.
        dialog.Button1->click();
    }
    EXPECT_EQ(setting("Port"), "6543");
    EXPECT_EQ(DecipherPassword(setting("Password")), QString());
    {
        // Typing into the field and clearing it again replaces the stored password too.
        store(5432);
        TfrmDBlinkset dialog;
        dialog.open();
        QTest::keyClicks(dialog.Edit4, "x");
        QTest::keyClick(dialog.Edit4, Qt::Key_Backspace);
        // The placeholder disappears once the field has been edited, even though it ends empty
        // again.
        EXPECT_TRUE(dialog.Edit4->placeholderText().isEmpty());
        dialog.Button1->click();
    }
    EXPECT_EQ(DecipherPassword(setting("Password")), QString());
}
