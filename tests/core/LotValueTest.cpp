/*
 * Checks how issues and returns are valued from what a lot or a material's stock holds. It first
 * calls drawnvalue and carried directly, then posts bills on each engine. A line whose amount or
 * purchase-currency amount differs from the drawn value must be refused without moving any stock.
 * A line that matches must move the lot and the totals by exactly that value.
 */
#include "LotValue.h"
#include "PostingFixture.h"

#include "frmconst.h"

#include <gtest/gtest.h>

TEST(DrawnValue, TakesTheHoldingsValueForTheQuantity) {
    const struct {
        Holding held;
        // A Holding's values are quantity, value, purchase-currency value, price and currency
        // price, as the 60-of-180 case bears out: 60 × 50 = 3000 and 60 × 42.7 = 2562.
        const char *qty, *value, *currency;
    } cases[] = {
        // A part at the price, all that is left for all of the quantity, nothing for none.
        {{dec("8"), dec("33200"), dec("0"), dec("4150"), dec("0")}, "1", "4150", "0"},
        {{dec("8"), dec("33200"), dec("0"), dec("4150"), dec("0")}, "8", "33200", "0"},
        {{dec("8"), dec("33200"), dec("0"), dec("4150"), dec("0")}, "0", "0", "0"},
        {{dec("3"), dec("10"), dec("0"), dec("3.33"), dec("0")}, "1", "3.33", "0"},
        {{dec("2"), dec("6.67"), dec("0"), dec("3.33"), dec("0")}, "2", "6.67", "0"},
        // The purchase-currency value leaves with the quantity at its own price.
        {{dec("180"), dec("9000"), dec("7686"), dec("50"), dec("42.7")}, "60", "3000", "2562"},
        // A lot off its price gives what is over with a part, and the rest keeps the price.
        {{dec("7"), dec("32200"), dec("0"), dec("4150"), dec("0")}, "1", "7300", "0"},
        // A negative quantity puts back at the price.
        {{dec("2"), dec("20"), dec("0"), dec("10"), dec("0")}, "-3", "-30", "0"},
    };
    for (const auto &c : cases) {
        // From the cases: 8 worth 33200 at 4150 gives 4150 for 1 and all 33200 for 8. 2 worth 6.67
        // at 3.33 gives 6.67 for both, not 6.66. 7 worth 32200 at 4150 is 3150 over 29050, so
        // drawing 1 takes 7300 and leaves 24900 for the other 6.
        const HoldingValue v = drawnvalue(c.held, dec(c.qty), 2, 2);
        EXPECT_EQ(v.value, dec(c.value)) << c.qty << " of " << c.held.qty.toString().toStdString();
        EXPECT_EQ(v.currencyvalue, dec(c.currency)) << c.qty << " of " << c.held.qty.toString().toStdString();
    }
    // carried checks a value against its quantity at the price: 10 for 3 at 3.33 fits, and 32200
    // for 7 at 4150 does not. A value with no quantity does not fit, while nothing with no
    // quantity does.
    EXPECT_TRUE(carried(dec("3"), dec("10"), dec("3.33"), 2, 2));
    EXPECT_FALSE(carried(dec("7"), dec("32200"), dec("4150"), 2, 2));
    EXPECT_FALSE(carried(dec("0"), dec("3"), dec("0"), 2, 2));
    EXPECT_TRUE(carried(dec("0"), dec("0"), dec("5"), 2, 2));
}

class LotValues : public PostingFixture {
protected:
    // The amount is set apart from quantity × price, so a test can post an amount that differs
    // from it.
    BillLine figures(qlonglong mid, const char *qty, const char *price, const char *amount, qlonglong link = 0) {
        BillLine l = line(mid, qty, price, link);
        l.dprice = dec(amount);
        return l;
    }
    // A line with its purchase-currency price and amount.
    static BillLine currency(BillLine l, const char *price, const char *amount) {
        l.currencyprice = dec(price);
        l.currencyamount = dec(amount);
        return l;
    }
    // The refusal of a posting that must not move anything: it names the first line.
    void refused(BillRef bill, const QString &figure) {
        EXPECT_FALSE(book->post(bill));
        EXPECT_FALSE(book->recorded(bill));
        EXPECT_TRUE(dm->lastError().startsWith("第1行“材料")) << dm->lastError().toStdString();
        // The message must also quote the given figure.
        EXPECT_TRUE(dm->lastError().contains(figure)) << dm->lastError().toStdString();
    }
};
VELLUMARK_ON_ENGINES(LotValues);

TEST_P(LotValues, AnIssueFromALotTakesTheLotsValue) {
    const BillRef r = book->receipt({line(2, "8", "4150")}, 2);
    ASSERT_TRUE(book->post(r));
    const qlonglong lot = lotof("iid", book->lineids(r)[0]);
    const QString held = "select qty,dprice from mrplist where fid=" + n(lot);

    // An amount of 1000 for 1 unit of a lot priced at 4150 is refused, and the lot stays at 8
    // worth 33200.
    refused(book->issue({figures(2, "1", "1000", "1000", lot)}, 1, 2), "复价(1000)与按数量从价格批次或库存应得的(4150)");
    EXPECT_EQ(row(held), (QStringList{"8", "33200"}));

    ASSERT_TRUE(book->post(book->issue({line(2, "1", "4150", lot)}, 1, 2)));
    // Issuing 1 at 4150 leaves 33200 - 4150 = 29050 in both the lot and the totals.
    EXPECT_EQ(row(held), (QStringList{"7", "29050"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"7", "29050"}));
    ASSERT_TRUE(book->post(book->issue({line(2, "7", "4150", lot)}, 1, 2)));
    EXPECT_EQ(row(held), (QStringList{"0", "0"}));
}

TEST_P(LotValues, TheIssueThatEmptiesALotTakesAllThatIsLeft) {
    const BillRef r = book->receipt({figures(2, "3", "3.33", "10")}, 2);
    ASSERT_TRUE(book->post(r));
    const qlonglong lot = lotof("iid", book->lineids(r)[0]);
    ASSERT_TRUE(book->post(book->issue({line(2, "1", "3.33", lot)}, 1, 2)));
    // Two at the price would leave 0.01 in a lot of no quantity.
    refused(book->issue({line(2, "2", "3.33", lot)}, 1, 2), "复价(6.66)与按数量从价格批次或库存应得的(6.67)");
    // After 1 at 3.33 the lot holds 2 worth 6.67, and only the whole 6.67 is accepted for those 2.
    ASSERT_TRUE(book->post(book->issue({figures(2, "2", "3.33", "6.67", lot)}, 1, 2)));
    EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)), (QStringList{"0", "0"}));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2"), (QStringList{"0", "0"}));
}

TEST_P(LotValues, AReturnGivesBackWhatTheReturnedLinesLotHolds) {
    imbilltype = 3;
    const BillRef r = book->receipt({currency(line(2, "10", "7"), "7", "70")}, 2, 2);
    ASSERT_TRUE(book->post(r));
    // The return links to the receipt's line id, which the lot holds in iid.
    const qlonglong source = book->lineids(r)[0];
    // The lot holds 10 worth 70, and 70 in purchase currency. A return of -65 is refused for the
    // amount and one of -650 for the currency amount; only -70 and -70 post.
    refused(book->receipt({currency(figures(2, "-10", "6.5", "-65", source), "7", "-70")}, 2, 2),
            "复价(-65)与按数量从价格批次或库存应得的(-70)");
    refused(book->receipt({currency(figures(2, "-10", "7", "-70", source), "6.5", "-650")}, 2, 2),
            "采购币种复价(-650)与按数量从价格批次或库存应得的(-70)");
    ASSERT_TRUE(book->post(book->receipt({currency(figures(2, "-10", "7", "-70", source), "7", "-70")}, 2, 2)));
    EXPECT_EQ(row("select qty,dprice,rdprice from mrplist where iid=" + n(source)), (QStringList{"0", "0", "0"}));
}

TEST_P(LotValues, NoLineLeavesValueWithoutQuantity) {
    // A lot of no quantity, moving-average stock made of freight alone.
    refused(book->receipt({figures(2, "0", "0", "20")}, 2), "复价(20)不为0而数量为0");
    refused(book->receipt({figures(3, "0", "0", "3")}, 2), "复价(3)不为0而数量为0");
    // Nor a receipt whose amount its quantity does not carry.
    refused(book->receipt({figures(2, "10", "7", "100")}, 2), "复价(100)与数量(10)按单价(7)所得的金额不符");
    EXPECT_EQ(count("mrplist") + count("msrglist") + count("maplist"), 0);

    // A save of such a line is refused with the line named; the stored line stays.
    const BillRef r = book->receipt({line(2, "10", "7")}, 2);
    // The receipt is only saved, not posted. Zeroing its quantity keeps the amount at 70, so the
    // save fails and ibdetail keeps the quantity 10.
    EXPECT_EQ(book->edited(r, [](ClientDataSet &lines) {
        lines.Edit();
        lines.FieldByName("qty").setValue(0);
        lines.Post();
    }),
              TrmtDM::BillWrite::Failed);
    EXPECT_TRUE(dm->lastError().startsWith("第1行“材料2”的复价(70)不为0而数量为0")) << dm->lastError().toStdString();
    EXPECT_EQ(row("select qty from ibdetail where iid=" + n(r.fid)), QStringList{"10"});
}

TEST_P(LotValues, ALotsPurchaseCurrencyValueLeavesWithItsQuantityInEveryIssueStyle) {
    imbilltype = 3;
    const BillRef r = book->receipt({currency(line(2, "180", "50"), "42.7", "7686")}, 2, 2);
    ASSERT_TRUE(book->post(r));
    const qlonglong lot = lotof("iid", book->lineids(r)[0]);
    ASSERT_EQ(exbilltype, 1);
    // Issuing the whole lot without its 7686 in purchase currency is refused.
    refused(book->issue({line(2, "180", "50", lot)}, 1, 2), "采购币种复价(0)与按数量从价格批次或库存应得的(7686)");
    const BillRef e = book->issue({currency(line(2, "180", "50", lot), "42.7", "7686")}, 1, 2);
    ASSERT_TRUE(book->post(e));
    const QString held = "select qty,dprice,rdprice from mrplist where fid=" + n(lot);
    EXPECT_EQ(row(held), (QStringList{"0", "0", "0"}));
    ASSERT_TRUE(book->cancel(e));
    // Cancelling puts all three figures back.
    EXPECT_EQ(row(held), (QStringList{"180", "9000", "7686"}));
}

TEST_P(LotValues, AMovingAverageIssueTakesTheStockAtItsAverage) {
    ASSERT_TRUE(book->post(book->receipt({line(3, "10", "10")})));
    // Without a lot the stock's average applies, 100 / 10 = 10, so 3 at 12 (36) is refused against
    // 30.
    refused(book->issue({line(3, "3", "12")}, 1, 2), "复价(36)与按数量从价格批次或库存应得的(30)");
    ASSERT_TRUE(book->post(book->issue({line(3, "3", "10")}, 1, 2)));
    EXPECT_EQ(row("select qty,cost from msrglist where mid=3"), (QStringList{"7", "70"}));
}
