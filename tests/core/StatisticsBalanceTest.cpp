/*
 * Checks that category statistics balance for each category code. In quantity and in amount,
 * opening plus receipts minus issues must equal closing. This is checked first in an open period,
 * then in both the closed period and the new one after a period close. The fixture's
 * expectBalanced reads the four figures through the data module and compares them. The test posts
 * a seeded mix of receipts and issues, closes the period with billbalance and posts again. It also
 * checks that the closing of period 1 equals the opening of period 2.
 */
#include "PostingFixture.h"
#include "RandomBills.h"

#include "frmconst.h"

class StatisticsBalance : public PostingFixture {
protected:
    // Opening + receipts - issues = closing, in quantity and amount, for a category over a period.
    void expectBalanced(const QString &code, qlonglong pid) {
        // The pairs are quantity and cost for opening (o), receipts (i), issues (e) and closing
        // (c); each getter fills its pair through its reference arguments.
        Decimal oq, oc, iq, ic, eq, ec, cq, cc;
        dm->GetTypeinitnumcost(oq, oc, code, pid);
        dm->GetTypeInnumcost(iq, ic, code, pid);
        dm->GetTypeexnumcost(eq, ec, code, pid);
        dm->GetTypeendnumcost(cq, cc, code, pid);
        EXPECT_EQ(oq + iq - eq, cq) << code.toStdString() << " period " << pid;
        EXPECT_EQ(oc + ic - ec, cc) << code.toStdString() << " period " << pid;
    }
};
VELLUMARK_ON_ENGINES(StatisticsBalance);

TEST_P(StatisticsBalance, OpeningPlusReceiptsLessIssuesIsClosing) {
    ASSERT_TRUE(dm->execsql("insert into billtype (typename,code) values ('入库','R1')"));
    // The fixed number 20261215 is handed to RandomBills so the same mix of bills comes out on
    // every run.
    RandomBills random(*book, *dm, 20261215);
    QVector<BillLine> opening;
    // Every material gets an opening line of quantity 20 at price 10, so the random issues that
    // follow have stock to draw on.
    for (const qlonglong mid : RandomBills::materials()) opening << line(mid, "20", "10");
    ASSERT_TRUE(book->post(book->receipt(opening, 2)));
    // Each call posts twelve bills, receipts for even i and issues for odd i. It then saves one
    // receipt it never posts, so the figures must leave unposted bills out.
    const auto postSome = [&] {
        for (int i = 0; i < 12; ++i) ASSERT_TRUE(book->post(i % 2 ? random.issue() : random.receipt()));
        book->receipt({line(2, "1", "1")}, 2);  // saved, never posted: not counted
    };
    postSome();
    const QStringList codes = {"0", "02", "03", "04", "05", "06"};
    for (const QString &code : codes) expectBalanced(code, 1);

    // Closes the November 2026 period and opens the next one; the assertion after it expects
    // curpid to move from 1 to 2.
    ASSERT_TRUE(dm->billbalance(QDateTime(QDate(2026, 11, 1), QTime(0, 0)), QDateTime(QDate(2026, 11, 30), QTime(0, 0)),
                                QDateTime(QDate(2026, 12, 1), QTime(0, 0))));
    ASSERT_EQ(curpid, 2);
    postSome();
    for (const QString &code : codes) {
        // Period 1 is closed at this point, while the second batch of bills lands in period 2.
        expectBalanced(code, 1);  // from the snapshots
        expectBalanced(code, 2);
        // The closing of period 1 must carry over unchanged, in quantity and cost, as the opening
        // of period 2.
        Decimal closedq, closedc, openq, openc;
        dm->GetTypeendnumcost(closedq, closedc, code, 1);
        dm->GetTypeinitnumcost(openq, openc, code, 2);
        EXPECT_EQ(closedq, openq) << code.toStdString();
        EXPECT_EQ(closedc, openc) << code.toStdString();
    }
}
