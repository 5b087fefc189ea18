#include "AccountSet.h"
#include "DbError.h"
#include "DmTest.h"
#include "References.h"
#include "ReplyDropper.h"
#include "frmconst.h"

#include <QSqlDatabase>
#include <functional>
#include <QSqlQuery>

class DataModuleFaults : public DmTest {};
VELLUMARK_ON_ENGINES(DataModuleFaults);

TEST_P(DataModuleFaults, ASecondModuleWorksOnItsOwnConnection) {
    FreshDatabase otherDatabase(engine(), folder->path() + "other/");
    TrmtDM other;
    other.ADOCon.open(otherDatabase.settings());
    createAccountSet(other.ADOCon, "acc_test");
    ASSERT_TRUE(other.execsql("insert into dptlist (dptname) values ('其他')"));
    dm->OpenindicatinnDB(accdbname);
    EXPECT_EQ(other.getrecordcount("select * from dptlist where dptname='其他'"), 1);
    EXPECT_EQ(dm->getrecordcount("select * from dptlist where dptname='其他'"), 0);
    EXPECT_EQ(other.GetLargeData("select dptname from dptlist", 0).rowCount(), 1);
}

TEST_P(DataModuleFaults, AFailedStatementInATransactionIsShownAfterItEndsWithItsReason) {
    bool openWhenShown = true;
    messages->onShow = [&](const MessageRecorder::Shown &) { openWhenShown = dm->IntransAction(); };
    dm->OpenindicatinnDB(accdbname);
    dm->BeginTrans();
    EXPECT_FALSE(dm->execsql("insert into nosuchtable (a) values (1)"));
    EXPECT_TRUE(messages->shown.isEmpty());
    EXPECT_FALSE(dm->lastError().isEmpty());
    dm->RollbackTrans();
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].text, "数据数据出错：insert into nosuchtable (a) values (1)");
    EXPECT_FALSE(openWhenShown);
    // Outside a transaction a failure stays silent and keeps its reason.
    EXPECT_FALSE(dm->execsql("update nosuchtable set a=1"));
    EXPECT_TRUE(dm->lastError().contains("nosuchtable", Qt::CaseInsensitive)) << dm->lastError().toStdString();
    EXPECT_EQ(messages->shown.size(), 1);
}

// A text holding a NUL, which PostgreSQL's texts cannot hold, is refused
// before it reaches the engine, with the place of the value, on both engines.
TEST_P(DataModuleFaults, WritesRefuseATextWithANulAndStoreNothing) {
    const QString nul = QString("钢") + QChar(0) + "管";
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,1,'07','m7')"));
    ASSERT_TRUE(dm->execsql("insert into mrplist (mid,bnum,qty) values (7,'R1','5')"));
    const qlonglong lot = dm->GetLargeData("select fid from mrplist", 0).value(0, "fid").toLongLong();
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    const struct {
        std::function<bool()> write;
        QString why, stored;
    } cases[] = {
        {[&] { return dm->addnewmtrlist(9, 2, "02", nul, "", "根", ""); }, "第4个值含有空字符，数据库不能保存！",
         "select * from mtrlist where fid=9"},
        {[&] { return dm->updatepricelist(lot, nul, day, Decimal(), Decimal(), Decimal(), "0", ""); },
         "第1个值含有空字符，数据库不能保存！", "select * from mrplist where bnum<>'R1'"},
        {[&] { return dm->updatepricelist(lot, "R2", day, Decimal(), Decimal(), Decimal(), "0", nul); },
         "第7个值含有空字符，数据库不能保存！", "select * from mrplist where bnum<>'R1'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        EXPECT_FALSE(c.write());
        EXPECT_EQ(dm->lastError(), c.why);
        EXPECT_EQ(dm->getrecordcount(c.stored), 0);
    }
}

TEST_P(DataModuleFaults, ACycleInTheCategoryTreeEndsTheSubtreeSums) {
    const char *insert = "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values ";
    // A tree an earlier version damaged: the engine keeps its references no more.
    dm->OpenindicatinnDB(accdbname);
    dropReferenceChecks(dm->ADOCon);
    ASSERT_TRUE(dm->execsql(QString(insert) + "(11,12,'01',1,1,'a',0,0)"));
    ASSERT_TRUE(dm->execsql(QString(insert) + "(12,11,'0101',2,0,'b',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,12,'M7','m')"));
    ASSERT_TRUE(dm->execsql("insert into msrglist (mid,qty,cost) values (7,'2','6')"));
    curpid = 1;
    Decimal num, cost;
    dm->GetTypeendnumcost(num, cost, "01", 1);
    EXPECT_EQ(num, *Decimal::parse("2"));
    EXPECT_EQ(cost, *Decimal::parse("6"));
}

// A restarted server (here: the server ending the session) is connected to
// again at the next operation. Only the server engine has a session to lose.
class ServerConnectionFaults : public DmTest {};
INSTANTIATE_TEST_SUITE_P(Engines, ServerConnectionFaults, ::testing::Values(Engine::PostgreSQL), engineName);

TEST_P(ServerConnectionFaults, ALostServerConnectionIsOpenedAgain) {
    dm->OpenindicatinnDB(accdbname);
    const qlonglong backend = dm->ADOCon.select("select pg_backend_pid()").rows[0].values[0].toLongLong();
    {
        Connection killer;
        killer.open(database->settings());
        killer.select("select pg_terminate_backend(" + QString::number(backend) + ")");
    }
    EXPECT_EQ(dm->getrecordcount("select * from systemset"), 6);
    ASSERT_TRUE(dm->execsql("insert into dptlist (dptname) values ('again')"));
    const qlonglong again = dm->ADOCon.select("select pg_backend_pid()").rows[0].values[0].toLongLong();
    EXPECT_NE(again, backend);
    // A transaction begun on a lost connection opens it again too.
    {
        Connection killer;
        killer.open(database->settings());
        killer.select("select pg_terminate_backend(" + QString::number(again) + ")");
    }
    EXPECT_TRUE(dm->runInTransaction([&] { return dm->execsql("insert into dptlist (dptname) values ('twice')"); }));
    EXPECT_EQ(dm->getrecordcount("select * from dptlist"), 2);
}

// A write whose reply is lost after the server committed it (the relay
// throws the reply away) is never run again: it is stored once, and the
// program says that the connection was lost during the write.
TEST_P(ServerConnectionFaults, AWriteWhoseReplyWasLostIsStoredOnceAndSaysSo) {
    ReplyDropper relay(database->settings().host, database->settings().port);
    const ConnectionSettings via = relay.via(database->settings());
    const auto stored = [&](const char *name) {
        dm->OpenindicatinnDB(accdbname);
        return dm->getrecordcount(QString("select * from dptlist where dptname='%1'").arg(name));
    };

    // A statement outside a transaction.
    Connection station;
    station.open(via);
    station.switchDatabase(accdbname);
    relay.dropReplyTo("'lost once'");
    EXPECT_THROW((void)station.exec("insert into dptlist (dptname) values ('lost once')"), LostWrite);
    ASSERT_TRUE(relay.dropped());
    EXPECT_EQ(stored("lost once"), 1);
    // The next write runs on a new session.
    EXPECT_EQ(station.exec("insert into dptlist (dptname) values ('next')"), 1);

    // The data module's own transaction, whose commit lost its reply.
    TrmtDM module;
    module.ADOCon.open(via);
    relay.dropReplyTo(QByteArray("COMMIT", 7));  // the statement's text and its end, not READ COMMITTED
    EXPECT_FALSE(module.execsql("insert into dptlist (dptname) values ('at commit')"));
    EXPECT_TRUE(module.writelost());
    EXPECT_TRUE(module.lastError().contains("核对已存的数据")) << module.lastError().toStdString();
    EXPECT_EQ(stored("at commit"), 1);
    EXPECT_TRUE(module.execsql("insert into dptlist (dptname) values ('after')"));
    EXPECT_FALSE(module.writelost());
    EXPECT_EQ(stored("after"), 1);
}

// Statements forgotten while a transaction had failed leave the server's
// session once it is rolled back.
TEST_P(ServerConnectionFaults, StatementsForgottenInAFailedTransactionLeaveTheSession) {
    const auto prepared = [&] {
        return con->select("select count(*) as n from pg_prepared_statements").value(0, "n").toInt();
    };
    runsql(*con, "create table kept (a integer)");
    con->beginTransaction();
    con->setStatementSavepoints(false);
    runsql(*con, "insert into kept values (?)", {1});
    EXPECT_THROW((void)con->exec("insert into nosuchtable values (1)"), DbError);
    EXPECT_THROW((void)con->exec("create table other (a integer)"), DbError);  // forgets what was prepared
    con->rollback();
    con->setStatementSavepoints(true);
    EXPECT_EQ(prepared(), 0);
    EXPECT_EQ(con->exec("insert into kept values (?)", {2}), 1);
    EXPECT_EQ(prepared(), 1);
}
