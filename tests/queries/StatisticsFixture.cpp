/*
 * Builds the sample books for the statistics tests on top of DmTest. SetUp fixes the clock inside
 * period 2, so "today" in the reports is always the same day. It then runs SQL that closes period
 * 1, makes period 2 current, and adds categories, materials, sources, departments, projects,
 * bills, stock and turnover rows. Finally it sets curpid to 2, and TearDown resets the clock and
 * curpid before DmTest tears down. exec, the period-closing and category helpers, gridrows and
 * PrintTo serve the test files.
 */
#include "StatisticsFixture.h"

#include "Clock.h"
#include "frmconst.h"

void StatisticsFixture::SetUp() {
    DmTest::SetUp();
    // The turnover grid ends lines still in use on this day, so a fixed clock keeps that cell
    // repeatable.
    setClockNow(QDateTime(QDate(2024, 1, 20), QTime(10, 0)));
    // Posted receipts: bill 2 from 甲公司 brings 螺纹钢 10/1000 and 角钢 5/250 (15/1250), and bill 3 from
    // 乙公司 brings 螺纹钢 4/420 and 钢模板 20/2000 (24/2420), 39/3670 in all. Posted issues total 18/1350:
    // 一队 takes 16/1150 and 二队 2/200. Stock rows match: 螺纹钢 10 + 4 − 3 = 11, cost 1000 + 420 − 300
    // = 1120. Unposted bills carry large figures such as 9999 and 5000, so counting one would
    // show.
    const char *rows[] = {
        "insert into periodlist (pid,crtdate,enddate) values (1,'2023-12-01 00:00:00','2023-12-31 00:00:00')",
        "update currentpid set periodid=2,crtdate='2024-01-01 00:00:00'",
        "update IDlist set id=2 where IDname='PID'",
        "insert into billtype (typename,code,ibnum,ebnum) values ('入库','R1',1,1)",
        "update breedlist set bparent=1 where fid=1",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate) "
        "values (2,1,'02',1,0,'钢材',0,0,0)",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate) "
        "values (3,1,'03',1,0,'模板',0,1,0)",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (2,2,'02','螺纹钢','Φ12','吨')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (3,2,'02','角钢','L50','吨')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (4,2,'02','铁钉','50mm','公斤')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (5,3,'03','钢模板','P3015','块')",
        "update cflist set bparent=1 where fid=1",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (2,1,'02',1,0,'甲公司')",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (3,1,'03',1,0,'乙公司')",
        "insert into dptlist (fid,dptname) values (1,'一队')",
        "insert into dptlist (fid,dptname) values (2,'二队')",
        "insert into pjtlist (fid,pjtname) values (2,'大桥')",
        "insert into prebreedlist (fid,pid,code,bparent,prtname) values (1,0,'0',1,'库存材料')",
        "insert into prebreedlist (fid,pid,code,bparent,prtname) values (2,0,'02',0,'钢材')",
        "insert into prebreedlist (fid,pid,code,bparent,prtname) values (3,0,'03',0,'模板')",
        "insert into precflist (fid,pid,code,bparent,prtname) values (2,0,'02',0,'甲公司')",
        "insert into precflist (fid,pid,code,bparent,prtname) values (3,0,'03',0,'乙公司')",
        "insert into predptlist (fid,pid,dptname) values (1,0,'一队')",
        "insert into predptlist (fid,pid,dptname) values (2,0,'二队')",
        "insert into prepjtlist (fid,pid,pjtname) values (2,0,'大桥')",
        // Receipts: R1 and R2 posted, R3 not.
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded) values (2,2,2,'RK01-001','2024-01-05 00:00:00',1)",
        "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice) values (2,2,10,95,50,1000,100,1000)",
        "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice) values (2,3,5,50,0,250,50,250)",
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded) values (3,2,3,'RK01-002','2024-01-08 00:00:00',1)",
        "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice) values (3,2,4,100,20,420,105,420)",
        "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice) values (3,5,20,100,0,2000,100,2000)",
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded) values (4,2,2,'RK01-003','2024-01-09 00:00:00',0)",
        "insert into ibdetail (iid,mid,qty,dprice) values (4,3,100,9999)",
        // Issues: E1 and E2 posted, E3 not.
        "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,bcylm) "
        "values (2,2,'2024-01-10 00:00:00',1,2,'CK01-001',1,0)",
        "insert into ebdetail (eid,mid,qty,sprice,dprice) values (2,2,3,100,300)",
        "insert into ebdetail (eid,mid,qty,sprice,dprice) values (2,4,5,10,50)",
        "insert into ebdetail (eid,mid,qty,sprice,dprice) values (2,5,8,100,800)",
        "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,bcylm) "
        "values (3,2,'2024-01-12 00:00:00',2,2,'CK01-002',1,0)",
        "insert into ebdetail (eid,mid,qty,sprice,dprice) values (3,5,2,100,200)",
        "insert into ebmaster (fid,pid,bdate,dptid,pjtid,brecorded) values (4,2,'2024-01-15 00:00:00',2,1,0)",
        "insert into ebdetail (eid,mid,qty,dprice) values (4,2,50,5000)",
        // Stock as the posted bills leave it; 铁钉 came from period 1.
        "insert into msrglist (mid,qty,cost) values (2,11,1120)",
        "insert into msrglist (mid,qty,cost) values (3,5,250)",
        "insert into msrglist (mid,qty,cost,preqty,precost) values (4,0,0,5,50)",
        "insert into msrglist (mid,qty,cost) values (5,10,1000)",
        "insert into premsrglist (pid,mid,qty,cost) values (1,4,5,50)",
        // The turnover material 钢模板: 10 in store, 8 with 一队 and 2 with 二队.
        "insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) values (5,20,2000,10,1000,10,1000)",
        "insert into cyldptlist (dptid,mid,qty,cost) values (1,5,8,800)",
        "insert into cyldptlist (dptid,mid,qty,cost) values (2,5,2,200)",
        "insert into cyldetaillist (pid,mid,dptid,crtdate,qty) values (2,5,1,'2024-01-10 00:00:00',8)",
        "insert into cyldetaillist (pid,mid,dptid,crtdate,qty) values (2,5,2,'2024-01-12 00:00:00',2)",
    };
    // Each statement goes through exec, so a failing insert reports its SQL text.
    for (const char *sql : rows) exec(QString::fromUtf8(sql));
    // curpid is set only after the rows exist, and TearDown sets it back to 0 so it does not leak
    // into the next test.
    curpid = 2;
}

void StatisticsFixture::TearDown() {
    // A null QDateTime is passed so the next test does not inherit this clock.
    setClockNow(QDateTime());
    curpid = 0;
    DmTest::TearDown();
}

// A fatal assertion inside a void helper returns only from the helper, so a test calling exec goes
// on after a failed statement, and the failure is still recorded.
void StatisticsFixture::exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }

// billbalance takes the period's start, its end and the next period's start. On failure, the last
// message shown explains why.
void StatisticsFixture::closeJanuaryAndReceiveInFebruary() {
    ASSERT_TRUE(dm->billbalance(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 1, 31), QTime(0, 0)),
                                QDateTime(QDate(2024, 2, 1), QTime(0, 0))))
        << (messages->shown.isEmpty() ? QString() : messages->shown.last().text).toStdString();
    ASSERT_EQ(curpid, 3);
    // Bill 5 is inserted already posted, and msrglist is set by hand to what posting would leave:
    // 5 + 2 = 7 角钢 at 250 + 100 = 350.
    exec("insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded) values (5,3,2,'RK02-001','2024-02-03 00:00:00',1)");
    exec("insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice) values (5,3,2,50,0,100,50,100)");
    exec("update msrglist set qty=7,cost=350 where mid=3");
}

// Creates category 类<fid>, material 料<mid> and a posted bill numbered 100 + mid in period 2 from
// 甲公司. qty and amount go into the SQL as given text.
void StatisticsFixture::categoryWithReceipt(int fid, int pfid, const QString &code, int mid, const char *qty,
                                            const char *amount) {
    exec(QString("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) "
                 "values (%1,%2,'%3',1,0,'类%1',0,0)")
             .arg(fid)
             .arg(pfid)
             .arg(code));
    exec(QString("insert into mtrlist (fid,bid,code,mname) values (%1,%2,'%3','料%1')").arg(mid).arg(fid).arg(code));
    exec(QString("insert into ibmaster (fid,pid,cfid,brecorded) values (%1,2,2,1)").arg(100 + mid));
    // The two-argument arg fills %3 and %4 in one pass.
    exec(QString("insert into ibdetail (iid,mid,qty,dprice) values (%1,%2,%3,%4)").arg(100 + mid).arg(mid).arg(qty, amount));
}

// A negative last means up to the final row. Every column is joined, so an empty cell leaves
// nothing between bars: a blank ten-column row reads "|||||||||".
QStringList gridrows(const StatGrid &grid, int first, int last) {
    if (last < 0) last = grid.RowCount() - 1;
    QStringList out;
    for (int r = first; r <= last; ++r) {
        QStringList cells;
        for (int c = 0; c < grid.ColCount(); ++c) cells << grid.Cells(c, r);
        out << cells.join("|");
    }
    return out;
}

// gtest uses this overload to print QString values as quoted UTF-8 text in failure messages.
void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
