#include "PostingFixture.h"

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
