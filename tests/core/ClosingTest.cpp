/*
 * Tests billbalance, the closing of a stock period. A closing records the ended period, moves
 * currentpid and curpid on, copies the stock into its opening columns and ledger rows, carries one
 * turnover line per department and material, and advances the bill month. A refused or failing
 * closing must leave every table, counter and global as it was. The fixture opens the database
 * with reference checks dropped, starts at period 1 and fixes the clock.
 */
#include "Clock.h"
#include "DmTest.h"
#include "References.h"
#include "frmconst.h"

namespace {
// kStart opens the period, kEnd is its closing date, and kNext starts the next period the day
// after.
const QDateTime kStart(QDate(2026, 11, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2026, 11, 30), QTime(0, 0));
const QDateTime kNext(QDate(2026, 12, 1), QTime(0, 0));
}

class ClosingTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        // Made-up stock rows of materials no list holds: no reference is checked.
        dm->OpenindicatinnDB(accdbname);
        dropReferenceChecks(dm->ADOCon);
        curpid = 1;
        // A fixed clock makes the date of the ledger rows predictable; TearDown passes an empty
        // QDateTime back.
        setClockNow(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    }
    void TearDown() override {
        setClockNow(QDateTime());
        DmTest::TearDown();
    }
    void exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
    qlonglong count(const QString &sql) { return dm->getrecordcount(sql); }
    DataPacket rows(const QString &sql) { return dm->GetLargeData(sql, 0); }
    // A closing with no bill type is refused, so each closing test writes one first.
    void billType() { exec("insert into billtype (typename,code,ibnum,ebnum) values ('入库','R1',1,1)"); }
};
VELLUMARK_ON_ENGINES(ClosingTest);

TEST_P(ClosingTest, WithoutStockWritesNoLedgerRows) {
    billType();
    ASSERT_TRUE(dm->billbalance(kStart, kEnd, kNext));
    // The closing moves the global curpid from 1 to 2.
    EXPECT_EQ(curpid, 2);
    EXPECT_EQ(count("select * from imexsrglist"), 0);
    const DataPacket period = rows("select pid,crtdate,enddate from periodlist");
    ASSERT_EQ(period.rowCount(), 1);
    EXPECT_EQ(period.value(0, "pid").toLongLong(), 1);
    EXPECT_EQ(period.value(0, "enddate").toDateTime(), kEnd);
    const DataPacket current = rows("select periodid,crtdate from currentpid");
    EXPECT_EQ(current.value(0, "periodid").toLongLong(), 2);
    EXPECT_EQ(current.value(0, "crtdate").toDateTime(), kNext);
    EXPECT_EQ(dm->getbillcodeid("imR1"), 0);  // a fresh, empty pool with the bill type's columns
}

TEST_P(ClosingTest, CarriesStockAndTurnoverHoldingsIntoTheNewPeriod) {
    billType();
    // Material 100 holds 12.5 at cost 250; material 101 holds a negative stock of -3 at cost -30.
    exec("insert into msrglist (mid,qty,cost,price) values (100,'12.5','250',20)");
    exec("insert into msrglist (mid,qty,cost,price) values (101,'-3','-30',10)");
    exec("insert into dptlist (dptname) values ('一队')");
    for (const char *line : {"(1,1,100,1,'2026-11-03 00:00:00','2','40','a')", "(2,1,100,1,'2026-11-09 00:00:00','3','60','b')",
                             "(3,1,101,7,'2026-11-09 00:00:00','1','5','c')"})
        exec(QString("insert into cyldetaillist (eid,pid,mid,dptid,crtdate,qty,cost,remark) values ") + line);
    // Department 7 has lines but no dptlist or predptlist row.
    exec("insert into predptlist (fid,pid,dptname) values (1,0,'一队')");
    ASSERT_TRUE(dm->billbalance(kStart, kEnd, kNext));

    const DataPacket stock = rows("select mid,qty,cost,preqty,precost from msrglist order by mid");
    for (int r = 0; r < stock.rowCount(); ++r) {
        EXPECT_EQ(stock.value(r, "preqty").value<Decimal>(), stock.value(r, "qty").value<Decimal>());
        EXPECT_EQ(stock.value(r, "precost").value<Decimal>(), stock.value(r, "cost").value<Decimal>());
    }
    const DataPacket ledger = rows("select mid,pid,bdate,comment,srgqty,srgcost from imexsrglist order by mid");
    ASSERT_EQ(ledger.rowCount(), 2);
    EXPECT_EQ(ledger.value(0, "pid").toLongLong(), 2);
    EXPECT_EQ(ledger.value(0, "comment").toString(), "期末结转");
    // The ledger row is dated the fixed clock's day at midnight, not kNext.
    EXPECT_EQ(ledger.value(0, "bdate").toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    EXPECT_EQ(ledger.value(0, "srgqty").value<Decimal>(), *Decimal::parse("12.5"));
    EXPECT_EQ(ledger.value(1, "srgcost").value<Decimal>(), Decimal(-30));
    // premsrglist keeps the stock rows of the closed period 1, one per material.
    EXPECT_EQ(count("select * from premsrglist where pid=1"), 2);

    // One carried line per department and material, also for a department no longer listed.
    const DataPacket carried = rows("select pid,dptid,mid,crtdate,qty,cost,remark from cyldetaillist order by dptid");
    ASSERT_EQ(carried.rowCount(), 2);
    EXPECT_EQ(carried.value(0, "pid").toLongLong(), 2);
    // Department 1's two lines of material 100 merge: 2 + 3 gives qty 5 and 40 + 60 gives cost
    // 100.
    EXPECT_EQ(carried.value(0, "qty").value<Decimal>(), Decimal(5));
    EXPECT_EQ(carried.value(0, "cost").value<Decimal>(), Decimal(100));
    EXPECT_EQ(carried.value(0, "remark").toString(), "上月结存");
    EXPECT_EQ(carried.value(0, "crtdate").toDateTime(), kNext);
    EXPECT_EQ(carried.value(1, "dptid").toLongLong(), 7);
    const DataPacket snapshot = rows("select enddate from precyldetaillist where pid=1");
    // The snapshot keeps all three original lines, dated with the period's end.
    ASSERT_EQ(snapshot.rowCount(), 3);
    EXPECT_EQ(snapshot.value(0, "enddate").toDateTime(), kEnd);
    EXPECT_EQ(count("select * from predptlist where pid=1"), 1);

    // A second closing continues the periods.
    ASSERT_TRUE(dm->billbalance(kNext, QDateTime(QDate(2026, 12, 31), QTime(0, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))));
    EXPECT_EQ(curpid, 3);
    EXPECT_EQ(count("select * from periodlist"), 2);
    EXPECT_EQ(count("select * from premsrglist where pid=2"), 2);
    EXPECT_EQ(count("select * from cyldetaillist where pid=3"), 2);
}

TEST_P(ClosingTest, AFailingLateStepChangesNothing) {
    billType();
    exec("insert into msrglist (mid,qty,cost,price) values (100,'5','50',10)");
    // Dropping this table makes a step after the stock copies fail, so everything written before
    // it must be rolled back.
    exec("drop table precyldptlist");  // the department holdings snapshot fails
    EXPECT_FALSE(dm->billbalance(kStart, kEnd, kNext));
    EXPECT_EQ(curpid, 1);
    EXPECT_FALSE(dm->IntransAction());
    EXPECT_EQ(count("select * from periodlist"), 0);
    EXPECT_EQ(count("select * from premsrglist"), 0);
    EXPECT_EQ(count("select * from imexsrglist"), 0);
    // The pid counter was not consumed, and the open period's opening stock stays null.
    EXPECT_EQ(dm->GetID("pid"), 1);
    EXPECT_EQ(rows("select periodid from currentpid").value(0, "periodid").toLongLong(), 1);
    EXPECT_TRUE(isNullValue(rows("select preqty from msrglist").value(0, "preqty")));
    EXPECT_EQ(dm->getsystemvalue("monthid"), 1);
    ASSERT_FALSE(messages->shown.isEmpty());
    // The failure shows a message to the user and leaves the table's name in lastError.
    EXPECT_TRUE(messages->shown.last().text.startsWith("数据数据出错："));
    EXPECT_TRUE(dm->lastError().contains("precyldptlist", Qt::CaseInsensitive)) << dm->lastError().toStdString();
}

TEST_P(ClosingTest, TheBillMonthAdvancesWithTheClosingAndRestartsAfterTwelve) {
    billType();
    // The global monthid and the stored systemset value move together.
    monthid = 1;
    ASSERT_TRUE(dm->billbalance(kStart, kEnd, kNext));
    EXPECT_EQ(dm->getsystemvalue("monthid"), 2);
    EXPECT_EQ(monthid, 2);
    exec("update systemset set ivalue=12 where name='monthid'");
    // From month 12, the next closing sets the month back to 1.
    ASSERT_TRUE(dm->billbalance(kNext, kNext.addDays(30), kNext.addDays(31)));
    EXPECT_EQ(dm->getsystemvalue("monthid"), 1);
    EXPECT_EQ(monthid, 1);
}

// Two workstations close the same period: the second waits for the first,
// then finds its period closed and records nothing.
TEST_P(ClosingTest, APeriodClosedOnAnotherWorkstationIsNotClosedAgain) {
    billType();
    TrmtDM other;
    // A second data module opens its own connection to the same database and closes period 1
    // first.
    other.ADOCon.open(database->settings());
    ASSERT_TRUE(other.billbalance(kStart, kEnd, kNext));
    EXPECT_EQ(curpid, 2);
    curpid = 1;  // this workstation still holds period 1
    EXPECT_FALSE(dm->billbalance(kStart, kEnd, kNext));
    EXPECT_EQ(dm->lastError(), "本期已在其他工作站扎帐！");
    // The refused closing still updates curpid to the period now open, without writing a period or
    // advancing the month again.
    EXPECT_EQ(curpid, 2);
    EXPECT_EQ(dm->GetID("pid"), 2);
    EXPECT_EQ(count("select * from periodlist"), 1);
    EXPECT_EQ(dm->getsystemvalue("monthid"), 2);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(ClosingTest, WithoutBillTypesTheClosingFails) {
    // Nothing is written, and the pid counter stays at 1.
    EXPECT_FALSE(dm->billbalance(kStart, kEnd, kNext));
    EXPECT_EQ(dm->lastError(), "请先在“系统参数”->“票据编号分类设置”中设置票据类型！");
    EXPECT_EQ(curpid, 1);
    EXPECT_EQ(count("select * from periodlist"), 0);
    EXPECT_EQ(dm->GetID("pid"), 1);
}

// The opening stock becomes the closing stock on every row, whether it moved,
// stayed, or had either side empty.
TEST_P(ClosingTest, TheOpeningStockEqualsTheClosingStockOnEveryRow) {
    billType();
    // The rows cover stock that moved, stayed, or has a null on either side, zeros, and a cost
    // null next to a quantity.
    for (const char *row : {"(1,'5','50','5','50')", "(2,'6','60','5','50')", "(3,'5','70','5','50')",
                            "(4,'5','50',null,null)", "(5,null,null,'5','50')", "(6,null,null,null,null)",
                            "(7,'0','0','0','0')", "(8,'5',null,'5','50')"})
        exec(QString("insert into msrglist (mid,qty,cost,preqty,precost) values ") + row);
    ASSERT_TRUE(dm->billbalance(kStart, kEnd, kNext));
    const DataPacket stock = rows("select mid,qty,cost,preqty,precost from msrglist order by mid");
    ASSERT_EQ(stock.rowCount(), 8);
    for (int r = 0; r < stock.rowCount(); ++r) {
        const qlonglong mid = stock.value(r, "mid").toLongLong();
        for (const auto &[pre, now] : {std::pair{"preqty", "qty"}, std::pair{"precost", "cost"}}) {
            const QVariant before = stock.value(r, pre), after = stock.value(r, now);
            // A null must stay null and a value must be copied as it is, for both quantity and
            // cost.
            EXPECT_EQ(isNullValue(before), isNullValue(after)) << mid << pre;
            if (!isNullValue(after)) EXPECT_EQ(before.value<Decimal>(), after.value<Decimal>()) << mid << pre;
        }
    }
    // premsrglist keeps the opening stock as it was before the closing: mids 1, 2, 3, 5 and 8 had
    // preqty 5.
    EXPECT_EQ(count("select * from premsrglist where pid=1 and preqty='5'"), 5);
}

// Each closing replaces the turnover issue lines by their carried ones: the
// room of the lines it deletes takes the next closing's, so the table keeps
// the size of a few closings however many follow.
TEST_P(ClosingTest, RepeatedClosingsKeepTheTurnoverIssueLinesInTheRoomOfAFew) {
    billType();
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines << QString("(%1,1,%2,%3,'2026-11-03 00:00:00','1','10','a')").arg(i + 1).arg(100 + i / 4).arg(i % 4 + 1);
    exec("insert into cyldetaillist (eid,pid,mid,dptid,crtdate,qty,cost,remark) values " + lines.join(","));
    // SQLite's dbstat lists the table's pages; on PostgreSQL the relation size is divided by its
    // 8192-byte page.
    const QString pages = GetParam() == Engine::SQLite
                              ? "select count(*) as n from dbstat where name='cyldetaillist'"
                              : "select pg_relation_size('cyldetaillist')/8192 as n";
    const auto size = [&] { return rows(pages).value(0, "n").toLongLong(); };
    QDateTime start = kStart;
    // Each closing covers one month, ending the day before the next month starts; ASSERT_TRUE in
    // the lambda ends only the lambda.
    const auto close = [&] {
        const QDateTime end = start.addMonths(1).addDays(-1);
        ASSERT_TRUE(dm->billbalance(start, end, end.addDays(1)));
        start = end.addDays(1);
    };
    for (int i = 0; i < 3; ++i) close();
    const qlonglong few = size();
    for (int i = 0; i < 12; ++i) close();
    EXPECT_EQ(count("select * from cyldetaillist"), 1000);
    // Twelve more closings may grow the table by at most two pages over its size after three.
    EXPECT_LE(size(), few + 2) << "after 3 closings " << few << " pages";
}

// The stored start of the period holds every caller: a closing that would end
// before it, or open the next period before the end, closes nothing and says
// both dates, whatever start the caller passed.
TEST_P(ClosingTest, DatesOutOfOrderCloseNothingAndNameBothDates) {
    billType();
    // The stored period start is kStart and the bill month 4, so any change would show.
    ASSERT_TRUE(dm->setsysemcrtdate(kStart));
    ASSERT_TRUE(dm->setsystemid("monthid", 4));
    monthid = 4;
    const QDateTime longago(QDate(2024, 12, 16), QTime(0, 0));
    const struct {
        QDateTime end, next;
        QString why;
    } cases[] = {
        {longago, longago.addDays(1), "扎帐截止日期(2024-12-16)早于本期起始日期(2026-11-01)，不能扎帐！"},
        {kStart.addDays(-1), kStart, "扎帐截止日期(2026-10-31)早于本期起始日期(2026-11-01)，不能扎帐！"},
        {kEnd, kEnd, "下期起始日期(2026-11-30)不在扎帐截止日期(2026-11-30)之后，不能扎帐！"},
        {kEnd, kStart.addDays(-3), "下期起始日期(2026-10-29)不在扎帐截止日期(2026-11-30)之后，不能扎帐！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why.toStdString());
        // The closing date is also passed as the start, so only the stored start can refuse the
        // first two cases.
        EXPECT_FALSE(dm->billbalance(c.end, c.end, c.next));
        EXPECT_EQ(dm->lastError(), c.why);
        EXPECT_EQ(curpid, 1);
        EXPECT_EQ(dm->GetID("pid"), 1);
        EXPECT_EQ(count("select * from periodlist"), 0);
        EXPECT_EQ(count("select * from premsrglist"), 0);
        const DataPacket current = rows("select periodid,crtdate from currentpid");
        EXPECT_EQ(current.value(0, "periodid").toLongLong(), 1);
        EXPECT_EQ(current.value(0, "crtdate").toDateTime(), kStart);
        EXPECT_EQ(dm->getsystemvalue("monthid"), 4);
        EXPECT_EQ(monthid, 4);
    }
    // The period's first day is a closing date it may have.
    EXPECT_TRUE(dm->billbalance(kStart, kStart, kStart.addDays(1))) << dm->lastError().toStdString();
    EXPECT_EQ(curpid, 2);
}

// The carried turnover line sums a department's lines of a material: a sum
// the columns cannot hold refuses the closing, naming the material, and the
// period stays open with nothing written.
TEST_P(ClosingTest, ACarryOutsideTheRangeIsRefused) {
    billType();
    // Two lines of 99999999999.9999 for material 5 in department 1 sum to 199999999999.9998, which
    // the message quotes.
    for (int eid : {1, 2})
        exec("insert into cyldetaillist (eid,mid,dptid,crtdate,qty,cost,remark,pid) values (" + QString::number(eid)
             + ",5,1,'2026-11-02 00:00:00',99999999999.9999,1,'',1)");
    EXPECT_FALSE(dm->billbalance(kStart, kEnd, kNext));
    EXPECT_TRUE(dm->lastError().startsWith("数值超出范围：材料5的结转数量 199999999999.99")) << dm->lastError().toStdString();
    EXPECT_EQ(curpid, 1);
    EXPECT_EQ(count("select * from periodlist"), 0);
    // Both original turnover lines stay, with no carried line added.
    EXPECT_EQ(count("select * from cyldetaillist"), 2);
    EXPECT_EQ(count("select * from currentpid where periodid=1"), 1);
}
