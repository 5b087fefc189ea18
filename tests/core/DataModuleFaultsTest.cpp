#include "AccountSet.h"
#include "DbError.h"
#include "DmTest.h"
#include "frmconst.h"

#include <QSqlDatabase>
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

TEST_P(DataModuleFaults, ACycleInTheCategoryTreeEndsTheSubtreeSums) {
    const char *insert = "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values ";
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
