#include "PostingFixture.h"

#include "frmconst.h"

// Stored figures are exact to four places on both engines: SQLite adds in
// binary floating point, where 0.1 + 0.2 is not 0.3.
class StoredFigures : public PostingFixture {};
VELLUMARK_ON_ENGINES(StoredFigures);

TEST_P(StoredFigures, ReceiptsOfTenthsIssuedWholeLeaveExactlyNothing) {
    // 2 first in first out, 3 moving average, 4 planned cost, 5 and 6 turnover materials.
    for (const qlonglong mid : {2, 3, 4, 5, 6}) {
        const BillRef r1 = book->receipt({line(mid, "0.1", "1")}, 2);
        const BillRef r2 = book->receipt({line(mid, "0.2", "1")}, 2);
        ASSERT_TRUE(book->post(r1) && book->post(r2)) << mid;
        const qlonglong lot1 = lotof("iid", book->lineids(r1)[0]), lot2 = lotof("iid", book->lineids(r2)[0]);
        const BillRef e1 = book->issue({line(mid, "0.1", "1", lot1)}, 1, 2);
        const BillRef e2 = book->issue({line(mid, "0.2", "1", lot2)}, 1, 2);
        ASSERT_TRUE(book->post(e1) && book->post(e2)) << mid;
        if (mid < 5) continue;
        // Turnover materials come back from use and are then booked as consumed.
        ASSERT_TRUE(book->cancel(e1) && book->cancel(e2)) << mid;
        ASSERT_TRUE(book->post(book->issue({line(mid, "0.1", "1", lot1)}, 1, 2, true))) << mid;
        ASSERT_TRUE(book->post(book->issue({line(mid, "0.2", "1", lot2)}, 1, 2, true))) << mid;
    }
    EXPECT_EQ(count("msrglist"), 5);
    EXPECT_EQ(count("cyldb"), 2);
    EXPECT_GT(count("mrplist"), 0);
    EXPECT_GT(count("cyldptlist"), 0);
    const struct {
        const char *table;
        const char *columns;
    } held[] = {
        {"msrglist", "qty,cost"},
        {"mrplist", "qty,rdprice,dprice"},
        {"cyldb", "qty,cost,srgqty,srgcost,eqty,ecost"},
        {"cyldptlist", "qty,cost"},
    };
    for (const auto &h : held) {
        const QStringList columns = QString(h.columns).split(',');
        QStringList nonzero;
        for (const QString &c : columns) nonzero << "coalesce(" + c + ",0)<>0";
        EXPECT_EQ(count(h.table, nonzero.join(" or ")), 0) << h.table;
    }
    // The moving-average stock that is left is worth exactly nothing as well.
    EXPECT_EQ(rows("select qty,cost from msrglist where mid=3"), (Rows{{"0", "0"}}));
}

class FigureRange : public PostingFixture {
protected:
    // Unit prices of four decimals: an average of the largest amount over 1
    // is that amount, which two decimals would round beyond the range.
    void SetUp() override {
        PostingFixture::SetUp();
        spricedots = 4;
        ASSERT_TRUE(dm->setsystemid("spricedots", 4));
    }
    // Every row of the records a posting writes, as text.
    Rows written() {
        Rows all;
        for (const char *sql : {"select mid,qty,cost from msrglist order by mid",
                                "select fid,qty,orgqty,rdprice,dprice from mrplist order by fid",
                                "select fid,srgqty,srgcost from imexsrglist order by fid",
                                "select mid,maprice from maplist order by mid",
                                "select mid,qty,cost,srgqty,srgcost,eqty,ecost from cyldb order by mid",
                                "select dptid,mid,qty,cost from cyldptlist order by dptid,mid",
                                "select eid,qty from cyldetaillist order by eid"})
            all << rows(QString::fromLatin1(sql));
        return all;
    }
    // Posts a bill that must be refused for a figure: the refusal names the
    // figure of its line, and nothing is written.
    void refused(BillRef bill, const QString &named) {
        const Rows before = written();
        messages->shown.clear();
        EXPECT_FALSE(book->post(bill)) << named.toStdString();
        EXPECT_TRUE(dm->lastError().startsWith("数值超出范围：" + named)) << dm->lastError().toStdString();
        EXPECT_TRUE(dm->lastError().endsWith("（最多11位整数、4位小数）")) << dm->lastError().toStdString();
        ASSERT_EQ(messages->shown.size(), 1) << named.toStdString();
        EXPECT_EQ(messages->shown[0].text, dm->lastError());
        EXPECT_EQ(written(), before) << named.toStdString();
        EXPECT_FALSE(book->recorded(bill)) << named.toStdString();
    }
};
VELLUMARK_ON_ENGINES(FigureRange);

const char *const kLargest = "99999999999.9999";

// A computed amount of 12345678.9012 × 1000000.55 has 14 whole digits, more
// than SQLite keeps to the fourth place: the posting refuses it on both engines.
TEST_P(FigureRange, ALineAmountOutsideTheRangeIsRefused) {
    refused(book->receipt({line(2, "1", "5"), line(2, "12345678.9012", "1000000.55")}, 2), "第2行“材料2”的复价");
}

// Figures that no line holds but the posting computes: the stock, ledger,
// lot and average of a material, and the holdings of turnover materials.
TEST_P(FigureRange, ComputedFiguresOutsideTheRangeAreRefusedWithNothingWritten) {
    // Lines of the largest amount of one moving-average material: the second
    // line's balance has 12 whole digits.
    refused(book->receipt(QVector<BillLine>(10, line(3, "1", kLargest)), 2), "第2行“材料3”的结存金额");
    // A line that fits, onto a stock that then would not.
    const BillRef full = book->receipt({line(2, "1", kLargest)}, 2);
    ASSERT_TRUE(book->post(full));
    refused(book->receipt({line(2, "1", "1")}, 2), "第1行“材料2”的结存金额");
    // Room in the stock, none in the lot that a later line adds to.
    ASSERT_TRUE(book->post(book->issue({line(2, "1", "1")}, 1, 2)));
    refused(book->receipt({line(2, "1", "1", book->lineids(full)[0])}, 2), "第1行“材料2”的批次复价");

    // An average of a tiny stock: the largest amount over 0.0001.
    ASSERT_TRUE(book->post(book->receipt({line(3, "1", "1")}, 2)));
    ASSERT_TRUE(book->post(book->issue({line(3, "1", "1")}, 1, 2)));
    BillLine tiny = line(3, "0.0001", "1");
    tiny.dprice = dec(kLargest);
    refused(book->receipt({tiny}, 2), "第1行“材料3”的移动平均价");
    // The same line as the first receipt of a material: its average is refused alike.
    book->material(9, 3, "新均价");
    tiny.mid = 9;
    refused(book->receipt({tiny}, 2), "第1行“新均价”的移动平均价");

    // A turnover material received and issued in full, then received again:
    // what is in store and in use would be twice the largest amount.
    ASSERT_TRUE(book->post(book->receipt({line(5, "1", kLargest)}, 2)));
    ASSERT_TRUE(book->post(book->issue({line(5, "1", kLargest)}, 1, 2)));
    refused(book->receipt({line(5, "1", kLargest)}, 2), "第1行“材料5”的周转材料总金额");
}

// In range, the largest figures are stored to the last decimal on both
// engines, in the line, the stock, the lot, the ledger and the average.
TEST_P(FigureRange, TheLargestFiguresAreStoredExactly) {
    const BillRef r = book->receipt({line(3, "1", kLargest), line(2, "3", "33333333333.3333")}, 2);
    ASSERT_TRUE(book->post(r));
    EXPECT_EQ(rows("select qty,dprice from ibdetail order by fid"), (Rows{{"1", kLargest}, {"3", kLargest}}));
    EXPECT_EQ(rows("select mid,qty,cost from msrglist order by mid"), (Rows{{"2", "3", kLargest}, {"3", "1", kLargest}}));
    EXPECT_EQ(rows("select qty,dprice from mrplist"), (Rows{{"3", kLargest}}));
    EXPECT_EQ(rows("select srgcost from imexsrglist order by fid"), (Rows{{kLargest}, {kLargest}}));
    EXPECT_EQ(rows("select maprice from maplist"), (Rows{{kLargest}}));
    // Given back whole, the stock is worth exactly nothing.
    ASSERT_TRUE(book->cancel(r));
    EXPECT_EQ(rows("select qty,cost from msrglist order by mid"), (Rows{{"0", "0"}, {"0", "0"}}));
}
