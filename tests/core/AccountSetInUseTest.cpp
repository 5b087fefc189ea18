// An account set that another program instance is logged into is neither
// restored over nor deleted under it; the instance's own login gives way to
// its own restore; the waits of a restore or a deletion end in a time-out
// said in the clerk's words.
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
        for (const char *name : {"acc_test", "acc_two"}) {
            if (!c.databaseExists(name)) createAccountSet(c, name);
            runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('工地', ?, '')", {name});
            c.switchDatabase(name);
            runsql(c, "UPDATE userpw SET password = ?, isadmin = 1 WHERE uname = 'admin'", {HashUserPassword("pw")});
            c.switchDatabase("");
        }
        backup_ = GetAppSubDir("backdata") + "b1";
        writeBackup(c, "acc_test", backup_);
        // What a restore of the backup takes away again.
        for (const char *name : {"acc_test", "acc_two"}) {
            c.switchDatabase(name);
            runsql(c, "INSERT INTO userpw (uname, password, isadmin) VALUES ('marker', '!', 0)");
        }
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

// The server's holds: SQLite holds the file of the current database instead.
class AccountSetHoldTest : public AccountSetInUseTest {};
INSTANTIATE_TEST_SUITE_P(Server, AccountSetHoldTest, ::testing::Values(Engine::PostgreSQL), engineName);

TEST_P(AccountSetHoldTest, ALoginHoldsItsSetUntilAnotherLoginOrTheEndAndIsRefusedWhileARestoreHoldsIt) {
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
    dm->releaseaccountset();
    EXPECT_TRUE(aloneByOther("acc_two"));
    // A session opened anew holds what the lost one held.
    dm->holdaccountset("acc_two");
    dm->loginended("acc_two", true);
    const QString pid = dm->ADOCon.dialect().sessionTag(dm->ADOCon);
    other.select("SELECT pg_terminate_backend(?)", {pid.toLongLong()});
    EXPECT_EQ(dm->ADOCon.select("SELECT count(*) AS n FROM master.materialdblist").value(0, "n").toInt(), 2);
    EXPECT_NE(dm->ADOCon.dialect().sessionTag(dm->ADOCon), pid);
    EXPECT_FALSE(aloneByOther("acc_two"));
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
