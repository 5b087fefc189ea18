/*
 * Posts and cancels issue bills on each engine and checks the rows that posting writes: ledger
 * rows in imexsrglist, lots in mrplist, material totals in msrglist, the bill's recorded flag, and
 * for turnover materials cyldb, cyldptlist and cyldetaillist. Stock comes from a posted receipt,
 * and each issue draws either through a chosen lot or without one. Each cancel is expected to undo
 * what its issue changed.
 */
#include "PostingFixture.h"

class IssuePosting : public PostingFixture {};
VELLUMARK_ON_ENGINES(IssuePosting);

TEST_P(IssuePosting, AnIssueFromAChosenLotAndItsCancel) {
    const BillRef r = book->receipt({line(2, "10", "10")}, 2);
    ASSERT_TRUE(book->post(r));
    // The lot is found by the receipt line's id; naming it on the issue line makes the issue draw
    // from that lot instead of making a new one.
    const qlonglong lot = lotof("iid", book->lineids(r)[0]);
    BillLine l = line(2, "3", "10", lot);
    l.currencyamount = dec("6");
    l.remark = "备注";
    const BillRef e = book->issue({l}, 1, 2);
    ASSERT_TRUE(book->post(e));
    const qlonglong el = book->lineids(e)[0];
    const QString ledger = "select pid,iid,eid,bnum,bdate,comment,dptprj,iqty,eqty,esprice,edprice,srgqty,srgcost,remark "
                           "from imexsrglist where eid=" + n(el) + " order by fid";
    // Issuing 3 at 10 gives 30. The balance columns hold what stays, 10 - 3 = 7 worth 70, and iqty
    // is NULL because nothing came in.
    EXPECT_EQ(rows(ledger), (Rows{{"1", "NULL", n(el), "E-" + n(e.fid), "2026-01-10", "出库", "D1(P1)", "NULL", "3", "10",
                                   "30", "7", "70", "备注"}}));
    // The lot's rdprice goes from 0 to -6 by the line's purchase-currency amount.
    EXPECT_EQ(row("select qty,dprice,rdprice,orgqty from mrplist where fid=" + n(lot)), (QStringList{"7", "70", "-6", "10"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"7", "70"}));
    EXPECT_EQ(row("select brecorded,assessor from ebmaster where fid=" + n(e.fid)), (QStringList{"1", "审核员"}));
    EXPECT_EQ(count("mrplist"), 1);

    ASSERT_TRUE(book->cancel(e));
    // The cancel adds a new ledger row with the quantity and value negated, and the balance back
    // at 10 worth 100.
    EXPECT_EQ(rows(ledger).last(), (QStringList{"1", "NULL", n(el), "E-" + n(e.fid), "2026-01-10", "取消出库", "D1退库",
                                                "NULL", "-3", "10", "-30", "10", "100", "备注"}));
    EXPECT_EQ(row("select qty,dprice,rdprice from mrplist where fid=" + n(lot)), (QStringList{"10", "100", "0"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"10", "100"}));
    EXPECT_EQ(row("select brecorded,assessor from ebmaster where fid=" + n(e.fid)), (QStringList{"0", ""}));
}

TEST_P(IssuePosting, ALineWithoutAChosenLotMakesItsOwnLot) {
    ASSERT_TRUE(book->post(book->receipt({line(2, "10", "10")}, 2)));
    // A return of 2 and an issue of 3 with purchase-currency values, neither from a lot.
    BillLine out = line(2, "3", "10");
    out.currencyprice = dec("3");
    out.currencyamount = dec("9");
    const BillRef e = book->issue({line(2, "-2", "10"), out}, 1, 2);
    ASSERT_TRUE(book->post(e));
    const QVector<qlonglong> ids = book->lineids(e);
    const QString lots = "select iid,eid,orgqty,qty,orgdprice,dprice,sprice,currency,rsprice,rdprice,comefrom,cfcode,pid "
                         "from mrplist where eid<>0 order by fid";
    // Each line gets its own lot, keyed by its line id in eid and holding the negative of its
    // quantity. The return's lot holds 2 worth 20, and the issue's holds -3 worth -30; only the
    // issue's lot carries currency price 3 and rdprice -9.
    EXPECT_EQ(rows(lots), (Rows{{"0", n(ids[0]), "2", "2", "20", "20", "10", "RMB", "0", "0", "D1退库", "", "1"},
                                {"0", n(ids[1]), "-3", "-3", "-30", "-30", "10", "RMB", "3", "-9", "D1退库", "", "1"}}));
    // The lines post in order, so the balance rises to 12 worth 120 and then falls to 9 worth 90.
    EXPECT_EQ(rows("select eqty,edprice,srgqty,srgcost from imexsrglist where eid<>0 order by fid"),
              (Rows{{"-2", "-20", "12", "120"}, {"3", "30", "9", "90"}}));

    // Cancelled, both lots are back at nothing and stay; posted again, they are used again.
    ASSERT_TRUE(book->cancel(e));
    EXPECT_EQ(rows("select qty,dprice,rdprice from mrplist where eid<>0 order by fid"), (Rows{{"0", "0", "0"}, {"0", "0", "0"}}));
    // Posting again refills the two kept lots, and no third lot is made.
    ASSERT_TRUE(book->post(e));
    EXPECT_EQ(rows("select qty,dprice,rdprice from mrplist where eid<>0 order by fid"),
              (Rows{{"2", "20", "0"}, {"-3", "-30", "-9"}}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"9", "90"}));
}

TEST_P(IssuePosting, AMaterialWithoutStockGoesNegative) {
    const BillRef e = book->issue({line(4, "3", "8")}, 1, 2);
    ASSERT_TRUE(book->post(e));
    // Without stock the totals go to -3 worth -24, rather than the post being refused.
    EXPECT_EQ(row("select qty,cost from msrglist where mid=4"), (QStringList{"-3", "-24"}));
    EXPECT_EQ(row("select srgqty,srgcost from imexsrglist where mid=4"), (QStringList{"-3", "-24"}));
    EXPECT_EQ(count("mpplist"), 0);  // issues never touch the planned price
    ASSERT_TRUE(book->cancel(e));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=4"), (QStringList{"0", "0"}));
}

TEST_P(IssuePosting, TurnoverMaterialsMoveFromStoreToUse) {
    const BillRef r = book->receipt({line(5, "5", "10")}, 2);
    ASSERT_TRUE(book->post(r));
    // qty and cost are the whole holding, srgqty and srgcost are what is in store, and eqty and
    // ecost are what is in use. An issue moves value from store to use.
    const QString cyldb = "select qty,cost,srgqty,srgcost,eqty,ecost from cyldb where mid=5";
    EXPECT_EQ(rows(cyldb), (Rows{{"5", "50", "5", "50", "0", "0"}}));
    const qlonglong lot = lotof("iid", book->lineids(r)[0]);

    BillLine two = line(5, "2", "10", lot);
    two.remark = "在用";
    const BillRef e1 = book->issue({two}, 1, 2);
    const BillRef e2 = book->issue({line(5, "1", "10", lot)}, 1, 2);
    ASSERT_TRUE(book->post(e1));
    EXPECT_EQ(rows(cyldb), (Rows{{"5", "50", "3", "30", "2", "20"}}));
    EXPECT_EQ(rows("select dptid,mid,qty,cost from cyldptlist"), (Rows{{"1", "5", "2", "20"}}));
    // There is one detail row per issue line, keyed by the line id. The remark is carried over,
    // and the cost and end date stay NULL.
    EXPECT_EQ(rows("select eid,pid,mid,dptid,crtdate,qty,cost,enddate,remark from cyldetaillist"),
              (Rows{{n(book->lineids(e1)[0]), "1", "5", "1", "2026-01-10", "2", "NULL", "NULL", "在用"}}));
    ASSERT_TRUE(book->post(e2));  // the department's row grows
    EXPECT_EQ(rows("select dptid,qty,cost from cyldptlist"), (Rows{{"1", "3", "30"}}));
    EXPECT_EQ(rows(cyldb), (Rows{{"5", "50", "2", "20", "3", "30"}}));

    // Cancelling e1 takes only its 2 out of the department row and deletes only its own detail
    // row.
    ASSERT_TRUE(book->cancel(e1));
    EXPECT_EQ(rows(cyldb), (Rows{{"5", "50", "4", "40", "1", "10"}}));
    EXPECT_EQ(rows("select dptid,qty,cost from cyldptlist"), (Rows{{"1", "1", "10"}}));
    EXPECT_EQ(rows("select eid from cyldetaillist"), (Rows{{n(book->lineids(e2)[0])}}));
    ASSERT_TRUE(book->cancel(e2));
    EXPECT_EQ(rows(cyldb), (Rows{{"5", "50", "5", "50", "0", "0"}}));
    // The department row stays, at zero.
    EXPECT_EQ(rows("select qty,cost from cyldptlist"), (Rows{{"0", "0"}}));
    EXPECT_EQ(count("cyldetaillist"), 0);
    EXPECT_EQ(row("select qty,cost from msrglist where mid=5"), (QStringList{"5", "50"}));
}

TEST_P(IssuePosting, TurnoverMaterialsBookedAsConsumedLeaveTheDepartmentsAlone) {
    ASSERT_TRUE(book->post(book->receipt({line(6, "5", "10")}, 2)));
    // Booked as consumed, the store and the whole holding both fall to 3 worth 30, and nothing
    // goes into use.
    const BillRef e = book->issue({line(6, "2", "10")}, 2, 2, true);
    ASSERT_TRUE(book->post(e));
    const QString cyldb = "select qty,cost,srgqty,srgcost,eqty,ecost from cyldb where mid=6";
    EXPECT_EQ(rows(cyldb), (Rows{{"3", "30", "3", "30", "0", "0"}}));
    EXPECT_EQ(count("cyldptlist") + count("cyldetaillist") + count("mrplist"), 0);
    EXPECT_EQ(row("select maprice from maplist where mid=6"), QStringList{"10"});
    ASSERT_TRUE(book->cancel(e));
    EXPECT_EQ(rows(cyldb), (Rows{{"5", "50", "5", "50", "0", "0"}}));
    EXPECT_EQ(count("cyldptlist") + count("cyldetaillist"), 0);
}
