/*
 * Checks the data module's named counters, its pool of bill-code slots and its single-value
 * lookups, on each engine that VELLUMARK_ON_ENGINES lists. GetnewID advances a counter and returns
 * the new value, and GetID only reads it. A pool is made of columns named by
 * createnewbilltypelist, each column gets a line of slots from Addnewcodeidline, getbillcodeid
 * takes the lowest free slot, and ESCbillcodeid gives a slot back. The two-process test starts
 * CounterWorker twice on one account set and collects what each process printed, so any value
 * drawn twice shows up as a duplicate.
 */
#include "DbError.h"
#include "DmTest.h"
#include "EAbort.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QProcess>
#include <QSet>

class CountersTest : public DmTest {};
VELLUMARK_ON_ENGINES(CountersTest);

TEST_P(CountersTest, NewSetDrawsTwoAndCountersIgnoreCase) {
    // A new account set starts its counters at 1, so the first draw returns 2; the name is matched
    // without regard to case and to surrounding spaces, and an unknown name reads 0 but throws
    // when drawn.
    EXPECT_EQ(dm->GetnewID("iid"), 2);
    EXPECT_EQ(dm->GetID("IID"), 2);
    EXPECT_EQ(dm->GetID(" PID "), 1);
    EXPECT_EQ(dm->GetID("nosuch"), 0);
    EXPECT_THROW(dm->GetnewID("nosuch"), DbError);
    EXPECT_EQ(dm->getnewcfid(), "002");
    // The draw joins the open transaction, so the rollback takes it back and MID reads 1 again.
    dm->BeginTrans();  // joins the caller's transaction
    EXPECT_EQ(dm->GetnewID("MID"), 2);
    dm->RollbackTrans();
    EXPECT_EQ(dm->GetID("mid"), 1);
}

TEST_P(CountersTest, PoolHandsOutTheLowestFreeSlot) {
    EXPECT_TRUE(dm->deletebilltypelist());  // no pool yet
    // An empty list, names equal without regard to case, and a name with a bracket are each
    // refused.
    EXPECT_FALSE(dm->createnewbilltypelist({}));
    EXPECT_FALSE(dm->createnewbilltypelist({"r1", "R1"}));  // not unique without regard to case
    EXPECT_FALSE(dm->createnewbilltypelist({"r1]"}));
    ASSERT_TRUE(dm->createnewbilltypelist({"r1", "r2"}));
    // A fresh column has no line of slots yet, so it returns 0 until Addnewcodeidline adds one.
    EXPECT_EQ(dm->getbillcodeid("imr1"), 0);
    ASSERT_TRUE(dm->Addnewcodeidline("imr1"));
    // One line holds slots 1 to 49, handed out in order, after which the column returns 0 again.
    for (int i = 1; i <= 49; ++i) ASSERT_EQ(dm->getbillcodeid("imr1"), i);
    EXPECT_EQ(dm->getbillcodeid("imr1"), 0);
    EXPECT_EQ(dm->getbillcodeid("exr1"), 1);  // the other columns stay free
    ASSERT_TRUE(dm->Addnewcodeidline("IMR1"));
    // A second line continues the numbering at 50.
    EXPECT_EQ(dm->getbillcodeid("imr1"), 50);
    // Slots given back are handed out again lowest first, 3 before 7, ahead of any new slot.
    EXPECT_TRUE(dm->ESCbillcodeid(7, "imr1"));
    EXPECT_TRUE(dm->ESCbillcodeid(3, "imr1"));
    EXPECT_EQ(dm->getbillcodeid("imr1"), 3);
    EXPECT_EQ(dm->getbillcodeid("imr1"), 7);
    // A give-back with no column returns true and frees nothing, so the next slot is 51.
    EXPECT_TRUE(dm->ESCbillcodeid(5, ""));
    EXPECT_EQ(dm->getbillcodeid("imr1"), 51);
    // A column name that is not a plain name throws DbError, while a well-formed name with no such
    // column throws EAbort.
    EXPECT_THROW(dm->getbillcodeid("imr1; drop table ibmaster"), DbError);
    EXPECT_THROW(dm->getbillcodeid("imnone"), EAbort);

    ASSERT_TRUE(dm->rebuildbilltypelist({"r3"}));
    EXPECT_EQ(dm->getbillcodeid("imr3"), 0);
    EXPECT_FALSE(dm->rebuildbilltypelist({}));  // a failed rebuild keeps the pool
    ASSERT_TRUE(dm->Addnewcodeidline("imr3"));
    EXPECT_EQ(dm->getbillcodeid("imr3"), 1);
}

TEST_P(CountersTest, BillTypeStartNumbers) {
    EXPECT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('甲','A1',100,200)"));
    // The code is matched without regard to case; false reads ibnum (100), true reads ebnum (200),
    // and an unknown code gives 0.
    EXPECT_EQ(dm->getbillcodebnum("a1", false), 100);
    EXPECT_EQ(dm->getbillcodebnum("A1", true), 200);
    EXPECT_EQ(dm->getbillcodebnum("O'X", true), 0);
}

TEST_P(CountersTest, TwoProcessesNeverDrawTheSameValue) {
    ASSERT_TRUE(dm->createnewbilltypelist({"r1"}));
    const int draws = 25;
    QList<QProcess *> workers;
    for (int w = 0; w < 2; ++w) {
        auto *p = new QProcess;
        p->setProcessEnvironment(workerEnvironment(database->settings()));
        p->start(VELLUMARK_COUNTER_WORKER, workerArguments(database->settings()) << QString::number(draws));
        workers << p;
    }
    QSet<qlonglong> ids, slotIds;
    int idCount = 0, slotCount = 0;
    for (QProcess *p : workers) {
        // Each worker gets up to two minutes, and its standard error is printed when it fails.
        ASSERT_TRUE(p->waitForFinished(120000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            if (line.startsWith("id ")) ids.insert(line.mid(3).toLongLong()), ++idCount;
            if (line.startsWith("slot ")) slotIds.insert(line.mid(5).toLongLong()), ++slotCount;
        }
        delete p;
    }
    // 25 draws in each of 2 processes give 50 lines of each kind, all distinct, and the counter,
    // which started at 1, ends at 51.
    EXPECT_EQ(idCount, 2 * draws);
    EXPECT_EQ(ids.size(), 2 * draws);
    EXPECT_EQ(slotCount, 2 * draws);
    EXPECT_EQ(slotIds.size(), 2 * draws);
    EXPECT_EQ(dm->GetID("iid"), 1 + 2 * draws);
}

class LookupsTest : public DmTest {};
VELLUMARK_ON_ENGINES(LookupsTest);

TEST_P(LookupsTest, SystemValuesAndLookups) {
    // Names are matched without regard to case, and an unknown name reads 0.
    EXPECT_EQ(dm->getsystemvalue("imbilltype"), 2);
    EXPECT_EQ(dm->getsystemvalue("SPRICEDOTS"), 2);
    EXPECT_EQ(dm->getsystemvalue("nosuch"), 0);
    EXPECT_TRUE(dm->setsystemid("monthid", 7));
    EXPECT_EQ(dm->getsystemvalue("monthid"), 7);
    EXPECT_FALSE(dm->setsystemid("nosuch", 7));  // no row is made, and that is said
    EXPECT_EQ(dm->lastError(), "帐套中没有系统参数“nosuch”，没有保存。");
    EXPECT_EQ(dm->getsystemvalue("nosuch"), 0);

    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0));
    EXPECT_TRUE(dm->setsysemcrtdate(start));
    EXPECT_EQ(dm->GetLargeData("select crtdate from currentpid", 1).value(0, "crtdate").toDateTime(), start);

    // With no currency rows the default rate is a zero Decimal; with two rows the first one
    // inserted (7.1234) is returned.
    EXPECT_EQ(dm->getdefaultbalance(), Decimal());
    EXPECT_TRUE(dm->execsql("insert into currencyset (cryname,tobalance,isbalance,visibled) values ('美元','7.1234',1,1)"));
    EXPECT_TRUE(dm->execsql("insert into currencyset (cryname,tobalance,isbalance,visibled) values ('欧元','8',1,1)"));
    EXPECT_EQ(dm->getdefaultbalance(), *Decimal::parse("7.1234"));

    EXPECT_EQ(dm->gettablevalue("currencyset", "fid", 1, "tobalance"), *Decimal::parse("7.1234"));
    // A key with no row gives a zero Decimal; the two-key form needs both fid=2 and isbalance=1 to
    // match.
    EXPECT_EQ(dm->gettablevalue("currencyset", "fid", 99, "tobalance"), Decimal());
    EXPECT_EQ(dm->gettablevaluetwo("currencyset", "fid", "isbalance", 2, 1, "tobalance"), Decimal(8));
    EXPECT_EQ(dm->getfieldvalue("currentpid", "periodid"), 1);
    EXPECT_TRUE(dm->exitfieldvalue("currencyset", "fid", 2));
    EXPECT_FALSE(dm->exitfieldvalue("currencyset", "fid", 3));
}
