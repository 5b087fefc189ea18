/*
 * Tests TfrmLogin against a database fixture derived from DmTest, as a parameterised suite. SetUp
 * registers two account sets in master.materialdblist and gives their users known hashed
 * passwords. It also clears the global login state (accfid, accname, username, isloggedin and the
 * rest) and installs a LoginDelay whose clock jumps ten seconds per reading. Each test drives the
 * dialog through the login helper, then checks the globals, the main form's status bar, the
 * connection's current database and the messages recorded by the fixture. The final test checks
 * LoginDelay's wait schedule on its own, with a fixed clock and a temporary ini file.
 */
#include "AccountSet.h"
#include "CMainform.h"
#include "DataProcess.h"
#include "DmTest.h"
#include "IniFile.h"
#include "Login.h"
#include "LoginDelay.h"
#include "MasterList.h"
#include "PanelStatusBar.h"
#include "PasswordHash.h"
#include "RealBoxes.h"
#include "TempProgramFolder.h"
#include "frmconst.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <sys/stat.h>

namespace {
// The text expected when 确定 is pressed after the account-set list failed to load.
const QString noAccountSets = QStringLiteral("数据库帐套不存在☹! ");

// Two registered account sets with known users, nobody logged in, the
// connection on master.
class LoginTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        Connection &c = dm->ADOCon;
        createAccountSet(c, "acc_two");
        ensureMasterList(c);
        // Insertion order fixes the grid rows: 一号工地 is row 0 and 二号工地 is row 1. The tests expect
        // accfid 1 and 2 for these two rows.
        runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES (?, ?, ?)",
               {QStringLiteral("一号工地"), "acc_test", "first"});
        runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES (?, ?, ?)",
               {QStringLiteral("二号工地"), "acc_two", "second"});
        c.switchDatabase("acc_test");
        runsql(c, "UPDATE userpw SET password = ? WHERE uname = 'admin'", {HashUserPassword("one")});
        // A quote in both the name and the password checks that lookup and verification take them
        // literally.
        runsql(c, "INSERT INTO userpw (uname, password, isadmin) VALUES (?, ?, 0)", {"o'neil", HashUserPassword("it's")});
        c.switchDatabase("acc_two");
        runsql(c, "UPDATE userpw SET password = ? WHERE uname = 'user'", {HashUserPassword("two")});
        c.switchDatabase("");
        accfid = 0;
        // These globals outlive a single test, so each test starts from a logged-out state.
        accdbname = accname = accremark = username = imbillprint = exbillprint = QString();
        isloggedin = bmanager = false;
        curpid = 0;
        // Every reading ten seconds on: no wait after failed tries is left.
        workstationLoginDelay() = LoginDelay([t = std::chrono::system_clock::time_point()]() mutable {
            return t += std::chrono::seconds(10);
        });
    }
    void TearDown() override {
        // The delay is workstation-wide, so the test clock is removed before other tests run.
        workstationLoginDelay() = LoginDelay();
        DmTest::TearDown();
    }

    // Opens the dialog, fills it and presses 确定.
    void login(TfrmLogin &dialog, int row, const QString &user, const QString &password) {
        dialog.open();
        // The grid row chooses the account set, and with it the database the credentials are
        // checked against.
        dialog.DBGridEh1->setCurrentCell(row, 0);
        dialog.Edit1->setText(user);
        dialog.Edit2->setText(password);
        dialog.Button1->click();
    }

    // Owner of every login dialog here; its StatusBar1 panels 1 and 3 receive the account name and
    // the database name.
    TCMainform mainform;
};
}

TEST_P(LoginTest, ASuccessfulLoginLoadsTheAccountSetTheUserAndTheSystemValues) {
    // The print settings are read from a section named after the database, here acc_test.
    IniFile prints(GetAppSubDir("log") + "printsetting.ini");
    prints.WriteString("acc_test", "imbillprint", "im.rpt");
    prints.WriteString("acc_test", "exbillprint", "ex.rpt");
    TfrmLogin dialog(&mainform);
    // The name is typed in capitals, yet it matches admin, and username keeps the text exactly as
    // typed.
    login(dialog, 0, "ADMIN", "one");

    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(isloggedin);
    EXPECT_EQ(accfid, 1);
    EXPECT_EQ(accname, QStringLiteral("一号工地"));
    EXPECT_EQ(accdbname, "acc_test");
    EXPECT_EQ(accremark, "first");
    EXPECT_EQ(username, "ADMIN");
    EXPECT_TRUE(bmanager);
    EXPECT_EQ(imbilltype, 2);
    EXPECT_EQ(exbilltype, 1);
    EXPECT_EQ(monthid, 1);
    EXPECT_EQ(spricedots, 2);
    EXPECT_EQ(dpricedots, 2);
    EXPECT_EQ(curpid, 1);  // the period counter's row is named "PID"
    EXPECT_EQ(imbillprint, "im.rpt");
    EXPECT_EQ(exbillprint, "ex.rpt");
    EXPECT_EQ(mainform.StatusBar1->panelText(1), QStringLiteral("一号工地"));
    EXPECT_EQ(mainform.StatusBar1->panelText(3), "acc_test");
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_test");
}

// A FIFO in place of the file that keeps the last user: the window names it
// at once in a real box, and the login goes on without it.
TEST_P(LoginTest, AFifoInPlaceOfTheKeptUserIsNamedInABoxAndTheLoginGoesOn) {
    const QString file = GetAppSubDir("log") + "Login.ini";
    // mkfifo returns 0 on success. Opening a FIFO for reading blocks until a writer appears, so
    // this test shows that the dialog neither waits on the file nor fails the login because of it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    RealBoxes boxes;
    // The single box is answered with 确定 so the login can carry on.
    boxes.answers = {"确定"};
    TfrmLogin dialog(&mainform);
    login(dialog, 0, "ADMIN", "one");
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains(file)) << boxes.texts[0].toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(isloggedin);
}

TEST_P(LoginTest, ASecondLoginReplacesTheFirst) {
    TfrmLogin first(&mainform);
    login(first, 0, "admin", "one");
    TfrmLogin second(&mainform);
    // Row 1 is acc_two, whose user has the password two and no manager flag.
    login(second, 1, "user", "two");

    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_EQ(accfid, 2);
    EXPECT_EQ(accdbname, "acc_two");
    EXPECT_EQ(username, "user");
    EXPECT_FALSE(bmanager);
    EXPECT_TRUE(imbillprint.isEmpty());  // no section for this account set
    EXPECT_TRUE(exbillprint.isEmpty());
    EXPECT_EQ(mainform.StatusBar1->panelText(1), QStringLiteral("二号工地"));
    EXPECT_EQ(mainform.StatusBar1->panelText(3), "acc_two");
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_two");
}

TEST_P(LoginTest, AWrongUserOrPasswordKeepsTheEarlierLoginAndItsDatabase) {
    TfrmLogin first(&mainform);
    login(first, 0, "admin", "one");
    // Quotes are looked up literally; the built-in users' "!" matches nothing.
    const struct {
        int row;
        const char *user;
        const char *password;
    } refused[] = {{1, "user", "one"},           {1, "admin", "!"},          {1, "x' or '1'='1", "x' or '1'='1"},
                   {0, "o'neil", "it"},          {0, "o''neil", "it's"},     {1, "admin", "two"}};
    // Each refusal must show exactly one Plain 用户不存在 and must leave the first login's globals,
    // database and status bar untouched. For example, {1, admin, two} fails because admin on
    // acc_two was never given that password.
    for (const auto &c : refused) {
        messages->shown.clear();
        TfrmLogin dialog(&mainform);
        login(dialog, c.row, c.user, c.password);
        ASSERT_EQ(messages->shown.size(), 1) << c.user;
        EXPECT_EQ(messages->shown[0].kind, MsgKind::Plain);
        EXPECT_EQ(messages->shown[0].text, QStringLiteral("用户不存在"));
        // A refused login closes the dialog. Empty fields, by contrast, keep it open.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(accfid, 1);
        EXPECT_EQ(accname, QStringLiteral("一号工地"));
        EXPECT_EQ(accdbname, "acc_test");
        EXPECT_EQ(accremark, "first");
        EXPECT_EQ(username, "admin");
        EXPECT_TRUE(bmanager);
        EXPECT_TRUE(isloggedin);
        EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_test");
        EXPECT_EQ(mainform.StatusBar1->panelText(3), "acc_test");
    }
}

TEST_P(LoginTest, AUserNameWithAQuoteLogsIn) {
    TfrmLogin dialog(&mainform);
    login(dialog, 0, "o'neil", "it's");
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_TRUE(isloggedin);
    EXPECT_EQ(username, "o'neil");
    EXPECT_FALSE(bmanager);
}

TEST_P(LoginTest, AFailedFirstLoginGoesBackToMaster) {
    TfrmLogin dialog(&mainform);
    login(dialog, 1, "user", "wrong");
    EXPECT_EQ(messages->shown.size(), 1);
    EXPECT_FALSE(isloggedin);
    EXPECT_TRUE(accdbname.isEmpty());
    EXPECT_EQ(accfid, 0);
    // When there was no earlier login to fall back to, a failure returns the connection to master.
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "master");
}

TEST_P(LoginTest, AnEmptyUserNameOrPasswordKeepsTheDialogOpenWithTheFocusThere) {
    TfrmLogin dialog(&mainform);
    const struct {
        const char *user;
        const char *password;
        const char *text;
        // A pointer to member picks which edit should hold the focus after the error.
        QLineEdit *TfrmLogin::*focus;
    } cases[] = {{"", "one", "没有输入登录名称！", &TfrmLogin::Edit1}, {"admin", "", "没有输入密码！", &TfrmLogin::Edit2}};
    for (const auto &c : cases) {
        messages->shown.clear();
        // The same dialog is reused, since an empty field leaves it open.
        login(dialog, 0, c.user, c.password);
        ASSERT_EQ(messages->shown.size(), 1);
        EXPECT_EQ(messages->shown[0].kind, MsgKind::Error);
        EXPECT_EQ(messages->shown[0].text, QString::fromUtf8(c.text));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.*c.focus);
        EXPECT_FALSE(isloggedin);
    }
}

TEST_P(LoginTest, TheListShowsTheAccountSetsAndProposesTheUserOfLoginIni) {
    IniFile(GetAppSubDir("log") + "Login.ini").WriteString("Login", "Usercode", QStringLiteral("张三"));
    TfrmLogin dialog(&mainform);
    dialog.open();
    EXPECT_TRUE(baccsetsloaded);
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("张三"));
    EXPECT_EQ(dialog.Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Edit2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, dialog.Edit2), 'O');
    ASSERT_EQ(dialog.DBGridEh1->rowCount(), 2);
    EXPECT_EQ(dialog.DBGridEh1->item(1, 0)->text(), QStringLiteral("二号工地"));
    EXPECT_EQ(dialog.DBGridEh1->item(1, 1)->text(), "acc_two");
    EXPECT_EQ(dialog.DBGridEh1->item(1, 2)->text(), "second");

    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.DBGridEh1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.DBGridEh1);
    // Return in the grid only moves the focus on to 确定; it neither logs in nor shows a message.
    QTest::keyClick(dialog.DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Button1);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(LoginTest, AnUnreadableListRefusesTheLogin) {
    IniFile(GetAppSubDir("log") + "Login.ini").WriteString("Login", "Usercode", "admin");
    // With the connection closed, reading the account-set list fails.
    dm->ADOCon.close();
    TfrmLogin dialog(&mainform);
    dialog.open();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages->shown[0].text, QStringLiteral("数据套帐不存在!"));
    EXPECT_FALSE(baccsetsloaded);
    // When the list cannot be read, the user kept in Login.ini is not proposed.
    EXPECT_TRUE(dialog.Edit1->text().isEmpty());

    dialog.Edit1->setText("admin");
    dialog.Edit2->setText("one");
    dialog.Button1->click();
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown[1].text, noAccountSets);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(isloggedin);
}

TEST_P(LoginTest, AnEmptyListClosesWithoutAMessage) {
    runsql(dm->ADOCon, "DELETE FROM master.materialdblist");
    TfrmLogin dialog(&mainform);
    login(dialog, 0, "admin", "one");
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(isloggedin);
}

TEST_P(LoginTest, AnAccountSetWhoseDatabaseIsGoneReportsTheErrorAndKeepsTheEarlierLogin) {
    TfrmLogin first(&mainform);
    login(first, 0, "admin", "one");
    // This becomes row 2, and it points at a database that does not exist.
    runsql(dm->ADOCon, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('gone', 'acc_gone', '')");
    TfrmLogin dialog(&mainform);
    login(dialog, 2, "admin", "one");
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].kind, MsgKind::Error);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(accdbname, "acc_test");
    EXPECT_EQ(accfid, 1);
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_test");
}

// A stored hash of parameters the program never uses is not verified: its
// user is refused at once as with a wrong password. Of several rows of one
// name only the first with a hash of the program's own is tried.
TEST_P(LoginTest, AForeignHashIsAWrongPasswordAndOneRowOfANameIsTried) {
    Connection &c = dm->ADOCon;
    c.switchDatabase("acc_test");
    runsql(c, "INSERT INTO userpw (uname, password, isadmin) VALUES ('slow', ?, 0)",
           {"$argon2id$v=19$m=65536,t=4000000000,p=1$" + HashUserPassword("clerk").section('$', 4)});
    for (const char *password : {"!", "first", "second"})
        runsql(c, "INSERT INTO userpw (uname, password, isadmin) VALUES ('twice', ?, 0)",
               {QString(password) == "!" ? QString("!") : HashUserPassword(password)});
    c.switchDatabase("");
    const struct {
        const char *user, *password;
        bool in;
    } tries[] = {{"slow", "clerk", false}, {"twice", "second", false}, {"twice", "first", true}};
    for (const auto &t : tries) {
        messages->shown.clear();
        TfrmLogin dialog(&mainform);
        login(dialog, 0, t.user, t.password);
        EXPECT_EQ(isloggedin, t.in) << t.user << " " << t.password;
        EXPECT_EQ(messages->shown.isEmpty(), t.in);
        if (!t.in) EXPECT_EQ(messages->shown.last().text, QStringLiteral("用户不存在"));
    }
}

// After three failed tries the next check waits a second under the wait
// cursor, the dialog open and taking keys; 确定 pressed again meanwhile is the
// same try, and what is in the fields when the wait ends is checked.
TEST_P(LoginTest, AfterThreeFailuresTheNextTryWaitsWithoutLosingKeys) {
    auto now = std::chrono::system_clock::time_point();
    // The clock stays frozen, so failures add up. After three of them the next try waits 1000 ms,
    // which the 200 ms and 800 ms steps below add up to.
    workstationLoginDelay() = LoginDelay([&now] { return now; });
    for (int i = 0; i < 3; ++i) {
        TfrmLogin dialog(&mainform);
        login(dialog, 0, "admin", "wrong");
        EXPECT_FALSE(dialog.isVisible());
    }
    ASSERT_EQ(messages->shown.size(), 3);
    now += std::chrono::milliseconds(200);

    TfrmLogin dialog(&mainform);
    // Typing "on" and then the E key below leaves "one" in the field when the wait ends, and that
    // is the password that gets checked.
    login(dialog, 0, "admin", "on");
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(messages->shown.size(), 3) << "nothing is checked yet";
    QTest::keyClick(dialog.Edit2, Qt::Key_E);
    // Pressing again during the wait joins the pending try and adds no message.
    dialog.Button1->click();
    EXPECT_TRUE(dialog.isVisible());
    now += std::chrono::milliseconds(800);

    // Polls the event loop for up to 5 s so the timer that ends the wait can fire.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(messages->shown.size(), 3);
    EXPECT_TRUE(isloggedin);
    // A successful login clears the failure count.
    EXPECT_EQ(workstationLoginDelay().failures(), 0);
}

VELLUMARK_ON_ENGINES(LoginTest);

TEST(LoginDelayTest, WaitsASecondAfterThreeFailuresGrowingToFive) {
    // The schedule is no wait for up to three failures, then 1000 ms doubling with each failure,
    // capped at 5000 ms.
    const int waits[] = {0, 0, 0, 1000, 2000, 4000, 5000, 5000, 5000};
    for (int failures = 0; failures < int(std::size(waits)); ++failures)
        EXPECT_EQ(LoginDelay::after(failures).count(), waits[failures]) << failures;

    auto now = std::chrono::system_clock::time_point() + std::chrono::hours(1);
    const TempProgramFolder folder;
    // The second function points the delay's ini file into a temporary folder.
    LoginDelay delay([&now] { return now; }, [&folder] { return folder.path() + "logindelay.ini"; });
    for (int i = 0; i < 4; ++i) delay.failed();
    // Four failures map to after(4), which is 2000 ms.
    EXPECT_EQ(delay.remaining().count(), 2000);
    now += std::chrono::milliseconds(1500);
    // 2000 − 1500 = 500 ms left.
    EXPECT_EQ(delay.remaining().count(), 500);
    now += std::chrono::milliseconds(600);
    // Another 600 ms would leave −100 ms, which reads as 0.
    EXPECT_EQ(delay.remaining().count(), 0);
    delay.failed();  // the wait runs from the last failure
    EXPECT_EQ(delay.remaining().count(), 4000);
    delay.succeeded();
    EXPECT_EQ(delay.failures(), 0);
    EXPECT_EQ(delay.remaining().count(), 0);
    delay.failed();
    // After a success the count starts again, and one failure means after(1), which is 0.
    EXPECT_EQ(delay.remaining().count(), 0);
}
