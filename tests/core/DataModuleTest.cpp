/*
 * Tests the data module's start-up from the link settings file, its switching between databases,
 * how execsql reports failures and its existence checks, plus two text helpers. writeLinkSettings
 * puts keys in the Login section of adolinksetting.ini, which DataModuleCreate then reads; each
 * test checks bconnected, the messages the fixture recorded and the connection settings that came
 * out of it. The start-up tests set bconnected to true beforehand, so a false value afterwards
 * shows that DataModuleCreate itself cleared it.
 */
#include "Base_C.h"
#include "CipherSettings.h"
#include "DataProcess.h"
#include "DbError.h"
#include "DmTest.h"
#include "EAbort.h"
#include "IniFile.h"
#include "LinkSettings.h"
#include "ProgramLog.h"
#include "frmconst.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

class DataModuleTest : public DmTest {};
VELLUMARK_ON_ENGINES(DataModuleTest);

namespace {
// Only the keys given are written, so a later call changes just those keys and the earlier ones
// stay in the file; StartFailures relies on this.
void writeLinkSettings(const QMap<QString, QString> &keys) {
    IniFile ini(GetAppSubDir("log") + "adolinksetting.ini");
    for (auto it = keys.begin(); it != keys.end(); ++it) ini.WriteString("Login", it.key(), it.value());
}
}

TEST_P(DataModuleTest, StartWithoutSettingsShowsTheFirstRunNotice) {
    TrmtDM fresh;
    bconnected = true;
    fresh.DataModuleCreate();
    EXPECT_FALSE(bconnected);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].caption, "提示...");
    EXPECT_EQ(messages->shown[0].text, "系统首次运行先在“连接”中设置好正确参数才能与数据库相连，再退出系统重新运行！");
    EXPECT_FALSE(fresh.ADOCon.isOpen());
}

TEST_P(DataModuleTest, StartConnectsFromTheSettingsFile) {
    const ConnectionSettings &s = database->settings();
    // The engine key matches the fixture's engine, and the other values come from the fixture's
    // own connection settings.
    writeLinkSettings({{"Engine", engine() == Engine::SQLite ? "SQLite" : "PostgreSQL"},
                       {"Server Name", s.host},
                       {"Port", QString::number(s.port)},
                       {"Database", s.database},
                       {"User ID", s.user},
                       {"Security Info", "False"},
                       {"App Name", "样例帐套"},
                       {"KeepConnection", "True"},
                       {"LoginPrompt", "true"},
                       {"ConnectTimeOut", "15"}});
    TrmtDM fresh;
    fresh.DataModuleCreate();
    EXPECT_TRUE(bconnected);
    EXPECT_TRUE(messages->shown.isEmpty());
    // accname is taken from the App Name key, and the module ends up on the master database.
    EXPECT_EQ(accname, "样例帐套");
    EXPECT_TRUE(fresh.KeepConnection());
    EXPECT_FALSE(fresh.LoginPrompt());  // only the exact "True"
    EXPECT_EQ(fresh.ADOCon.currentDatabase(), "master");
}

TEST_P(DataModuleTest, PasswordIsDecipheredForPasswordLogins) {
    const ConnectionSettings &s = database->settings();
    // The password is stored enciphered with EncipherPassword, and the test expects it deciphered
    // back into the connection settings because Security Info is True.
    writeLinkSettings({{"Engine", engine() == Engine::SQLite ? "SQLite" : "PostgreSQL"}, {"Server Name", s.host}, {"Port", QString::number(s.port)},
                       {"Database", s.database}, {"User ID", s.user}, {"Security Info", "True"},
                       {"Password", EncipherPassword("秘密 pass")}, {"ConnectTimeOut", "5"}});
    TrmtDM fresh;
    fresh.DataModuleCreate();
    EXPECT_TRUE(bconnected);  // the test server trusts loopback, so any password connects
    EXPECT_TRUE(fresh.ADOCon.settings().usePassword);
    EXPECT_EQ(fresh.ADOCon.settings().password, "秘密 pass");
}

// Each failure says what failed: the file and key of a time-out that is no
// integer; the server's words in the log; the database file refused.
TEST_P(DataModuleTest, StartFailures) {
    const QString settings = GetAppSubDir("log") + "adolinksetting.ini";
    // A time-out that is no integer makes DataModuleCreate throw std::invalid_argument, and the
    // message must name the file, the key and the quoted value.
    writeLinkSettings({{"Engine", "PostgreSQL"}, {"Server Name", "127.0.0.1"}, {"Port", "1"}, {"ConnectTimeOut", "五"}});
    TrmtDM fresh;
    bconnected = true;
    try {
        fresh.DataModuleCreate();
        ADD_FAILURE() << "no integer time-out";
    } catch (const std::invalid_argument &e) {
        const QString text = QString::fromUtf8(e.what());
        for (const QString &named : {settings, QString("ConnectTimeOut"), QStringLiteral("“五”")})
            EXPECT_TRUE(text.contains(named)) << text.toStdString();
    }
    // With a valid time-out the connection to port 1 fails; the notice points to the program log,
    // and the log holds the detailed reason.
    writeLinkSettings({{"ConnectTimeOut", "2"}});
    bconnected = true;
    fresh.DataModuleCreate();
    EXPECT_FALSE(bconnected);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text,
              QStringLiteral("连接数据库时出错！！！\n详细原因已记入日志文件 %1").arg(programLogFile()));
    QFile log(programLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("连接数据库时出错："))) << "logged";

    // A FIFO in place of the master database file makes the SQLite open fail, and the notice must
    // name that path; the recorded messages are cleared first, so only this attempt is counted.
    const QString master = GetAppSubDir("Database") + "master.sqlite";
    QFile::remove(master);
    ASSERT_EQ(::mkfifo(QFile::encodeName(master).constData(), 0600), 0);
    writeLinkSettings({{"Engine", "SQLite"}});
    messages->shown.clear();
    fresh.DataModuleCreate();
    EXPECT_FALSE(bconnected);
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(messages->shown[0].text.startsWith(QStringLiteral("连接数据库时出错！！！\n")));
    EXPECT_TRUE(messages->shown[0].text.contains(master)) << messages->shown[0].text.toStdString();
}

TEST(LinkSettings, OnlyTheExactFalseDropsThePassword) {
    LinkSettings link;
    link.connectTimeOut = "15";
    link.userId = "sa";
    // Lower-case "false", empty and "True" all keep the password; only the exact "False" drops it
    // and empties it.
    for (const char *value : {"false", "", "True"}) {
        link.securityInfo = value;
        EXPECT_TRUE(connectionSettings(link, "pw", "/db").usePassword) << value;
    }
    link.securityInfo = "False";
    const ConnectionSettings c = connectionSettings(link, "pw", "/db");
    EXPECT_FALSE(c.usePassword);
    EXPECT_TRUE(c.password.isEmpty());
}

// Inside a transaction the failure is shown once the transaction has ended,
// so no lock is held while the user reads it.
TEST_P(DataModuleTest, ExecsqlIsSilentOutsideAndLoudInsideATransaction) {
    // Outside a transaction a failing statement only returns false, and no message is shown.
    EXPECT_TRUE(dm->execsql("CREATE TABLE t (fid integer primary key)"));
    EXPECT_TRUE(dm->execsql("INSERT INTO t VALUES (1)"));
    EXPECT_FALSE(dm->execsql("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_FALSE(dm->IntransAction());

    dm->BeginTrans();
    EXPECT_TRUE(dm->execsql("INSERT INTO t VALUES (2)"));
    EXPECT_FALSE(dm->execsql("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_TRUE(dm->IntransAction());
    EXPECT_TRUE(dm->execsql("INSERT INTO t VALUES (3)"));  // the transaction is still usable
    // The failure held since the duplicate insert is shown once at commit; the table then holds 1,
    // 2 and 3, so the failed insert did not undo the rest.
    dm->CommitTrans();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, "数据数据出错：INSERT INTO t VALUES (1)");
    EXPECT_EQ(dm->getrecordcount("select * from t"), 3);
}

TEST_P(DataModuleTest, SwitchesDatabases) {
    // An empty name selects master, names are folded to lower case, and both a bracketed name and
    // a missing database throw DbError.
    EXPECT_TRUE(dm->OpenindicatinnDB(""));
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "master");
    EXPECT_TRUE(dm->OpenindicatinnDB("ACC_TEST"));
    EXPECT_EQ(dm->ADOCon.currentDatabase(), "acc_test");
    EXPECT_THROW(dm->OpenindicatinnDB("acc]test"), DbError);
    EXPECT_THROW(dm->OpenindicatinnDB("missing"), DbError);
}

TEST_P(DataModuleTest, ExistenceTests) {
    EXPECT_TRUE(dm->execsql("CREATE TABLE h (dptid integer, mid integer)"));
    EXPECT_TRUE(dm->execsql("INSERT INTO h VALUES (3, 7)"));
    // The two-column form pairs the values with the columns in the order given, so swapping them
    // finds nothing; an unknown table throws EAbort.
    EXPECT_EQ(dm->existsrow("h", "mid", 7), 1);
    EXPECT_EQ(dm->existsrow("h", "mid", 8), 0);
    EXPECT_EQ(dm->existsrowtwo("h", "dptid", "mid", 3, 7), 1);
    EXPECT_EQ(dm->existsrowtwo("h", "dptid", "mid", 7, 3), 0);
    EXPECT_THROW(dm->existsrow("nosuch", "mid", 1), EAbort);
}

TEST(Base_C, UniqueNamesAndReplaceall) {
    // Each name is a C followed by five groups of upper-case hex digits joined by underscores, and
    // two calls give different names.
    const QString name = getuniquecomponentname();
    EXPECT_TRUE(QRegularExpression("^C[0-9A-F]{8}_[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]{4}_[0-9A-F]{12}$").match(name).hasMatch())
        << name.toStdString();
    EXPECT_NE(name, getuniquecomponentname());
    // Matches are replaced from left to right without overlap, so "aaa" becomes "ba", and an empty
    // pattern leaves the text unchanged.
    EXPECT_EQ(replaceall("a-b--c", "-", "_"), "a_b__c");
    EXPECT_EQ(replaceall("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceall("abc", "", "x"), "abc");
}
