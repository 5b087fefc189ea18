// An account set that another program instance is logged into is neither
// restored over nor deleted under it, whatever that instance does meanwhile;
// the instance's own login gives way to its own restore; the waits of a
// restore or a deletion end in a time-out said in the clerk's words.
#include "AccountSet.h"
#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "DataProcess.h"
#include "DmTest.h"
#include "MasterList.h"
#include "PasswordHash.h"
#include "ProgramLog.h"
#include "SetInUse.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

namespace {
const QString kInUse = QStringLiteral("帐套正被其他用户使用，请在他们退出后再试！");
const QString kBeingReplaced = QStringLiteral("帐套正在被还原或删除，请稍后再试！");

class AccountSetInUseTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        Connection &c = dm->ADOCon;
        ensureMasterList(c);
        for (const char *name : {"acc_test", "acc_two"}) listedSet(name);
        backup_ = GetAppSubDir("backdata") + "b1";
        writeBackup(c, "acc_test", backup_);
        // What a restore of the backup takes away again.
        for (const char *name : {"acc_test", "acc_two"}) {
            c.switchDatabase(name);
            runsql(c, "INSERT INTO userpw (uname, password, isadmin) VALUES ('marker', '!', 0)");
        }
        c.switchDatabase("");
    }

    // A listed account set whose manager admin has the password "pw".
    void listedSet(const QString &name) {
        Connection &c = dm->ADOCon;
        if (!c.databaseExists(name)) createAccountSet(c, name);
        runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('工地', ?, '')", {name});
        c.switchDatabase(name);
        runsql(c, "UPDATE userpw SET password = ?, isadmin = 1 WHERE uname = 'admin'", {HashUserPassword("pw")});
        c.switchDatabase("");
    }

    // A program instance of its own, logged into dbname until it is let go.
    std::unique_ptr<QProcess> loggedInPeer(const QString &dbname) {
        auto peer = std::make_unique<QProcess>();
        peer->setProcessEnvironment(workerEnvironment(database->settings()));
        peer->start(VELLUMARK_LOGIN_PEER, workerArguments(database->settings()) << dbname);
        while (!peer->canReadLine() && peer->waitForReadyRead(30000)) {
        }
        EXPECT_EQ(peer->readLine().trimmed(), "logged in") << peer->readAllStandardError().toStdString();
        return peer;
    }
    // Has the peer do a line of work (LoginPeer.cpp); gives its answer.
    static QString ask(QProcess &peer, const QString &work) {
        peer.write((work + "\n").toUtf8());
        while (!peer.canReadLine() && peer.waitForReadyRead(60000)) {
        }
        return QString::fromUtf8(peer.readLine()).trimmed();
    }
    static void letGo(QProcess &peer) {
        peer.closeWriteChannel();
        ASSERT_TRUE(peer.waitForFinished(30000));
        EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    }

    bool marked(Connection &c, const QString &dbname) {
        const QString previous = c.currentDatabase();
        c.switchDatabase(dbname);
        const bool found = c.select("SELECT 1 FROM userpw WHERE uname = 'marker'").rowCount() > 0;
        c.switchDatabase(previous);
        return found;
    }
    void drop(Connection &c, const QString &dbname) { dropAccountSet(c, dbname, "", "admin", "pw"); }
    // The refusal's words, or "" when it went through.
    template <class Work> static QString refusal(Work work) {
        try {
            withoutEngineText(work);
            return QString();
        } catch (const DbError &e) {
            return e.message();
        }
    }

    QString backup_;
};
VELLUMARK_ON_ENGINES(AccountSetInUseTest);

TEST_P(AccountSetInUseTest, ARestoreOrDeleteIsRefusedWhileAnotherInstanceIsLoggedInAndGoesThroughOnceItLeaves) {
    Connection &c = dm->ADOCon;
    auto peer = loggedInPeer("acc_test");
    EXPECT_EQ(refusal([&] { restoreAccountSetOver(c, backup_, "acc_test"); }), kInUse);
    EXPECT_EQ(refusal([&] { drop(c, "acc_test"); }), kInUse);
    EXPECT_TRUE(marked(c, "acc_test"));
    EXPECT_EQ(c.select("SELECT 1 FROM master.materialdblist WHERE dbname = 'acc_test'").rowCount(), 1);
    // Another set is no business of that instance's.
    EXPECT_EQ(refusal([&] { drop(c, "acc_two"); }), "");
    letGo(*peer);

    EXPECT_EQ(refusal([&] { restoreAccountSetOver(c, backup_, "acc_test"); }), "");
    EXPECT_FALSE(marked(c, "acc_test"));
    EXPECT_EQ(refusal([&] { drop(c, "acc_test"); }), "");
    EXPECT_FALSE(c.databaseExists("acc_test"));
}

// Whatever the instance does with master or another set current meanwhile,
// its login keeps its set held.
TEST_P(AccountSetInUseTest, AnInstanceKeepsItsSetHeldWhileItMakesBacksUpRestoresTriesOrDeletesAnother) {
    Connection &c = dm->ADOCon;
    auto peer = loggedInPeer("acc_test");
    const QString work[] = {QStringLiteral("new acc_new ") + VELLUMARK_TEMPLATE_BACKUP,
                            "backup acc_two " + GetAppSubDir("backdata") + "two",
                            "restore acc_two " + backup_,
                            "trylogin acc_two",
                            "drop acc_two"};
    for (const QString &w : work) {
        SCOPED_TRACE(w.toStdString());
        EXPECT_EQ(ask(*peer, w), "done");
        EXPECT_EQ(refusal([&] { restoreAccountSetOver(c, backup_, "acc_test"); }), kInUse);
        EXPECT_EQ(refusal([&] { drop(c, "acc_test"); }), kInUse);
    }
    EXPECT_TRUE(marked(c, "acc_test"));
    EXPECT_FALSE(c.databaseExists("acc_two"));
    EXPECT_TRUE(c.databaseExists("acc_new"));
    letGo(*peer);
    EXPECT_EQ(refusal([&] { drop(c, "acc_test"); }), "");
}

// Names whose 32-bit hashes were one (as these two were) keep each other from
// nothing: each set is held by its own name.
TEST_P(AccountSetInUseTest, ASetInUseKeepsFromBeingReplacedOnlyItself) {
    Connection &c = dm->ADOCon;
    for (const char *name : {"set73946", "set960020"}) listedSet(name);
    auto peer = loggedInPeer("set73946");
    EXPECT_EQ(refusal([&] { restoreAccountSetOver(c, backup_, "set960020"); }), "");
    EXPECT_EQ(refusal([&] { drop(c, "set960020"); }), "");
    EXPECT_EQ(refusal([&] { drop(c, "set73946"); }), kInUse);
    letGo(*peer);
    EXPECT_EQ(refusal([&] { drop(c, "set73946"); }), "");
}

TEST_P(AccountSetInUseTest, TheOwnLoginGivesWayToItsOwnRestoreAndHoldsTheSetAgainAfterIt) {
    Connection &c = dm->ADOCon;
    QFile broken(GetAppSubDir("backdata") + "broken");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no backup");
    broken.close();
    dm->OpenindicatinnDB("acc_test");
    dm->holdaccountset("acc_test");
    dm->loginended("acc_test", true);
    Connection other;
    other.open(database->settings());
    const struct {
        QString file;
        bool restores;
    } cases[] = {{broken.fileName(), false}, {backup_, true}};
    for (const auto &k : cases) {
        const QString why = refusal([&] { restoreAccountSetOver(c, k.file, "acc_test"); });
        EXPECT_EQ(why.isEmpty(), k.restores) << why.toStdString();
        EXPECT_NE(why, kInUse);
        EXPECT_EQ(c.currentDatabase(), "acc_test");
        EXPECT_EQ(marked(c, "acc_test"), !k.restores);
        // Held again by the login: another instance's deletion is refused.
        EXPECT_EQ(refusal([&] { drop(other, "acc_test"); }), kInUse) << k.file.toStdString();
    }
    dm->releaseaccountset();
    dm->OpenindicatinnDB("");
    EXPECT_EQ(refusal([&] { drop(other, "acc_test"); }), "");
}

TEST_P(AccountSetInUseTest, ALoginHoldsItsSetUntilAnotherLoginOrTheEndAndIsRefusedWhileARestoreHoldsIt) {
    Connection other;
    other.open(database->settings());
    const auto aloneByOther = [&](const QString &dbname) {
        try {
            other.dialect().holdAlone(other, dbname);
        } catch (const SetInUse &) {
            return false;
        }
        other.dialect().releaseAlone(other, dbname);
        return true;
    };

    other.dialect().holdAlone(other, "acc_test");
    EXPECT_EQ(refusal([&] { dm->holdaccountset("acc_test"); }), kBeingReplaced);
    other.dialect().releaseAlone(other, "acc_test");

    dm->holdaccountset("acc_test");
    dm->loginended("acc_test", true);
    EXPECT_FALSE(aloneByOther("acc_test"));
    // A failed login to another set leaves the login's as it was.
    dm->holdaccountset("acc_two");
    dm->loginended("acc_two", false);
    EXPECT_FALSE(aloneByOther("acc_test"));
    EXPECT_TRUE(aloneByOther("acc_two"));
    // A login to another set gives up the previous one's.
    dm->holdaccountset("ACC_TWO");
    dm->loginended("ACC_TWO", true);
    EXPECT_TRUE(aloneByOther("acc_test"));
    EXPECT_FALSE(aloneByOther("acc_two"));
    // Whichever database the connection has current.
    dm->OpenindicatinnDB("acc_two");
    dm->OpenindicatinnDB("");
    EXPECT_FALSE(aloneByOther("acc_two"));
    dm->releaseaccountset();
    EXPECT_TRUE(aloneByOther("acc_two"));
}

// The server's sessions, which a server can lose.
class AccountSetHoldTest : public AccountSetInUseTest {};
INSTANTIATE_TEST_SUITE_P(Server, AccountSetHoldTest, ::testing::Values(Engine::PostgreSQL), engineName);

TEST_P(AccountSetHoldTest, ASessionOpenedAnewHoldsWhatTheLostOneHeld) {
    Connection other;
    other.open(database->settings());
    dm->holdaccountset("acc_two");
    dm->loginended("acc_two", true);
    const QString pid = dm->ADOCon.dialect().sessionTag(dm->ADOCon);
    other.select("SELECT pg_terminate_backend(?)", {pid.toLongLong()});
    EXPECT_EQ(dm->ADOCon.select("SELECT count(*) AS n FROM master.materialdblist").value(0, "n").toInt(), 2);
    EXPECT_NE(dm->ADOCon.dialect().sessionTag(dm->ADOCon), pid);
    EXPECT_THROW(other.dialect().holdAlone(other, "acc_two"), SetInUse);
    dm->releaseaccountset();
}

// A login whose session the server dropped takes its hold back only on the
// set it logged into: one that a second instance restored, or another
// connection deleted, meanwhile ends the login with a box, and the login's
// next write reaches neither the set there now nor anything else. A new login
// works in it again.
TEST_P(AccountSetHoldTest, ALostSessionWhoseSetWasReplacedMeanwhileEndsTheLogin) {
    Connection other;
    other.open(database->settings());
    const struct {
        const char *dbname;
        bool restored;  // else deleted
    } cases[] = {{"acc_test", true}, {"acc_two", false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.dbname);
        accdbname = k.dbname;
        isloggedin = bmanager = true;
        dm->OpenindicatinnDB(accdbname);
        dm->holdaccountset(accdbname);
        dm->loginended(accdbname, true);
        const QString pid = dm->ADOCon.dialect().sessionTag(dm->ADOCon);
        ASSERT_TRUE(other.select("SELECT pg_terminate_backend(?, 5000) AS t", {pid.toLongLong()}).value(0, "t").toBool());
        if (k.restored) {
            QProcess peer;
            peer.setProcessEnvironment(workerEnvironment(database->settings()));
            peer.start(VELLUMARK_LOGIN_PEER, workerArguments(database->settings()) << accdbname << "restore" << backup_);
            ASSERT_TRUE(peer.waitForFinished(30000));
            ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
            EXPECT_EQ(peer.readAllStandardOutput().trimmed(), "restored");
        } else {
            EXPECT_EQ(refusal([&] { drop(other, k.dbname); }), "");
        }
        messages->shown.clear();
        bool written = false;
        try {
            written = dm->execsql("INSERT INTO userpw (uname, password, isadmin) VALUES ('old login', '!', 1)");
        } catch (const DbError &) {
        }
        EXPECT_FALSE(written);
        EXPECT_FALSE(isloggedin);
        EXPECT_FALSE(bmanager);
        for (int i = 0; i < 100 && messages->shown.isEmpty(); ++i) QCoreApplication::processEvents();
        const QString box = SetReplaced(k.dbname).message();
        EXPECT_EQ(std::count_if(messages->shown.begin(), messages->shown.end(), [&](const auto &m) { return m.text == box; }), 1);
        EXPECT_EQ(refusal([&] { dm->OpenindicatinnDB(accdbname); }), box);
        if (k.restored) {
            EXPECT_FALSE(marked(other, k.dbname));
            other.switchDatabase(k.dbname);
            EXPECT_EQ(other.select("SELECT 1 FROM userpw WHERE uname = 'old login'").rowCount(), 0);
            other.switchDatabase("");
            // A new login into the restored set.
            dm->holdaccountset(accdbname);
            dm->loginended(accdbname, true);
            dm->OpenindicatinnDB(accdbname);
            EXPECT_EQ(dm->ADOCon.select("SELECT 1 FROM userpw WHERE uname = 'admin'").rowCount(), 1);
        }
    }
    dm->releaseaccountset();
    accdbname.clear();
}

TEST_P(AccountSetHoldTest, AStatementOfARestoreOrDeleteThatWaitsForAnotherConnectionTimesOutInTheClerksWords) {
    Connection &c = dm->ADOCon;
    // Not logged in, but reading the set in a transaction of its own.
    Connection reader;
    reader.open(database->settings());
    reader.switchDatabase("acc_test");
    reader.beginReadSnapshot();
    reader.select("SELECT count(*) FROM userpw");
    const QString timedOut = QStringLiteral("帐套的数据正被其他用户的操作占用，等待超时，这项操作没有完成");
    EXPECT_TRUE(refusal([&] { restoreAccountSetOver(c, backup_, "acc_test"); }).startsWith(timedOut));
    EXPECT_TRUE(refusal([&] { drop(c, "acc_test"); }).startsWith(timedOut));
    reader.rollback();
    EXPECT_TRUE(marked(c, "acc_test"));
    EXPECT_EQ(c.select("SELECT 1 FROM master.materialdblist WHERE dbname = 'acc_test'").rowCount(), 1);
    EXPECT_EQ(c.select("SELECT 1 FROM pg_namespace WHERE nspname LIKE 'restore\\_%'").rowCount(), 0);
    QFile log(programLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("(55P03)"), 2);
}
}
