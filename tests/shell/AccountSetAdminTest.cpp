/*
 * Runs the account-set administration through its real dialogs and the main form's N2 action, once
 * for each database engine the fixture is parameterised over, with engine() telling SQLite from
 * PostgreSQL where their storage differs. SetUp writes a backup of acc_test to vlmdata/materialdb,
 * which newSet and createaccountset use as the template for new sets. It also creates
 * adolinksetting.ini, switches to acc_test and sets the global login flags and name, so each test
 * starts logged in as a manager; TearDown resets all of these. Messages are recorded in
 * messages->shown, and queued messages->answers reply to questions. Input boxes are answered
 * through setInputBoxAnswerer, and ManagerAnswer fills in the modal manager dialog from a timer.
 * Each test then reads the master list, the users of a set and the files on disk to check what was
 * done and what was left untouched.
 */
#include "Clock.h"
#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "CMainform.h"
#include "CreateDB.h"
#include "DBBackup.h"
#include "DBRestore.h"
#include "DataProcess.h"
#include "DmTest.h"
#include "DropManager.h"
#include "InputBox.h"
#include "LoginDelay.h"
#include "MasterList.h"
#include "PasswordHash.h"
#include "RealBoxes.h"
#include "frmconst.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sodium.h>

namespace {
class AccountSetAdminTest : public DmTest {
protected:
    // The template backup and the settings file must both exist before any set is created; without
    // the settings file, creation is refused with its own message, as the first test shows.
    void SetUp() override {
        DmTest::SetUp();
        writeBackup(dm->ADOCon, "acc_test", GetAppSubDir("vlmdata") + "materialdb");
        QFile settings(GetAppSubDir("log") + "adolinksetting.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        dm->ADOCon.switchDatabase("acc_test");  // logged in to acc_test
        bconnected = true;
        bmanager = true;
        accname = "测试帐套";
        // Every reading ten seconds on: no wait after failed tries is left.
        workstationLoginDelay() = LoginDelay([t = std::chrono::system_clock::time_point()]() mutable {
            return t += std::chrono::seconds(10);
        });
    }
    void TearDown() override {
        // The login delay, the answerer and the globals live past the fixture, so they are reset
        // before DmTest::TearDown to keep one test from affecting the next.
        workstationLoginDelay() = LoginDelay();
        setInputBoxAnswerer({});
        bconnected = false;
        bmanager = false;
        accname.clear();
        DmTest::TearDown();
    }

    // The rows of the list, which is made when missing so that it can be read.
    DataPacket list() {
        ensureMasterList(dm->ADOCon);
        // Ordered by fid, so row 0 is the set registered first.
        return dm->ADOCon.select("SELECT fid, accname, dbname, remark FROM master.materialdblist ORDER BY fid");
    }
    int users(const QString &uname) {
        // Counts matching rows, so a duplicated name would show up as 2 rather than passing as
        // present.
        return dm->ADOCon.select("SELECT fid FROM userpw WHERE uname = ?", {uname}).rowCount();
    }
    void addUser(const QString &uname) {
        // The stored password '!' is not a password hash; these users are only rows to look for,
        // and no test logs in with them.
        runsql(dm->ADOCon, "INSERT INTO userpw (uname, password, isadmin) VALUES (?, '!', 0)", {uname});
    }
    // lastText yields an empty text when nothing has been shown, but lastKind has no such guard
    // and must only be called after a message.
    QString lastText() const { return messages->shown.isEmpty() ? QString() : messages->shown.last().text; }
    MsgKind lastKind() const { return messages->shown.last().kind; }
    // Databases of unfinished restores left behind.
    int leftovers() {
        // On SQLite, the leftovers of a restore are files in the database folder; on PostgreSQL
        // they are schemas, and the backslash makes LIKE match the underscore literally instead of
        // any one character.
        if (engine() == Engine::SQLite)
            return int(QDir(database->settings().folder).entryList({"restore_*", "replaced_*"}, QDir::Files).size());
        return dm->ADOCon
            .select("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'restore\\_%' OR nspname LIKE 'replaced\\_%'")
            .rowCount();
    }
    void newSet(const QString &dbname) {
        // The fields follow createaccountset's order: user "u" with password "p" becomes the new
        // set's manager, then come the company name, the database name and the remark.
        newAccountSet(dm->ADOCon, GetAppSubDir("vlmdata") + "materialdb", {"u", "p", "公司", dbname, "备注"});
    }
    // A database of that name that no list row names.
    void unlist(const QString &dbname) {
        runsql(dm->ADOCon, "DELETE FROM master.materialdblist WHERE dbname = ?", {dbname});
    }
};

// Answers the manager dialog of a deletion while it lives: types the user
// name and the password and presses 确定, or Escape when user is null.
class ManagerAnswer {
public:
    ManagerAnswer(const QString &user, const QString &password) {
        // The dialog is modal, and its exec blocks the test until it closes; a 10 ms timer still
        // fires inside that nested event loop and can reach the dialog.
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this, user, password] {
            auto *dialog = qobject_cast<TfrmDropManager *>(QApplication::activeModalWidget());
            // std::exchange sets answered_ and returns its old value, so only the first visible
            // dialog is answered; later ticks do nothing, even if another manager dialog opens.
            if (!dialog || !dialog->isVisible() || std::exchange(answered_, true)) return;
            // Records the dialog's Label3 text, for example "帐套数据库名：Other", so tests can check
            // which set the dialog asked about.
            asked << dialog->Label3->text();
            if (user.isNull()) {
                QTest::keyClick(dialog->Edit1, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(dialog->Edit1, user);
            QTest::keyClick(dialog->Edit1, Qt::Key_Return);  // on to the password
            QTest::keyClicks(dialog->Edit2, password);
            // Space on the focused Button1 clicks it.
            QTest::keyClick(dialog->Button1, Qt::Key_Space);
        });
        timer_.start();
    }
    QStringList asked;

private:
    // The timer dies with the object, so answering stops when a ManagerAnswer goes out of scope;
    // that is why the cancel case below sits in its own block.
    QTimer timer_;
    bool answered_ = false;
};

TEST_P(AccountSetAdminTest, CreationRefusesMissingOrUnusableInputsWithTheirOwnMessage) {
    // The reserved names are refused whatever their case ("Information_Schema"), and so is any
    // name starting with "pg_" ("PG_x"); "as", by contrast, is refused only as written, and the
    // next test creates "AS".
    const struct {
        const char *user, *password, *accname, *dbname, *remark, *message;
    } cases[] = {
        {"", "pw", "公司", "newdb", "备注", "没有输入登录名称！"},
        {"u", "", "公司", "newdb", "备注", "没有输入密码！"},
        {"u", "pw", "", "newdb", "备注", "公司名称没有输入！"},
        {"u", "pw", "公司", "", "备注", "帐套名称没有输入！"},
        {"u", "pw", "公司", "as", "备注", "帐套名称不能为“as”！"},
        {"u", "pw", "公司", "newdb", "", "备注也要输入"},
        {"u", "pw", "公司", "../newdb", "备注", "数据库名要求英文字母开头，只能含英文字母、数字和下划线，最多50个字符！"},
        {"u", "pw", "公司", "new]d'b", "备注", "数据库名要求英文字母开头，只能含英文字母、数字和下划线，最多50个字符！"},
        {"u", "pw", "公司", "master", "备注", "帐套名称不能为“master”！"},
        {"u", "pw", "公司", "public", "备注", "帐套名称不能为“public”！"},
        {"u", "pw", "公司", "Information_Schema", "备注", "帐套名称不能为“Information_Schema”！"},
        {"u", "pw", "公司", "pg_catalog", "备注", "帐套名称不能为“pg_catalog”！"},
        {"u", "pw", "公司", "pg_toast", "备注", "帐套名称不能为“pg_toast”！"},
        {"u", "pw", "公司", "PG_x", "备注", "帐套名称不能为“PG_x”！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(createaccountset(QString::fromUtf8(c.user), QString::fromUtf8(c.password),
                                      QString::fromUtf8(c.accname), QString::fromUtf8(c.dbname),
                                      QString::fromUtf8(c.remark)));
        EXPECT_EQ(lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(lastKind(), MsgKind::Error);
    }
    // None of the refused inputs got far enough to make the database.
    EXPECT_FALSE(dm->ADOCon.databaseExists("newdb"));
    for (const auto &shown : messages->shown) EXPECT_EQ(shown.kind, MsgKind::Error) << shown.text.toStdString();
    // The server's own schema and what lives in it are all there.
    if (engine() == Engine::PostgreSQL)
        EXPECT_EQ(dm->ADOCon.select("SELECT 1 FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace "
                                    "WHERE e.extname = 'citext' AND n.nspname = 'public'")
                      .rowCount(),
                  1);
    // On SQLite, master is the file master.sqlite in the database folder, and it is still there
    // after the refusals.
    EXPECT_TRUE(QFile::exists(database->settings().folder + "/master.sqlite") || engine() == Engine::PostgreSQL);

    // With the settings file gone, even complete and valid inputs are refused, with the file's own
    // message.
    QFile::remove(GetAppSubDir("log") + "adolinksetting.ini");
    EXPECT_FALSE(createaccountset("u", "pw", "公司", "newdb", "备注"));
    EXPECT_EQ(lastText(), "\"\\Log\\adolinksetting.ini\"文件不存在，先进行连接设置！");
    EXPECT_FALSE(dm->ADOCon.databaseExists("newdb"));
}

TEST_P(AccountSetAdminTest, CreatingRegistersTheSetInMasterAndMakesTheFirstUserItsManager) {
    TfrmCreateDB dialog;
    EXPECT_FALSE(dialog.Button1->isDefault());
    dialog.Edit1->setText("zhang");
    // The password holds a quote and non-ASCII characters; at the end, the stored hash is verified
    // against its UTF-8 bytes.
    dialog.Edit2->setText("秘'密");
    dialog.Edit4->setText("公司甲");
    dialog.Edit5->setText("AS");  // only "as" itself is refused
    dialog.Edit6->setText("第一套");
    dialog.open();
    dialog.Button1->click();
    EXPECT_EQ(lastText(), "新套帐创建成功！");
    EXPECT_EQ(lastKind(), MsgKind::Information);
    EXPECT_FALSE(dialog.isVisible());

    const DataPacket rows = list();
    ASSERT_EQ(rows.rowCount(), 1);
    // The first set registered in an empty list gets fid 1.
    EXPECT_EQ(rows.value(0, "fid").toInt(), 1);
    EXPECT_EQ(rows.value(0, "accname").toString(), "公司甲");
    EXPECT_EQ(rows.value(0, "dbname").toString(), "AS");
    EXPECT_EQ(rows.value(0, "remark").toString(), "第一套");
    // The list is in master, never in the account set logged in to.
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_test");
    EXPECT_FALSE(dm->ADOCon.tableExists("materialdblist"));

    // The set typed as "AS" is opened here as "as".
    dm->ADOCon.switchDatabase("as");
    const DataPacket user = dm->ADOCon.select("SELECT password, isadmin FROM userpw WHERE uname = 'zhang'");
    ASSERT_EQ(user.rowCount(), 1);
    EXPECT_EQ(user.value(0, "isadmin").toInt(), 1);
    const QByteArray hashed = user.value(0, "password").toString().toLatin1();
    const QByteArray typed = QString("秘'密").toUtf8();
    // libsodium's crypto_pwhash_str_verify returns 0 only when the password matches the stored
    // hash string.
    EXPECT_EQ(crypto_pwhash_str_verify(hashed.constData(), typed.constData(), typed.size()), 0);
    EXPECT_EQ(users("admin"), 1);  // the template's content came along
}

TEST_P(AccountSetAdminTest, CreatingOverAnExistingDatabaseFailsAndLeavesItUntouched) {
    addUser("kept");
    TfrmCreateDB dialog;
    dialog.open();
    dialog.Edit1->setText("u");
    dialog.Edit2->setText("p");
    dialog.Edit4->setText("公司");
    // "ACC_test" names the existing acc_test database in another case, so creation meets a
    // database that already exists.
    dialog.Edit5->setText("ACC_test");
    dialog.Edit6->setText("备注");
    dialog.Button1->click();
    // The database is in no list, but holds a user a new set has not: it is
    // not offered for removal, the failure says why, and the dialog stays
    // open with what was typed.
    EXPECT_TRUE(lastText().contains(QStringLiteral("其中存有数据"))) << lastText().toStdString();
    // A database that holds data is not offered for dropping, so no confirmation may be among the
    // recorded messages.
    for (const auto &shown : messages->shown) EXPECT_NE(shown.kind, MsgKind::Confirmation) << shown.text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Edit5->text(), "ACC_test");
    EXPECT_EQ(users("kept"), 1);
    EXPECT_EQ(users("u"), 0);
    // The failed creation registered nothing in the list.
    EXPECT_EQ(list().rowCount(), 0);
}

TEST_P(AccountSetAdminTest, BackupWritesIntoBackdataAndOverwritesAFileOfThatName) {
    TfrmDBBackup dialog;
    dialog.show();
    EXPECT_EQ(dialog.Label2->text(), "acc_test");
    EXPECT_EQ(dialog.Label6->text(), "测试帐套");

    const struct {
        bool connected;
        const char *name, *message;
    } refusals[] = {{false, "b1", "登陆吧，第几次啦！"}, {true, "", "把备份文件名输入了再说！"}};
    for (const auto &r : refusals) {
        // The first refusal is for not being logged in and the second for an empty name; both are
        // warnings, given before any file is written.
        bconnected = r.connected;
        dialog.Edit4->setText(r.name);
        dialog.Button1->click();
        EXPECT_EQ(lastText(), QString::fromUtf8(r.message));
        EXPECT_EQ(lastKind(), MsgKind::Warning);
    }
    bconnected = true;
    dialog.show();
    // A name that leads out of backdata fails, and no file is made beside the folder.
    dialog.Edit4->setText("../outside");
    dialog.Button1->click();
    EXPECT_TRUE(lastText().startsWith("帐套备份失败！\n\r"));
    EXPECT_FALSE(QFile::exists(folder->path() + "outside"));
    EXPECT_TRUE(dialog.isVisible());  // the name typed stays for another try
    EXPECT_EQ(dialog.Edit4->text(), "../outside");

    // The same name is backed up twice, with a user added in between; the check of the file for
    // "later" shows that the second backup replaced the first.
    const QString file = GetAppSubDir("backdata") + "b1";
    dialog.Edit4->setText("b1");
    dialog.Button1->click();
    addUser("later");
    dialog.Edit4->setText("b1");
    dialog.Button1->click();
    EXPECT_EQ(lastText(), "备份成功，心里踏实了");
    EXPECT_EQ(lastKind(), MsgKind::Information);
    // The backup file may be read by neither its group nor others.
    EXPECT_EQ(QFile::permissions(file) & (QFile::ReadOther | QFile::ReadGroup), 0);
    Connection backup;
    backup.openFile(file, true);
    EXPECT_EQ(backup.select("SELECT fid FROM userpw WHERE uname = 'later'").rowCount(), 1);
}

TEST_P(AccountSetAdminTest, RestoreReplacesTheLoggedInSetAndAFailedOneKeepsItAsItWas) {
    // admin is in the backup, so the restore below has no reason to ask about losing the logged-in
    // user.
    username = "admin";
    TfrmDBRestore dialog;
    dialog.show();
    // An empty name, a missing file and a path out of backdata to a file that does exist all get
    // the same not-found message.
    for (const char *name : {"", "missing", "../vlmdata/materialdb"}) {
        dialog.Edit4->setText(name);
        dialog.Button1->click();
        EXPECT_EQ(lastText(), "还原文件不存在！,帐套还原没法进行！") << name;
        EXPECT_EQ(lastKind(), MsgKind::Plain);
    }

    // b1 is taken before after_backup is added, so a restore of b1 drops that user.
    writeBackup(dm->ADOCon, "acc_test", GetAppSubDir("backdata") + "b1");
    addUser("after_backup");
    QFile broken(GetAppSubDir("backdata") + "broken");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no backup");
    broken.close();
    dialog.Edit4->setText("broken");
    dialog.Button1->click();
    EXPECT_TRUE(lastText().startsWith("帐套还原失败! \n\r")) << lastText().toStdString();
    EXPECT_EQ(lastKind(), MsgKind::Error);
    // The broken file fails, and the set keeps the user added after the backup.
    EXPECT_EQ(users("after_backup"), 1);

    dialog.Edit4->setText("b1");
    dialog.Button1->click();
    EXPECT_EQ(lastText(), "帐套还原成功！");
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_test");
    EXPECT_EQ(users("after_backup"), 0);
    EXPECT_EQ(users("admin"), 1);
    // A successful restore leaves no restore_ or replaced_ databases behind.
    EXPECT_EQ(leftovers(), 0);
    // The global name of the logged-in set is still acc_test after the replacement.
    EXPECT_EQ(accdbname, "acc_test");
}

TEST_P(AccountSetAdminTest, ThePickerPutsTheFileNameWithoutItsFolderIntoTheEdit) {
    TfrmDBBackup dialog;
    dialog.show();
    dialog.SpeedButton2->click();
    EXPECT_TRUE(dialog.SaveDialog1->isVisible());
    EXPECT_EQ(dialog.SaveDialog1->windowTitle(), "选择备份文件");
    // Canonical paths are compared, so a trailing slash or a link in the path does not matter.
    EXPECT_EQ(QDir(dialog.SaveDialog1->directory()).canonicalPath(), QDir(GetAppSubDir("backdata")).canonicalPath());
    dialog.SaveDialog1->selectFile(GetAppSubDir("backdata") + "picked");
    // accept is a slot, so it is called through the meta-object to close the picker as if
    // confirmed, without user input.
    QMetaObject::invokeMethod(dialog.SaveDialog1, "accept");
    EXPECT_EQ(dialog.Edit4->text(), "picked");
}

TEST_P(AccountSetAdminTest, DeletionDropsOnlyAListedSetThatIsNotTheOneLoggedIn) {
    newSet("other");
    const int listed = list().rowCount();
    TCMainform main;
    QStringList asked;
    QString answer;
    // The answerer records each input box as "caption|prompt" and returns whatever answer
    // currently holds.
    setInputBoxAnswerer([&](const QString &caption, const QString &prompt, const QString &) {
        asked << caption + "|" + prompt;
        return answer;
    });

    // A user who is not a manager is refused before any question is asked.
    bmanager = false;
    main.N2->trigger();
    EXPECT_EQ(lastText(), "你是帐套管理员吗?只有那位帅哥才有这个权限？");
    bmanager = true;
    // Answering No to the confirmation stops the deletion before the input box, as the empty asked
    // list shows.
    messages->answers = {MbNo};
    main.N2->trigger();
    EXPECT_EQ(lastText(), "你真的要删除帐套吗？");
    EXPECT_TRUE(asked.isEmpty());

    const struct {
        const char *name;
        bool refused;
    } failing[] = {{"   ", false}, {"nosuchdb", true}, {"acc_test", true}, {"../other", true}};
    for (const auto &f : failing) {
        messages->shown.clear();
        messages->answers = {MbYes};
        answer = f.name;
        // Made inside the loop, so each pass has a fresh answerer that has not answered yet.
        const ManagerAnswer manager("u", "p");
        main.N2->trigger();
        ASSERT_EQ(messages->shown.size(), f.refused ? 2 : 1) << f.name;
        EXPECT_EQ(manager.asked.size(), f.refused ? 1 : 0) << f.name;
        if (f.refused) {
            EXPECT_TRUE(lastText().startsWith("唉，没有按你的意思做，真没办法，原因是：\n\r")) << f.name;
            EXPECT_EQ(lastKind(), MsgKind::Error);
        }
    }
    EXPECT_EQ(asked.first(), "删除帐套|输入你讨厌且还没登陆帐套数据库名...");
    EXPECT_TRUE(dm->ADOCon.databaseExists("acc_test"));
    EXPECT_EQ(list().rowCount(), listed);

    messages->answers = {MbYes};
    // The name is trimmed and matched without regard to case, but the dialog and the message show
    // it as typed, "Other", without the spaces.
    answer = " Other ";
    const ManagerAnswer manager("u", "p");
    main.N2->trigger();
    EXPECT_EQ(manager.asked, QStringList{"帐套数据库名：Other"});
    EXPECT_EQ(lastText(), "数据库***Other***总算把干掉了，呵呵！");
    EXPECT_EQ(lastKind(), MsgKind::Warning);
    EXPECT_FALSE(dm->ADOCon.databaseExists("other"));
    EXPECT_EQ(list().rowCount(), listed - 1);
}

// The manager flag of the set one is logged into gives no right over another
// set: only a manager among that set's own users deletes it.
TEST_P(AccountSetAdminTest, DeletingAnotherSetAsksForAManagerOfThatSet) {
    newSet("other");  // its manager: u / p
    dm->ADOCon.switchDatabase("other");
    // clerk has a real hash of "p" but is no manager of other.
    runsql(dm->ADOCon, "INSERT INTO userpw (uname, password, isadmin) VALUES ('clerk', ?, 0)", {HashUserPassword("p")});
    dm->ADOCon.switchDatabase("acc_test");
    // boss is a manager only of acc_test, the set logged in to.
    runsql(dm->ADOCon, "INSERT INTO userpw (uname, password, isadmin) VALUES ('boss', ?, 1)", {HashUserPassword("b")});
    TCMainform main;
    setInputBoxAnswerer([](const QString &, const QString &, const QString &) { return QString("other"); });
    const struct {
        QString user, password;
    } refused[] = {{"u", "wrong"}, {"boss", "b"}, {"clerk", "p"}, {"nobody", "p"}};
    for (const auto &r : refused) {
        messages->shown.clear();
        messages->answers = {MbYes};
        const ManagerAnswer manager(r.user, r.password);
        main.N2->trigger();
        EXPECT_EQ(manager.asked.size(), 1);
        EXPECT_TRUE(lastText().contains(QStringLiteral("只有这个帐套的管理员才能删除它"))) << r.user.toStdString();
        EXPECT_TRUE(dm->ADOCon.databaseExists("other"));
    }
    // Cancelled: nothing more is said or done.
    messages->shown.clear();
    messages->answers = {MbYes};
    {
        // A null user makes ManagerAnswer press Escape, and the block ends the answerer before the
        // next deletion.
        const ManagerAnswer cancel{QString(), QString()};
        main.N2->trigger();
        EXPECT_EQ(cancel.asked.size(), 1);
    }
    // After the cancel, only the confirmation was shown.
    EXPECT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(dm->ADOCon.databaseExists("other"));

    messages->answers = {MbYes};
    const ManagerAnswer manager("U", "p");  // user names ignore case, as at login
    main.N2->trigger();
    EXPECT_EQ(lastText(), "数据库***other***总算把干掉了，呵呵！");
    EXPECT_FALSE(dm->ADOCon.databaseExists("other"));
}

// The manager check of a deletion is a password check like the login's: a
// manager whose stored hash is not of the program's own parameters answers at
// once as a wrong password, the failures count with the login's, and after
// three the next try waits under the wait cursor with the dialog open.
TEST_P(AccountSetAdminTest, TheManagerCheckOfADeletionWaitsAfterFailuresAsTheLoginDoes) {
    newSet("other");  // its manager: u / p
    dm->ADOCon.switchDatabase("other");
    runsql(dm->ADOCon, "INSERT INTO userpw (uname, password, isadmin) VALUES ('slow', ?, 1)",
           {"$argon2id$v=19$m=65536,t=4000000000,p=1$" + HashUserPassword("p").section('$', 4)});
    dm->ADOCon.switchDatabase("acc_test");
    // The clock stands at one hour past the epoch and moves only when the timer below moves it.
    auto now = std::chrono::system_clock::time_point() + std::chrono::hours(1);
    workstationLoginDelay() = LoginDelay([&now] { return now; });
    TCMainform main;
    setInputBoxAnswerer([](const QString &, const QString &, const QString &) { return QString("other"); });
    // Three failures: an unknown user, "slow" with the right password but foreign parameters, and
    // "u" with a wrong password.
    for (const QString &user : {QString("nobody"), QString("slow"), QString("u")}) {
        messages->answers = {MbYes};
        const ManagerAnswer manager(user, user == "slow" ? "p" : "wrong");
        main.N2->trigger();
        EXPECT_TRUE(lastText().contains(QStringLiteral("只有这个帐套的管理员才能删除它"))) << user.toStdString();
    }
    EXPECT_EQ(workstationLoginDelay().failures(), 3);
    // With the clock standing still, remaining() reports 1000; the timer below moves the clock on
    // by one second once the answer is in, which lets that wait pass.
    EXPECT_EQ(workstationLoginDelay().remaining().count(), 1000);

    bool waited = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TfrmDropManager *>(QApplication::activeModalWidget());
        // The timer acts only while Edit1 is empty, so it types the answer once per showing of the
        // dialog.
        if (!dialog || !dialog->isVisible() || !dialog->Edit1->text().isEmpty()) return;
        QTest::keyClicks(dialog->Edit1, "u");
        QTest::keyClicks(dialog->Edit2, "p");
        QTest::keyClick(dialog->Button1, Qt::Key_Space);
        // Taken right after the click, while the check is waiting: the dialog is still visible and
        // the wait cursor is set.
        waited = dialog->isVisible() && QApplication::overrideCursor()
                 && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        // now is fixed otherwise, so without this step the wait would never end.
        now += std::chrono::seconds(1);
    });
    answer.start();
    messages->answers = {MbYes};
    main.N2->trigger();
    EXPECT_TRUE(waited);
    EXPECT_EQ(lastText(), "数据库***other***总算把干掉了，呵呵！");
    // A successful manager check resets the shared failure count to 0.
    EXPECT_EQ(workstationLoginDelay().failures(), 0);
}

// 确定 without a user name says so in a real box while the edits live; the
// dialog stays for the name.
TEST_P(AccountSetAdminTest, TheManagerDialogWithoutAUserNameAsksForItAgain) {
    TfrmDropManager dialog("other");
    RealBoxes boxes;
    // The real message box is answered by pressing its button labelled "确定".
    boxes.answers = {"确定"};
    dialog.show();
    // Makes the dialog the active window, so the simulated keys and the focus go to it.
    QApplication::setActiveWindow(&dialog);
    QTest::keyClick(dialog.Button1, Qt::Key_Space);
    QTRY_COMPARE(boxes.texts.size(), 1);
    EXPECT_EQ(boxes.texts[0], QStringLiteral("请输入这个帐套的管理员用户名和密码！"));
    EXPECT_TRUE(dialog.isVisible());
    // QTRY_COMPARE keeps running the event loop until the focus is back on Edit1, or until it
    // times out.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.Edit1));
    QTest::keyClicks(dialog.Edit1, "u");
    QTest::keyClick(dialog.Button1, Qt::Key_Space);
    // With a user name typed, the dialog accepts even though the password is empty.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// What a clerk reads when a backup cannot be used or made: what failed and
// what to do, in Chinese, with neither the engine's words nor a statement.
TEST_P(AccountSetAdminTest, TheBoxesOfUnusableBackupsSayInChineseWhatFailed) {
    const QString backdata = GetAppSubDir("backdata");
    runsql(dm->ADOCon, "INSERT INTO dptlist (dptname, remark) VALUES ('d', 'marker-remark')");
    writeBackup(dm->ADOCon, "acc_test", backdata + "damaged");
    {
        QFile f(backdata + "damaged");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Replacing one letter of the marker row's text in the file changes its content without
        // shortening it.
        const qint64 at = f.readAll().indexOf("marker-remark");
        ASSERT_GT(at, 0);
        f.seek(at);
        f.write("M");
    }
    writeBackup(dm->ADOCon, "acc_test", backdata + "truncated");
    // The second copy is cut to half its size.
    QFile(backdata + "truncated").resize(QFileInfo(backdata + "truncated").size() / 2);
    QFile foreign(backdata + "foreign.txt");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("a list of materials, not a backup\n");
    foreign.close();
    // Pool columns that the server would refuse with its own words and a piece of SQL.
    QStringList manyPoolColumns;
    // These 1700 columns are joined into one table definition, together with the single columns
    // named user and xmin.
    for (int i = 1; i <= 1700; ++i) manyPoolColumns << QString("imc%1 smallint").arg(i);
    const struct {
        const char *name;
        QString columns;
    } pools[] = {{"pooluser", "user smallint"}, {"poolxmin", "xmin smallint"}, {"poolmany", manyPoolColumns.join(", ")}};
    for (const auto &pool : pools) {
        writeBackup(dm->ADOCon, "acc_test", backdata + pool.name);
        Connection f;
        // The backups are files that Connection can open; each pool backup gets a billtypelist
        // table with the pool's columns.
        f.openFile(backdata + pool.name);
        runsql(f, "CREATE TABLE billtypelist (fid INTEGER PRIMARY KEY AUTOINCREMENT, " + pool.columns + ")");
    }
    addUser("kept");
    // Nothing in the engine's words: only the file and the table and column that make it no backup.
    const QRegularExpression latin("[A-Za-z]");
    const struct {
        QString name;
        QStringList named;
    } files[] = {{"damaged", {}},
                 {"truncated", {}},
                 {"foreign.txt", {}},
                 {"pooluser", {"billtypelist", "user"}},
                 {"poolxmin", {"billtypelist", "xmin"}},
                 {"poolmany", {"billtypelist"}}};
    for (const auto &file : files) {
        TfrmDBRestore dialog;
        dialog.show();
        dialog.Edit4->setText(file.name);
        messages->answers = {MbYes};  // restored without the logged-in user, when it comes to that
        dialog.Button1->click();
        EXPECT_TRUE(lastText().startsWith(QStringLiteral("帐套还原失败! \n\r"))) << lastText().toStdString();
        // The file's path, then each expected table or column name, is removed from the message,
        // and what is left must contain no Latin letter.
        QString words = QString(lastText()).remove(backdata + file.name);
        for (const QString &named : file.named) {
            EXPECT_TRUE(words.contains(named)) << lastText().toStdString();
            words.remove(named);
        }
        EXPECT_FALSE(words.contains(latin)) << lastText().toStdString();
        // Each failed restore leaves the set as it was, including the user added after the
        // backups.
        EXPECT_EQ(users("kept"), 1);
    }
    TfrmDBBackup backup;
    backup.show();
    // Both names are refused with the too-long reason, and the message holds no Latin letter.
    for (const QString &name : {QString(300, 'b'), QString(90, QChar(0x5e10))}) {
        backup.Edit4->setText(name);
        backup.Button1->click();
        EXPECT_TRUE(lastText().startsWith(QStringLiteral("帐套备份失败！\n\r备份文件名太长"))) << lastText().toStdString();
        EXPECT_FALSE(lastText().contains(latin)) << lastText().toStdString();
    }
}

// What a failed creation leaves is offered for dropping; a database that is
// not that, holds what is not an account set's or rows beyond a new set's, is
// never offered.
TEST_P(AccountSetAdminTest, OnlyALeftoverAccountSetIsOfferedForDropping) {
    newSet("leftover");
    unlist("leftover");
    newSet("spoiled");
    unlist("spoiled");
    dm->ADOCon.switchDatabase("spoiled");
    // spoiled gets an object no new set has: a trigger on SQLite, a function on PostgreSQL.
    runsql(dm->ADOCon, engine() == Engine::SQLite
                        ? "CREATE TRIGGER keep AFTER INSERT ON dptlist BEGIN SELECT 1; END"
                        : "CREATE FUNCTION keep() RETURNS integer LANGUAGE sql AS 'SELECT 1'");
    newSet("extra");
    unlist("extra");
    dm->ADOCon.switchDatabase("extra");
    runsql(dm->ADOCon, "CREATE TABLE mine (x integer)");
    // A set whose list row was lost: its rows are someone's work.
    newSet("withdata");
    unlist("withdata");
    dm->ADOCon.switchDatabase("withdata");
    runsql(dm->ADOCon, "INSERT INTO dptlist (dptname) VALUES ('d1'), ('d2'), ('d3'), ('d4')");
    dm->ADOCon.switchDatabase("acc_test");
    {
        messages->shown.clear();
        // Two Yes answers are queued, yet no confirmation may be asked, so neither is used.
        messages->answers = {MbYes, MbYes};
        try {
            // Here the refusal comes as a thrown DbError, not as a false result.
            createaccountset("u", "p", "公司", "withdata", "备注");
            ADD_FAILURE() << "withdata was made";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("其中存有数据"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("请由它的主人还原或删除它"))) << e.message().toStdString();
        }
        for (const auto &shown : messages->shown) EXPECT_NE(shown.kind, MsgKind::Confirmation) << shown.text.toStdString();
        // Dropping the database directly is refused as well, and its four rows remain.
        EXPECT_THROW(dropUnlistedDatabase(dm->ADOCon, "withdata"), DbError);
        dm->ADOCon.switchDatabase("withdata");
        EXPECT_EQ(dm->ADOCon.select("SELECT fid FROM dptlist").rowCount(), 4);
        dm->ADOCon.switchDatabase("acc_test");
    }
    for (const QString &name : {QString("spoiled"), QString("extra")}) {
        messages->shown.clear();
        messages->answers = {MbYes, MbYes};
        try {
            createaccountset("u", "p", "公司", name, "备注");
            ADD_FAILURE() << name.toStdString() << " was made";
        } catch (const DbError &e) {
            // A database holding objects that are not an account set's is named in a message that
            // begins "数据库 %1 已存在，但不是帐套的数据库".
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库 %1 已存在，但不是帐套的数据库").arg(name)))
                << e.message().toStdString();
        }
        for (const auto &shown : messages->shown) EXPECT_NE(shown.kind, MsgKind::Confirmation) << shown.text.toStdString();
        EXPECT_THROW(dropUnlistedDatabase(dm->ADOCon, name), DbError);
        EXPECT_TRUE(dm->ADOCon.databaseExists(name));
    }
    messages->shown.clear();
    messages->answers = {MbYes};
    // An unlisted set holding exactly a new set's content is offered through a confirmation,
    // dropped and made again, and it ends up in the list.
    EXPECT_TRUE(createaccountset("u", "p", "公司", "leftover", "备注"));
    EXPECT_EQ(messages->shown.first().kind, MsgKind::Confirmation);
    EXPECT_EQ(list().rowCount(), 1);
    // A database that a creation cut short before its first table is offered too.
    dm->ADOCon.createDatabase("empty");
    messages->shown.clear();
    messages->answers = {MbYes};
    EXPECT_TRUE(createaccountset("u", "p", "公司", "empty", "备注"));
    EXPECT_EQ(messages->shown.first().kind, MsgKind::Confirmation);
}


// An unlisted set counts as what a failed creation left only while every row
// is a new set's, compared value by value: its manager may have any name,
// that of a template user too, but an added user, a changed system value or
// counter, or rows numbered and removed again are someone's work, kept and said.
TEST_P(AccountSetAdminTest, AnUnlistedSetIsOfferedForDroppingOnlyWithExactlyANewSetsRows) {
    // Each case builds a set under its own manager name, removes its list row, and then runs its
    // SQL on it; the first two cases run none.
    const QString clerk = "INSERT INTO userpw (uname, password, isadmin) VALUES ('clerk', '!', 0)";
    const QString month = "UPDATE systemset SET ivalue = 5 WHERE name = 'monthid'";
    const struct {
        const char *dbname, *manager;
        QStringList sql;
    } cases[] = {
        {"asadmin", "admin", {}},
        {"asnew", "boss", {}},
        {"clerkmonth", "admin", {clerk, month}},
        {"clerk", "admin", {clerk}},
        {"month", "boss", {month}},
        {"counter", "boss", {"UPDATE IDlist SET id = 7 WHERE IDname = 'IID'"}},
        {"twomanagers", "boss", {"UPDATE userpw SET isadmin = 1 WHERE uname = 'user'"}},
        {"renumbered", "admin", {"INSERT INTO dptlist (dptname) VALUES ('d')", "DELETE FROM dptlist"}},
    };
    for (const auto &c : cases) {
        // The manager is either "admin", a name the template's users already have, or "boss", a
        // new one.
        newAccountSet(dm->ADOCon, GetAppSubDir("vlmdata") + "materialdb", {c.manager, "p", "公司", c.dbname, "备注"});
        unlist(c.dbname);
        dm->ADOCon.switchDatabase(c.dbname);
        for (const QString &sql : c.sql) runsql(dm->ADOCon, sql);
    }
    dm->ADOCon.switchDatabase("acc_test");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dbname);
        messages->shown.clear();
        messages->answers = {MbYes};
        // With no changes, the set is replaced: the confirmation comes first, and afterwards the
        // new set holds its new manager "u".
        if (c.sql.isEmpty()) {
            EXPECT_TRUE(createaccountset("u", "p", "公司", c.dbname, "备注"));
            ASSERT_FALSE(messages->shown.isEmpty());
            EXPECT_EQ(messages->shown.first().kind, MsgKind::Confirmation);
            dm->ADOCon.switchDatabase(c.dbname);
            EXPECT_EQ(users("u"), 1);
            dm->ADOCon.switchDatabase("acc_test");
            continue;
        }
        try {
            createaccountset("u", "p", "公司", c.dbname, "备注");
            ADD_FAILURE() << "made";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("其中存有数据"))) << e.message().toStdString();
        }
        // Every changed set is kept, without a question, and cannot be dropped directly.
        for (const auto &shown : messages->shown) EXPECT_NE(shown.kind, MsgKind::Confirmation) << shown.text.toStdString();
        EXPECT_THROW(dropUnlistedDatabase(dm->ADOCon, c.dbname), DbError);
        EXPECT_TRUE(dm->ADOCon.databaseExists(c.dbname));
    }
}
}

VELLUMARK_ON_ENGINES(AccountSetAdminTest);

// A new set's first period starts on the day it is made, so its first
// closing does not run from the date value zero.
TEST_P(AccountSetAdminTest, ANewSetsFirstPeriodStartsOnTheDayItIsMade) {
    // The clock is fixed at 15:20 while the set is made and then reset with a null date-time.
    setClockNow(QDateTime(QDate(2026, 4, 7), QTime(15, 20)));
    newSet("startdb");
    setClockNow(QDateTime());
    dm->ADOCon.switchDatabase("startdb");
    const DataPacket current = dm->ADOCon.select("select periodid,crtdate from currentpid");
    dm->ADOCon.switchDatabase("master");
    ASSERT_EQ(current.rowCount(), 1);
    // The first period starts at midnight of the creation day, 2026-04-07 00:00, not at 15:20.
    EXPECT_EQ(current.value(0, "crtdate").toDateTime(), QDateTime(QDate(2026, 4, 7), QTime(0, 0)));
}

// Backups are named as they are typed, mostly without a dot: the pickers
// list every file, and the dialogs open with the file name to type in.
TEST_P(AccountSetAdminTest, TheBackupAndRestorePickersListEveryFileAndTheNameHasTheFocus) {
    TfrmDBBackup backup;
    TfrmDBRestore restore;
    for (QDialog *dialog : std::initializer_list<QDialog *>{&backup, &restore}) {
        dialog->show();
        auto *name = dialog->findChild<QLineEdit *>("Edit4");
        // Each dialog opens with the name edit Edit4 focused.
        EXPECT_EQ(dialog->focusWidget(), name);
        auto *picker = dialog->findChild<QFileDialog *>();
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->nameFilters().size(), 1);
        const QString filter = picker->nameFilters()[0];
        // Takes the pattern between the "(" and the final character of the filter, so a filter
        // such as "Files (*)" gives "*".
        const QString pattern = filter.mid(filter.indexOf('(') + 1).chopped(1);
        // A name with a space and no dot must be listed, as must a name with an extension.
        EXPECT_TRUE(QDir::match(pattern, "acc backup")) << filter.toStdString();
        EXPECT_TRUE(QDir::match(pattern, "b1.bak"));
    }
}

TEST_P(AccountSetAdminTest, RestoringABackupWithoutTheLoggedInUserAsksFirst) {
    writeBackup(dm->ADOCon, "acc_test", GetAppSubDir("backdata") + "b1");
    addUser("newcomer");
    // newcomer was added after the backup was taken, so the restore would remove the logged-in
    // user.
    username = "newcomer";
    TfrmDBRestore dialog;
    dialog.show();
    dialog.Edit4->setText("b1");
    // Answering No restores nothing and leaves the dialog open for another try.
    messages->answers = {MbNo};
    dialog.Button1->click();
    EXPECT_EQ(lastKind(), MsgKind::Confirmation);
    EXPECT_TRUE(lastText().contains("newcomer"));
    EXPECT_EQ(users("newcomer"), 1);  // nothing restored
    EXPECT_TRUE(dialog.isVisible());
    messages->answers = {MbYes};
    dialog.Button1->click();
    EXPECT_EQ(lastText(), "帐套还原成功！");
    EXPECT_EQ(users("newcomer"), 0);
    // TearDown does not clear username, so it is cleared here.
    username.clear();
}
