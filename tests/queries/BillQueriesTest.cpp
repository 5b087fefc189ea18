/*
 * Runs the receipt and issue bill queries against the fixture's books and checks which line
 * remarks each condition selects, first alone and then combined, in the order they are returned.
 * Each case starts from an empty BillQuery, which returns the posted lines of every period. The
 * remaining tests check the columns each bill style gives, the per-material totals, that a paged
 * result neither repeats nor drops a line, the first page passed to a callback, and the period
 * list.
 */
#include "BillQuery.h"
#include "BillQueryFixture.h"

namespace {
class BillQueriesTest : public BillQueryFixture {};
VELLUMARK_ON_ENGINES(BillQueriesTest);

// The empty query: the no-condition case shows it returns every posted line of both periods and
// leaves out r5, which is on unposted bill 14.
BillQuery posted() { return BillQuery{}; }

// One table row holds a label printed on failure, a setter that adds conditions to a fresh query,
// and the remarks expected in result order.
struct Case {
    const char *name;
    std::function<void(BillQuery &)> set;
    QStringList expected;
};
}

TEST_P(BillQueriesTest, EachReceiptConditionAloneAndTogether) {
    // Source 02 takes bills 11 and 15 and bill 12 from its child 024, but not bill 13 from sibling
    // 020. Category 02 takes materials 1 and 2, the latter under 025, but not material 3 in 021.
    // The % and _ cases show these characters match themselves.
    const std::vector<Case> cases = {
        {"no condition: every posted line", [](BillQuery &) {}, {"r1", "r2", "r3", "r4", "r6"}},
        {"current period", [](BillQuery &q) { q.pids = {2}; }, {"r1", "r2", "r3", "r4"}},
        {"closed period", [](BillQuery &q) { q.pids = {1}; }, {"r6"}},
        {"both periods", [](BillQuery &q) { q.pids = {1, 2}; }, {"r1", "r2", "r3", "r4", "r6"}},
        {"unposted", [](BillQuery &q) { q.recorded = false; }, {"r5"}},
        {"name", [](BillQuery &q) { q.mname = "钢"; }, {"r1", "r6"}},
        {"percent is a plain character", [](BillQuery &q) { q.mname = "%"; }, {"r3"}},
        {"quote", [](BillQuery &q) { q.mname = "O'Neil"; }, {"r4"}},
        {"name without regard to case", [](BillQuery &q) { q.mname = "o'neIL"; }, {"r4"}},
        {"underscore is a plain character", [](BillQuery &q) { q.mtype = "_"; }, {"r4"}},
        {"bill number", [](BillQuery &q) { q.billnum = "RK01"; }, {"r6"}},
        {"date range, both ends inside",
         [](BillQuery &q) {
             q.fromdate = QDate(2024, 2, 4);
             q.todate = QDate(2024, 2, 5);
         },
         {"r1", "r2"}},
        {"from a date", [](BillQuery &q) { q.fromdate = QDate(2024, 2, 10); }, {"r4"}},
        {"up to a date", [](BillQuery &q) { q.todate = QDate(2024, 2, 3); }, {"r3", "r6"}},
        {"source and the sources below it, not a sibling of the same digits",
         [](BillQuery &q) { q.sourcecode = "02"; }, {"r1", "r2", "r3", "r6"}},
        {"a leaf source", [](BillQuery &q) { q.sourcecode = "024"; }, {"r3"}},
        {"category and the categories below it, not a sibling of the same digits",
         [](BillQuery &q) { q.categorycode = "02"; }, {"r1", "r2", "r6"}},
        {"reversal bills", [](BillQuery &q) { q.reverse = true; }, {"r4"}},
        {"together",
         [](BillQuery &q) {
             q.pids = {2};
             q.sourcecode = "02";
             q.categorycode = "02";
             q.mname = "管";
         },
         {"r2"}},
    };
    for (const Case &c : cases) {
        // A fresh query for each case, so one case's conditions never carry into the next.
        BillQuery q = posted();
        c.set(q);
        EXPECT_EQ(remarks(dm->getbilllines(true, q, 1)), c.expected) << c.name;
    }
}

TEST_P(BillQueriesTest, EachIssueConditionAloneAndTogether) {
    // Issues filter on department and project rather than source, so a source code changes
    // nothing. Department 1 gives bills 21 and 23, and project 1 gives bill 22 alone.
    const std::vector<Case> cases = {
        {"no condition", [](BillQuery &) {}, {"e1", "e2", "e3", "e4"}},
        {"department", [](BillQuery &q) { q.dptid = 1; }, {"e1", "e2", "e4"}},
        {"project", [](BillQuery &q) { q.pjtid = 1; }, {"e3"}},
        {"category subtree", [](BillQuery &q) { q.categorycode = "02"; }, {"e1", "e2", "e4"}},
        {"a leaf category", [](BillQuery &q) { q.categorycode = "021"; }, {"e3"}},
        {"receipt source ignored", [](BillQuery &q) { q.sourcecode = "024"; }, {"e1", "e2", "e3", "e4"}},
        {"together",
         [](BillQuery &q) {
             q.dptid = 1;
             q.pids = {2};
             q.billnum = "CK02";
         },
         {"e1", "e2"}},
    };
    for (const Case &c : cases) {
        BillQuery q = posted();
        c.set(q);
        EXPECT_EQ(remarks(dm->getbilllines(false, q, 1)), c.expected) << c.name;
    }
}

TEST_P(BillQueriesTest, LineColumnsFollowTheBillStyle) {
    const DataPacket receipt2 = dm->getbilllines(true, posted(), 2);
    QStringList names;
    // Names are lower-cased so the comparison does not depend on the case of the column names
    // returned.
    for (const FieldDef &f : receipt2.fields) names << f.name.toLower();
    EXPECT_EQ(names.join(","), "bdate,billnum,mname,mtype,munit,qty,rprice,expense,amount,sprice,dprice,remark,fid,mid,lineid");
    EXPECT_EQ(receipt2.value(0, "amount").value<Decimal>(), Decimal(1000));
    const DataPacket issue2 = dm->getbilllines(false, posted(), 2);
    names.clear();
    for (const FieldDef &f : issue2.fields) names << f.name.toLower();
    EXPECT_EQ(names.join(","), "bdate,billnum,mname,mtype,munit,qty,currency,rsprice,rdprice,sprice,dprice,remark,fid,mid,lineid");
    EXPECT_EQ(issue2.value(0, "currency").toString(), "RMB");
    EXPECT_TRUE(dm->getbilllines(true, posted(), 4).isNull());
    EXPECT_TRUE(dm->getbilllines(false, posted(), 3).isNull());
}

TEST_P(BillQueriesTest, TotalsArePerMaterialUnderTheSameConditions) {
    // Totals add up posted lines of both periods per material. For 螺纹钢 that is r1's 10 plus r6's
    // 3, giving 13, and dprice 1000 + 300 = 1300. The remark m1 comes from the material row.
    const DataPacket all = dm->getbilltotals(true, posted());
    ASSERT_EQ(all.rowCount(), 4);
    const struct {
        const char *name;
        int qty, dprice;
    } expected[] = {{"螺纹钢", 13, 1300}, {"焊管", 5, 250}, {"50%水泥", 4, 120}, {"O'Neil胶", -2, -20}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(all.value(r, "mname").toString(), QString::fromUtf8(expected[r].name));
        EXPECT_EQ(all.value(r, "qty").value<Decimal>(), Decimal(expected[r].qty));
        EXPECT_EQ(all.value(r, "dprice").value<Decimal>(), Decimal(expected[r].dprice));
    }
    EXPECT_EQ(all.value(0, "remark").toString(), "m1");
    BillQuery q;
    q.sourcecode = "02";
    q.pids = {2};
    // Source 02 in period 2 leaves r1, r2 and r3, one per material, so the first total is r1's 10
    // alone.
    const DataPacket some = dm->getbilltotals(true, q);
    ASSERT_EQ(some.rowCount(), 3);
    EXPECT_EQ(some.value(0, "qty").value<Decimal>(), Decimal(10));
    BillQuery issue;
    issue.dptid = 1;
    // Department 1 adds e1 and e4 of material 1 to get 3 + 1 = 4, and e2 makes the second row.
    const DataPacket issued = dm->getbilltotals(false, issue);
    ASSERT_EQ(issued.rowCount(), 2);
    EXPECT_EQ(issued.value(0, "qty").value<Decimal>(), Decimal(4));
    EXPECT_EQ(issued.value(0, "mid").toLongLong(), 1);
}

TEST_P(BillQueriesTest, LinesOfOneMaterialOverManyPagesAreEachReadOnce) {
    // The 45 lines share a bill, material and date, so only the line itself tells them apart.
    // Getting 45 distinct remarks shows none was read twice or lost.
    manylines(45);
    BillQuery q;
    q.billnum = "RK02-030";
    const QStringList read = remarks(dm->getbilllines(true, q, 1));
    ASSERT_EQ(read.size(), 45);
    EXPECT_EQ(QSet<QString>(read.begin(), read.end()).size(), 45);
}

TEST_P(BillQueriesTest, ALongResultGivesItsFirstPageByDateBeforeTheWholeResultInLineOrder) {
    manylines(45);
    // A posted bill with a NULL date adds the fiftieth line and shows where a missing date sorts.
    exec("insert into ibmaster (fid,pid,cfid,billnum,bdate,brecorded,breverse) values (31,2,2,'RK02-031',NULL,1,0)");
    exec("insert into ibdetail (iid,mid,qty,sprice,dprice,remark) values (31,1,1,1,1,'undated')");
    BillQuery q;
    q.pids = {2};
    int pages = 0;
    QStringList first;
    const DataPacket all = dm->getbilllines(true, q, 1, [&](const DataPacket &page) {
        ++pages;
        first = remarks(page);
    });
    // An undated bill first, as the window sorts it; ties of one date by line.
    QStringList expected = {"undated", "r3", "r1", "r2", "r4"};
    // The first page has 20 rows: the undated line, r3 (3 Feb), r1 and r2 (5 Feb), r4 (10 Feb),
    // then n0 to n14 of 15 Feb.
    for (int i = 0; i < 15; ++i) expected << QString("n%1").arg(i);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(first, expected);
    const QStringList read = remarks(all);
    ASSERT_EQ(read.size(), 50);
    // The whole result is in line order instead: bill 11's lines, then bills 12 and 13, the 45
    // lines of bill 30, and the undated line last.
    EXPECT_EQ(read.mid(0, 5), (QStringList{"r1", "r2", "r3", "r4", "n0"}));
    EXPECT_EQ(read.last(), "undated");
    EXPECT_EQ(QSet<QString>(read.begin(), read.end()).size(), 50);

    // A result of one page comes whole, in line order, without a first page.
    q.billnum = "RK02-00";
    pages = 0;
    EXPECT_EQ(remarks(dm->getbilllines(true, q, 1, [&](const DataPacket &) { ++pages; })),
              (QStringList{"r1", "r2", "r3", "r4"}));
    EXPECT_EQ(pages, 0);
}

TEST_P(BillQueriesTest, ThePeriodsAreTheClosedOnesThenTheCurrentOne) {
    const DataPacket periods = dm->getqueryperiods();
    ASSERT_EQ(periods.rowCount(), 2);
    EXPECT_EQ(periods.value(0, "pid").toLongLong(), 1);
    EXPECT_EQ(periods.value(0, "enddate").toDateTime().date(), QDate(2024, 1, 31));
    EXPECT_EQ(periods.value(1, "pid").toLongLong(), 2);
    EXPECT_EQ(periods.value(1, "crtdate").toDateTime().date(), QDate(2024, 2, 1));
    EXPECT_FALSE(periods.value(1, "enddate").isValid());
}
