/*
 * Tests the data module's single-record operations on the stock tables. Category lookups per
 * material cover price mode, breed type and admin rate. The test also sets and reads average and
 * plan prices and calls the storage, ledger, lot and material-list writers directly. Each step
 * writes through a dm method, then reads the table back as text through the fixture's row, rows,
 * count and lotof helpers.
 */
#include "PostingFixture.h"
#include "References.h"

class StockRecords : public PostingFixture {};
VELLUMARK_ON_ENGINES(StockRecords);

TEST_P(StockRecords, CategoryAndPriceLookups) {
    // A material an earlier version left under no category: the engine checks no reference.
    dropReferenceChecks(dm->ADOCon);
    // Material 9 is put under category 99, and the table below expects 0 for each of its three
    // lookups.
    book->material(9, 99, "无类别");
    // Only category 2 gets an admin rate, and the table expects 5 only for material 2.
    ASSERT_TRUE(dm->execsql("update breedlist set adminrate=5 where fid=2"));
    const struct {
        qlonglong mid;
        int pricemodal, breedtype;
        const char *adminrate;
    } cases[] = {{2, 0, 0, "5"}, {3, 1, 0, "0"}, {4, 2, 0, "0"}, {5, 0, 1, "0"}, {9, 0, 0, "0"}};
    for (const auto &c : cases) {
        EXPECT_EQ(dm->getpricemodal(c.mid), c.pricemodal) << c.mid;
        EXPECT_EQ(dm->getbreedtype(c.mid), c.breedtype) << c.mid;
        EXPECT_EQ(dm->GetAdmiRate(c.mid), dec(c.adminrate)) << c.mid;
    }
    // Material 3 gets an average price and material 4 a plan price, later updated from 8 to 9;
    // material 2 has no plan price and reads as a default Decimal.
    ASSERT_TRUE(dm->addnewavgprice(3, dec("12.5")));
    ASSERT_TRUE(dm->addnewplanprice(4, dec("8")));
    ASSERT_TRUE(dm->updateplanprice(4, dec("9")));
    EXPECT_EQ(dm->getaprice(3), dec("12.5"));
    EXPECT_EQ(dm->getpprice(4), dec("9"));
    EXPECT_EQ(dm->getpprice(2), Decimal());
}

TEST_P(StockRecords, OperationsTheBillsDoNotCall) {
    const QDateTime day(QDate(2026, 2, 1), QTime(0, 0));
    // Together the two calls leave material 2 at 6/60: 5/50 plus 1/10.
    ASSERT_TRUE(dm->addnewstorage(2, dec("5"), dec("50")));
    ASSERT_TRUE(dm->readdstorage(2, dec("1"), dec("10")));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"6", "60"}));

    ASSERT_TRUE(dm->imaddimexsrglist(1, 7, 2, "B-1", day, "初始倒入", "以前帐本", dec("1"), dec("10"), dec("10"), ""));
    ASSERT_TRUE(dm->exaddimexsrglist(1, 8, 2, "B-2", day, "出库", "D1(P1)", dec("2"), dec("10"), dec("20"), ""));
    EXPECT_EQ(rows("select iid,eid,srgqty,srgcost from imexsrglist order by fid"), (Rows{{"7", "NULL", "7", "70"}, {"NULL", "8", "4", "40"}}));
    // Deleting by receipt line id and by issue line id removes both ledger rows.
    ASSERT_TRUE(dm->imdelimexsrglist(7));
    ASSERT_TRUE(dm->exdelimexsrglist(8));
    EXPECT_EQ(count("imexsrglist"), 0);

    ASSERT_TRUE(dm->addpricelist(2, "B-1", day, 7, 0, dec("4"), "", Decimal(), Decimal(), dec("10"), dec("40"), "S1", "", 1, "02"));
    const qlonglong lot = lotof("iid", 7);
    // Sets the number, original quantity, unit price, amount, source code and remark; qty stays at
    // 4, as the select below shows.
    ASSERT_TRUE(dm->updatepricelist(lot, "B-3", day, dec("9"), dec("3"), dec("27"), "05", "改"));
    ASSERT_TRUE(dm->setmrplistlock(lot, true));
    EXPECT_EQ(row("select bnum,orgqty,qty,sprice,dprice,cfcode,remark,block from mrplist"),
              (QStringList{"B-3", "9", "4", "3", "27", "05", "改", "1"}));
    ASSERT_TRUE(dm->setmrplistlock(lot, false));
    EXPECT_EQ(row("select block from mrplist"), QStringList{"0"});
    ASSERT_TRUE(dm->addpricelist(2, "B-4", day, 0, 8, dec("1"), "", Decimal(), Decimal(), dec("10"), dec("10"), "", "", 1, ""));
    ASSERT_TRUE(dm->addpricelist(2, "B-5", day, 0, 0, dec("1"), "", Decimal(), Decimal(), dec("10"), dec("10"), "", "", 1, ""));
    ASSERT_TRUE(dm->delpricelistbyiid(7));
    ASSERT_TRUE(dm->delpricelistbyeid(8));
    EXPECT_EQ(rows("select bnum from mrplist"), (Rows{{"B-5"}}));
    // A lot tied to no line is deleted by its own fid.
    ASSERT_TRUE(dm->delpricelistbyrid(id("select fid from mrplist")));
    EXPECT_EQ(count("mrplist"), 0);

    // The arguments are id, category, code, name, type, unit and remark, in the order the select
    // reads them back.
    ASSERT_TRUE(dm->addnewmtrlist(20, 2, "02", "钢管", "Φ48", "根", "备注"));
    EXPECT_EQ(row("select bid,code,mname,mtype,munit,remark from mtrlist where fid=20"),
              (QStringList{"2", "02", "钢管", "Φ48", "根", "备注"}));
}
