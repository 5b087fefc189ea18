/*
 * Fills the DmTest database with the stock books that the stock query and sub-ledger tests read.
 * It sets up two closed periods with period 3 current, a category tree and a source tree, current
 * stock, closing snapshots per closed period, receipt lots and ledger rows. SetUp runs each
 * statement through exec, which asserts success and prints the failing SQL, and then sets the
 * globals curpid and imbilltype. TearDown zeroes those globals before the base teardown, so later
 * tests do not start with them.
 */
#include "StockFixture.h"

#include "frmconst.h"

void StockFixture::SetUp() {
    // The base setup must run first. The updates below change the root rows of breedlist and
    // cflist and the currentpid row, so those rows must already exist.
    DmTest::SetUp();
    // Several rows exist for edge cases. Category 5 and source 4 have code 011, which starts with
    // 01 but hangs under the root. Material 14 has a % and a doubled quote in its name, and zero
    // quantity with cost 30. Material 15 has ledger rows but no stock row. Lot RK3 has quantity 0.
    // The first lot is in USD, with converted prices separate from its source prices.
    const char *rows[] = {
        "insert into periodlist (pid,crtdate,enddate) values (1,'2023-11-01 00:00:00','2023-11-30 00:00:00')",
        "insert into periodlist (pid,crtdate,enddate) values (2,'2023-12-01 00:00:00','2023-12-31 00:00:00')",
        "update currentpid set periodid=3,crtdate='2024-01-01 00:00:00'",
        "update breedlist set bparent=1 where fid=1",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'01',1,1,'钢材',0,0)",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (3,1,'02',1,0,'木材',0,0)",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (4,2,'0101',2,0,'螺纹',0,0)",
        "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (5,1,'011',1,0,'五金',0,0)",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (10,4,'0101','螺纹钢','Φ12','吨')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (11,2,'01','角钢','L50','吨')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (12,3,'02','木方','60x80','方')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (13,5,'011','铁丝','8#','公斤')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit,remark) values (14,2,'01','50%钢''板','δ3','张','余额')",
        "insert into mtrlist (fid,bid,code,mname,mtype,munit) values (15,2,'01','新钢材','X1','根')",
        "update cflist set bparent=1 where fid=1",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (2,1,'01',1,1,'甲公司')",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (3,2,'0101',2,0,'甲分公司')",
        "insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (4,1,'011',1,0,'丙公司')",
        "insert into msrglist (mid,qty,cost) values (10,10,1000)",
        "insert into msrglist (mid,qty,cost) values (11,4,200)",
        "insert into msrglist (mid,qty,cost) values (12,2,60)",
        "insert into msrglist (mid,qty,cost) values (13,7,70)",
        "insert into msrglist (mid,qty,cost) values (14,0,30)",
        "insert into premsrglist (pid,mid,qty,cost) values (1,10,5,500)",
        "insert into premsrglist (pid,mid,qty,cost) values (1,11,0,0)",
        "insert into premsrglist (pid,mid,qty,cost) values (2,10,8,800)",
        "insert into premsrglist (pid,mid,qty,cost) values (2,12,3,90)",
        "insert into mrplist (mid,bdate,bnum,qty,sprice,dprice,currency,rsprice,rdprice,comefrom,remark,pid,cfcode) "
        "values (10,'2023-11-05 00:00:00','RK1',3,100,300,'USD',14,42,'甲公司','',1,'01')",
        "insert into mrplist (mid,bdate,bnum,qty,sprice,dprice,currency,rsprice,rdprice,comefrom,remark,pid,cfcode) "
        "values (10,'2024-01-06 00:00:00','RK5',7,100,700,'RMB',100,700,'甲分公司','',3,'0101')",
        "insert into mrplist (mid,bdate,bnum,qty,sprice,dprice,currency,rsprice,rdprice,comefrom,remark,pid,cfcode) "
        "values (11,'2023-12-02 00:00:00','RK2',4,50,200,'RMB',50,200,'丙公司','',2,'011')",
        "insert into mrplist (mid,bdate,bnum,qty,sprice,dprice,currency,rsprice,rdprice,comefrom,remark,pid,cfcode) "
        "values (12,'2023-12-03 00:00:00','RK3',0,30,0,'RMB',30,0,'甲公司','',2,'01')",
        "insert into mrplist (mid,bdate,bnum,qty,sprice,dprice,currency,rsprice,rdprice,comefrom,remark,pid,cfcode) "
        "values (13,'2023-12-04 00:00:00','RK4',7,10,70,'RMB',10,70,'甲公司','',2,'01')",
        // The ledger of 螺纹钢 in each period, of 角钢 now, of 新钢材 (no stock row) now.
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,iqty,isprice,idprice,srgqty,srgcost) "
        "values (1,10,'2023-11-05 00:00:00','入库','甲公司','RK1',5,100,500,5,500)",
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,iqty,isprice,idprice,srgqty,srgcost) "
        "values (2,10,'2023-12-02 00:00:00','入库','甲公司','RK2',5,100,500,10,1000)",
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,eqty,esprice,edprice,srgqty,srgcost) "
        "values (2,10,'2023-12-20 00:00:00','出库','一队','CK1',2,100,200,8,800)",
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,iqty,isprice,idprice,srgqty,srgcost,remark) "
        "values (3,10,'2024-01-06 00:00:00','入库','甲分公司','RK5',7,100,700,15,1500,'急用')",
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,eqty,esprice,edprice,srgqty,srgcost) "
        "values (3,10,'2024-01-08 00:00:00','出库','二队','CK5',5,100,500,10,1000)",
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,iqty,isprice,idprice,srgqty,srgcost) "
        "values (3,11,'2024-01-07 00:00:00','入库','丙公司','RK6',4,50,200,4,200)",
        "insert into imexsrglist (pid,mid,bdate,comment,dptprj,bnum,iqty,isprice,idprice,srgqty,srgcost) "
        "values (3,15,'2024-01-09 00:00:00','入库','甲公司','RK7',12.5,8,100,12.5,100)",
    };
    // A failed insert marks the test failed. The loop keeps going, because an assertion inside
    // exec only returns from exec.
    for (const char *sql : rows) exec(QString::fromUtf8(sql));
    // Period 3 matches the periodid written to currentpid above.
    curpid = 3;
    imbilltype = 2;
}

void StockFixture::TearDown() {
    // These globals outlive the fixture, so they are reset before the base teardown.
    curpid = 0;
    imbilltype = 0;
    DmTest::TearDown();
}

// Used by SetUp and by tests that change the books. The SQL text goes into the failure output.
void StockFixture::exec(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
