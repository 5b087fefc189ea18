/*
 * Builds the bill-query books in the data module before each test. It fixes the clock, makes
 * period 2 current with bill style 1, and writes the category, source, material, department,
 * project and bill rows one SQL statement at a time. exec turns any failed statement into a
 * DbError, so a test never runs on half-written books. manylines adds one long bill for the paging
 * tests, and the two remarks helpers reduce a result to its line remarks in row order.
 */
#include "BillQueryFixture.h"

#include "ClientDataSet.h"
#include "Clock.h"
#include "DbError.h"
#include "frmconst.h"

void BillQueryFixture::SetUp() {
    DmTest::SetUp();
    // The clock is fixed at 10:00 on 20 Feb 2024. That lies inside the current period and after
    // every bill date, so today is the same on each run.
    setClockNow(QDateTime(QDate(2024, 2, 20), QTime(10, 0)));
    // Current period 2 and style 1 for both bill kinds, matching the period rows written below.
    curpid = 2;
    imbilltype = 1;
    exbilltype = 1;
    // Parent rows get bparent 1 and leaf rows get 0. Codes 021 and 020 are siblings that begin
    // with the same digits as 02, so a plain text-prefix match would wrongly include them. Bill 13
    // is a reversal, bill 14 is unposted, and bills 15 and 23 belong to closed period 1.
    const char *rows[] = {
        "insert into periodlist (pid,crtdate,enddate) values (1,'2024-01-01 00:00:00','2024-01-31 00:00:00')",
        "update currentpid set periodid=2,crtdate='2024-02-01 00:00:00'",
        "update IDlist set id=2 where IDname='PID'",
        "update breedlist set bparent=1 where fid=1",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate) "
        "values (2,1,'02',1,1,'钢材',0,0,0)",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate) "
        "values (5,2,'025',2,0,'钢管',0,0,0)",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate) "
        "values (21,1,'021',1,0,'水泥',0,0,0)",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) values (1,2,'02','螺纹钢','Φ12','吨','m1')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) values (2,5,'025','焊管','DN50','米','m2')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) values (3,21,'021','50%水泥','P.O','吨','m3')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) values (4,21,'021','O''Neil胶','X_1','桶','m4')",
        "update cflist set bparent=1 where fid=1",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (2,1,'02',1,1,'甲公司')",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (4,2,'024',2,0,'甲公司一厂')",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (20,1,'020',1,0,'丙公司')",
        "insert into dptlist (fid,dptname) values (1,'一队')",
        "insert into dptlist (fid,dptname) values (2,'二队')",
        "insert into pjtlist (fid,pjtname) values (2,'大桥')",
        // Receipts.
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) "
        "values (11,2,2,'RK02-001','2024-02-05 00:00:00',1,0)",
        "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice,remark) "
        "values (11,1,10,95,50,1000,100,1000,'r1')",
        "insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice,remark) "
        "values (11,2,5,50,0,250,50,250,'r2')",
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) "
        "values (12,2,4,'RK02-002','2024-02-03 00:00:00',1,0)",
        "insert into ibdetail (iid,mid,qty,sprice,dprice,remark) values (12,3,4,30,120,'r3')",
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) "
        "values (13,2,20,'RK02-003','2024-02-10 00:00:00',1,1)",
        "insert into ibdetail (iid,mid,qty,sprice,dprice,remark) values (13,4,-2,10,-20,'r4')",
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) "
        "values (14,2,2,'RK02-004','2024-02-12 00:00:00',0,0)",
        "insert into ibdetail (iid,mid,qty,sprice,dprice,remark) values (14,1,7,100,700,'r5')",
        "insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) "
        "values (15,1,2,'RK01-001','2024-01-20 00:00:00',1,0)",
        "insert into ibdetail (iid,mid,qty,sprice,dprice,remark) values (15,1,3,100,300,'r6')",
        // Issues.
        "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,breverse) "
        "values (21,2,'2024-02-06 00:00:00',1,2,'CK02-001',1,0)",
        "insert into ebdetail (eid,mid,qty,currency,rsprice,rdprice,sprice,dprice,remark) "
        "values (21,1,3,'RMB',100,300,100,300,'e1')",
        "insert into ebdetail (eid,mid,qty,sprice,dprice,remark) values (21,2,1,50,50,'e2')",
        "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,breverse) "
        "values (22,2,'2024-02-08 00:00:00',2,1,'CK02-002',1,0)",
        "insert into ebdetail (eid,mid,qty,sprice,dprice,remark) values (22,3,2,30,60,'e3')",
        "insert into ebmaster (fid,pid,bdate,dptid,pjtid,billnum,brecorded,breverse) "
        "values (23,1,'2024-01-25 00:00:00',1,2,'CK01-001',1,0)",
        "insert into ebdetail (eid,mid,qty,sprice,dprice,remark) values (23,1,1,100,100,'e4')",
    };
    // The rows are written in array order, so the periods, categories, sources and materials exist
    // before the bills that refer to them.
    for (const char *sql : rows) exec(QString::fromUtf8(sql));
}

void BillQueryFixture::TearDown() {
    // An empty date-time clears the clock fixed in SetUp before the base fixture tears down.
    setClockNow({});
    DmTest::TearDown();
}

void BillQueryFixture::exec(const QString &sql) {
    // Throwing instead of returning false stops the test at the first row that fails, reporting
    // the data module's last error and the statement.
    if (!dm->execsql(sql)) throw DbError("fixture row not written: " + dm->lastError(), sql);
}

// Bill 30 is posted in period 2 on 15 Feb from source 02. Each of its lines is quantity 1 of
// material 2 at price 1, with remarks n0, n1 and so on, so a total of n lines adds n to the
// quantity sum.
void BillQueryFixture::manylines(int n) {
    exec("insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) "
         "values (30,2,2,'RK02-030','2024-02-15 00:00:00',1,0)");
    for (int i = 0; i < n; ++i)
        exec(QString("insert into ibdetail (iid,mid,qty,sprice,dprice,remark) values (30,2,1,1,1,'n%1')").arg(i));
}

// Reads the remark column by name for each row and keeps row order, so tests can check sorting as
// well as membership.
QStringList remarks(const DataPacket &rows) {
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) out << rows.value(r, "remark").toString();
    return out;
}

// The data-set form looks the remark column up once, then reads each row's text, for results held
// by a window.
QStringList remarks(ClientDataSet &rows) {
    QStringList out;
    const int f = rows.fieldIndex("remark");
    for (int r = 0; r < rows.RecordCount(); ++r) out << rows.textAt(r, f);
    return out;
}
