/*
 * Tests of posting and cancelling receipts, read back through the stock tables after each step:
 * the lots in mrplist, the ledger in imexsrglist with its running balance, the stock in msrglist,
 * the moving average in maplist and the planned price in mpplist. Each test builds bills through
 * the fixture's book, posts, issues against and cancels them in a set order, and compares the rows
 * as text. The tests cover issues under a lot, rounding of the average, purchase currency, return
 * lines and a line moved to another material.
 */
#include "PostingFixture.h"
#include "StockInvariants.h"

#include "frmconst.h"

class ReceiptPosting : public PostingFixture {};
VELLUMARK_ON_ENGINES(ReceiptPosting);

// Ledger and lot rows are compared column by column, so the select lists fix the order of the
// expected values.
TEST_P(ReceiptPosting, LotsFollowReceiptsIssuesAndCancels) {
    const BillRef r1 = book->receipt({line(2, "10", "10")}, 2);
    const BillRef r2 = book->receipt({line(2, "5", "12")}, 2);
    ASSERT_TRUE(book->post(r1));
    ASSERT_TRUE(book->post(r2));
    const qlonglong l1 = book->lineids(r1)[0], l2 = book->lineids(r2)[0];
    const QString ledger = "select pid,iid,eid,bnum,bdate,comment,dptprj,iqty,isprice,idprice,eqty,srgqty,srgcost "
                           "from imexsrglist where mid=2 order by fid";
    // The running balance adds each line: 10 at 10 gives 10/100, then 5 at 12 adds 60 to make
    // 15/160.
    EXPECT_EQ(rows(ledger), (Rows{{"1", n(l1), "NULL", "R-" + n(r1.fid), "2026-01-05", "入库", "S1", "10", "10", "100",
                                   "NULL", "10", "100"},
                                  {"1", n(l2), "NULL", "R-" + n(r2.fid), "2026-01-05", "入库", "S1", "5", "12", "60",
                                   "NULL", "15", "160"}}));
    const QString lot = "select iid,eid,orgqty,orgdprice,qty,dprice,sprice,rsprice,rdprice,comefrom,pid,cfcode,block,bnum "
                        "from mrplist where iid=";
    // A fresh lot starts with its original and remaining quantity and amount equal: 10 and 100.
    EXPECT_EQ(row(lot + n(l1)),
              (QStringList{n(l1), "0", "10", "100", "10", "100", "10", "0", "0", "S1", "1", "02", "0", "R-" + n(r1.fid)}));
    EXPECT_EQ(row("select qty,cost,preqty,precost from msrglist where mid=2"), (QStringList{"15", "160", "NULL", "NULL"}));
    EXPECT_EQ(row("select brecorded,assessor from ibmaster where fid=" + n(r1.fid)), (QStringList{"1", "审核员"}));
    // Material 2 keeps neither a moving average, a planned price nor a cyldb row.
    EXPECT_EQ(count("maplist") + count("mpplist") + count("cyldb"), 0);

    // An issue of 3 from the first lot, then the receipt cancelled under it.
    const BillRef e1 = book->issue({line(2, "3", "10", lotof("iid", l1))}, 1, 2);
    ASSERT_TRUE(book->post(e1));
    // Issuing 3 from the lot lowers only what remains, 7 and 70, and leaves the original quantity
    // at 10.
    EXPECT_EQ(row("select qty,dprice,orgqty from mrplist where iid=" + n(l1)), (QStringList{"7", "70", "10"}));
    ASSERT_TRUE(book->cancel(r1));
    // The cancel writes a reversing ledger row: 15/160 less the issue of 3/30 is 12/130, less
    // 10/100 is 2/30.
    EXPECT_EQ(rows(ledger).last(), (QStringList{"1", n(l1), "NULL", "R-" + n(r1.fid), "2026-01-05", "取消入库", "S1",
                                                "-10", "10", "-100", "NULL", "2", "30"}));
    // The issue of 3 stays under the cancelled lot, so its original and remaining values both fall
    // to -3 and -30.
    EXPECT_EQ(row(lot + n(l1)).mid(2, 4), (QStringList{"-3", "-30", "-3", "-30"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"2", "30"}));
    // Cancelling clears the recorded flag and the assessor.
    EXPECT_EQ(row("select brecorded,assessor from ibmaster where fid=" + n(r1.fid)), (QStringList{"0", ""}));

    // Posted again, the line finds its lot, which starts from the line again.
    ASSERT_TRUE(book->post(r1));
    // Posting again reuses the lot of the same line instead of adding a second one.
    EXPECT_EQ(count("mrplist", "iid=" + n(l1)), 1);
    // The lot's original goes back to 10/100, and what remains is that less the issue still under
    // it: 7/70.
    EXPECT_EQ(row(lot + n(l1)).mid(2, 4), (QStringList{"10", "100", "7", "70"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"12", "130"}));
}

TEST_P(ReceiptPosting, MovingAverageIsTakenOnTheStockBeforeEachLine) {
    const BillRef r1 = book->receipt({line(3, "10", "10")});
    const BillRef r2 = book->receipt({line(3, "10", "20")});
    const QString price = "select maprice from maplist where mid=3";
    ASSERT_TRUE(book->post(r1));
    EXPECT_EQ(row(price), QStringList{"10"});  // the first receipt's value over its quantity
    ASSERT_TRUE(book->post(r2));
    // (100 + 200) / (10 + 10) = 15.
    EXPECT_EQ(row(price), QStringList{"15"});
    EXPECT_EQ(count("mrplist") + count("mpplist"), 0);

    const BillRef e1 = book->issue({line(3, "4", "15")}, 1, 2);
    ASSERT_TRUE(book->post(e1));
    // An issue at the average price leaves the average unchanged.
    EXPECT_EQ(row(price), QStringList{"15"});
    const BillRef e2 = book->issue({line(3, "16", "15")}, 1, 2);
    ASSERT_TRUE(book->post(e2));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=3"), (QStringList{"0", "0"}));
    EXPECT_EQ(row(price), QStringList{"0"});  // the whole stock went out
    ASSERT_TRUE(book->cancel(e2));
    // Cancelling the issue puts its 16 units and 240 back, so the average returns to 240 / 16 =
    // 15.
    EXPECT_EQ(row(price), QStringList{"15"});
    // The cancel's ledger row carries negative issue values and the restored running balance.
    EXPECT_EQ(row("select comment,eqty,edprice,srgqty,srgcost from imexsrglist where mid=3 order by fid desc"),
              (QStringList{"取消出库", "-16", "-240", "16", "240"}));
    ASSERT_TRUE(book->cancel(r2));  // (240 - 200) / (16 - 10)
    // 40 / 6 = 6.666..., rounded to two places.
    EXPECT_EQ(row(price), QStringList{"6.67"});
    // A moving-average material gets no lots.
    EXPECT_EQ(count("mrplist"), 0);
}

TEST_P(ReceiptPosting, MovingAverageIsRoundedOnceToTheUnitPriceDecimals) {
    const struct {
        const char *firstqty, *firstcost, *secondqty, *secondcost;
        int places;
        const char *average;
    } cases[] = {
        {"3", "9.99", "4", "10.04", 2, "2.86"},  // 20.03 / 7 = 2.861428...
        {"3", "9.99", "4", "10.04", 3, "2.861"},
        {"3", "9.99", "4", "10.04", 4, "2.8614"},
        {"1", "1", "2", "7.5949", 2, "2.86"},    // 8.5949 / 3 = 2.86496..., not 2.8650 rounded again
        {"1", "1", "1", "4.35", 2, "2.68"},      // 2.675, half away from zero
    };
    // Each case takes a new material from 11 upwards, so every case starts from an empty stock.
    qlonglong mid = 10;
    for (const auto &c : cases) {
        book->material(++mid, 3, "均价");
        ASSERT_TRUE(dm->setsystemid("spricedots", c.places));
        BillLine first = line(mid, c.firstqty, "1"), second = line(mid, c.secondqty, "1");
        // The amounts are set apart from the line price, so each receipt's value is the case's
        // cost.
        first.dprice = dec(c.firstcost);
        second.dprice = dec(c.secondcost);
        ASSERT_TRUE(book->post(book->receipt({first})));
        ASSERT_TRUE(book->post(book->receipt({second})));
        // The expected text goes through Decimal so that it is written the way the stored value is
        // read back.
        EXPECT_EQ(row("select maprice from maplist where mid=" + n(mid)), QStringList{Decimal::parse(c.average)->toString()})
            << c.average;
    }
}

// The first receipt of a moving-average material makes its average what
// every later one makes it: the stock's value over its quantity, whatever
// unit price the line shows, so that the average prices the stock it has.
TEST_P(ReceiptPosting, TheFirstAverageIsTheValueOverTheQuantity) {
    const struct {
        const char *qty, *sprice, *dprice;
        int places;
        const char *average;
    } cases[] = {
        {"0.004", "1", "0", 2, "0"},       // an amount of 0.00 at two decimals
        {"3", "2", "7", 2, "2.33"},        // an amount typed apart from the price
        {"3", "2", "7", 4, "2.3333"},
        {"7", "3.33", "23.33", 2, "3.33"},
    };
    // A new material per case again keeps earlier cases' stock out of the average.
    qlonglong mid = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.qty) + " at " + c.dprice);
        book->material(++mid, 3, "均价");
        ASSERT_TRUE(dm->setsystemid("spricedots", c.places));
        BillLine first = line(mid, c.qty, c.sprice);
        // The amount is given on its own, so the average comes from it: 7 / 3 = 2.333... becomes
        // 2.33 at two places.
        first.dprice = dec(c.dprice);
        ASSERT_TRUE(book->post(book->receipt({first})));
        EXPECT_EQ(row("select maprice from maplist where mid=" + n(mid)), QStringList{c.average});
        EXPECT_EQ(brokeninvariants(*dm), QStringList());
    }
}

TEST_P(ReceiptPosting, PlannedCostKeepsItsFirstPriceAndLots) {
    const BillRef r1 = book->receipt({line(4, "10", "8")});
    const BillRef r2 = book->receipt({line(4, "5", "9")});
    ASSERT_TRUE(book->post(r1));
    ASSERT_TRUE(book->post(r2));
    // Only the first receipt sets the planned price, so the second receipt at 9 leaves it at 8.
    EXPECT_EQ(rows("select mid,pprice from mpplist"), (Rows{{"4", "8"}}));
    // Each receipt of a planned-cost material makes its own lot, priced at its own line.
    EXPECT_EQ(rows("select qty,dprice,sprice from mrplist where mid=4 order by fid"), (Rows{{"10", "80", "8"}, {"5", "45", "9"}}));
    EXPECT_EQ(count("maplist"), 0);
    const qlonglong lotA = lotof("iid", book->lineids(r1)[0]);
    // The issue takes all 10 units of the first lot.
    ASSERT_TRUE(book->post(book->issue({line(4, "10", "8", lotA)}, 1, 2)));
    ASSERT_TRUE(book->cancel(r2));
    // The emptied first lot keeps its original 10, while the cancelled second lot is zeroed down
    // to its original.
    EXPECT_EQ(rows("select qty,dprice,orgqty from mrplist where mid=4 order by fid"), (Rows{{"0", "0", "10"}, {"0", "0", "0"}}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=4"), (QStringList{"0", "0"}));
    // The planned price survives the cancel.
    EXPECT_EQ(rows("select pprice from mpplist"), (Rows{{"8"}}));
}

TEST_P(ReceiptPosting, PurchaseCurrencyCountsOnlyInTheMultiCurrencyStyle) {
    const struct {
        int style;
        const char *rsprice, *rdprice;
    } cases[] = {{1, "0", "0"}, {2, "0", "0"}, {3, "9", "90"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(dm->setsystemid("imbilltype", c.style));
        BillLine l = line(2, "10", "10");
        l.currencyprice = dec("9");
        l.currencyamount = dec("90");
        const BillRef r = book->receipt({l}, 2, 2);
        ASSERT_TRUE(book->post(r));
        const QString lot = "select currency,rsprice,rdprice,qty from mrplist where iid=" + n(book->lineids(r)[0]);
        EXPECT_EQ(row(lot), (QStringList{"EUR", c.rsprice, c.rdprice, "10"})) << c.style;
        ASSERT_TRUE(book->cancel(r));
        // Cancelling takes back exactly what posting put.
        EXPECT_EQ(row(lot), (QStringList{"EUR", c.rsprice, "0", "0"})) << c.style;
    }
}

TEST_P(ReceiptPosting, ReturnLinesChangeTheLotOfTheLineTheyReturn) {
    const BillRef r1 = book->receipt({line(2, "10", "10")}, 2);
    ASSERT_TRUE(book->post(r1));
    const qlonglong l1 = book->lineids(r1)[0];
    const BillRef back = book->receipt({line(2, "-4", "10", l1), line(2, "-1", "10", -1)}, 2);
    ASSERT_TRUE(book->post(back));
    // The -4 line lowers the lot of the line it names to 6/60 and leaves that lot's original
    // untouched; the -1 line makes no lot of its own.
    EXPECT_EQ(rows("select iid,qty,dprice,orgqty,orgdprice from mrplist"), (Rows{{n(l1), "6", "60", "10", "100"}}));
    // The stock is 10 - 4 - 1 = 5 units, 50 in value.
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"5", "50"}));
    // The running balance follows each line: 10, then 6, then 5.
    EXPECT_EQ(rows("select iqty,srgqty from imexsrglist order by fid"), (Rows{{"10", "10"}, {"-4", "6"}, {"-1", "5"}}));
    ASSERT_TRUE(book->cancel(back));
    // Cancelling the return gives the lot back its 4 units and 40.
    EXPECT_EQ(rows("select iid,qty,dprice,orgqty from mrplist"), (Rows{{n(l1), "10", "100", "10"}}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"10", "100"}));
}

// A line changed to another material after its posting was cancelled still
// rewrites the lot it made, whose material the posting then locks as well.
TEST_P(ReceiptPosting, ALineChangedToAnotherMaterialRewritesTheLotItMade) {
    const BillRef r1 = book->receipt({line(2, "10", "10")}, 2);
    ASSERT_TRUE(book->post(r1));
    ASSERT_TRUE(book->cancel(r1));
    const qlonglong l1 = book->lineids(r1)[0];
    // The line is moved straight in the table, between the cancel and the next posting.
    ASSERT_TRUE(dm->execsql("update ibdetail set mid=5 where fid=" + n(l1)));
    ASSERT_TRUE(book->post(r1));
    // The lot keeps material 2 and is rewritten with the line's 10 units and 100.
    EXPECT_EQ(rows("select mid,qty,dprice from mrplist where iid=" + n(l1)), (Rows{{"2", "10", "100"}}));
    // The stock of material 2 stays at 0 after the cancel, and material 5 takes the line's 10/100.
    EXPECT_EQ(rows("select mid,qty,cost from msrglist order by mid"), (Rows{{"2", "0", "0"}, {"5", "10", "100"}}));
    EXPECT_EQ(row("select qty,cost,srgqty,srgcost from cyldb where mid=5"), (QStringList{"10", "100", "10", "100"}));
}
