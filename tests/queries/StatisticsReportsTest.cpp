/*
 * Runs the four statistics calculators over the fixture's books on each engine and compares their
 * grids row by row through gridrows. The expected rows and expect helpers are shared by the
 * current-period tests and by the closed-period test, which must give the same figures. Further
 * tests cover a new period's opening stock, a category or source whose code shares a prefix or has
 * a subtree, period 0, a query failing partway, and cross tables without column items.
 */
#include "IssueStatistics.h"
#include "ReportGridRoutines.h"
#include "ReceiptStatistics.h"
#include "StatisticsFixture.h"
#include "StockStatistics.h"
#include "TurnoverStatistics.h"
#include "frmconst.h"

namespace {
class StatisticsReportsTest : public StatisticsFixture {};
VELLUMARK_ON_ENGINES(StatisticsReportsTest);

// Categories are numbered 一, 二, 三 and materials 1, 2 within each category. The 库存材料 row sums its
// children, 19 + 20 = 39 and 1670 + 2000 = 3670.
const QStringList kReceiptSum = {"一|库存材料|39|3670|", "二|钢材|19|1670|", "三|模板|20|2000|"};
const QStringList kReceiptDetail = {"一|库存材料|||39|3670|", "二|钢材|||19|1670|",  "1|螺纹钢|Φ12|吨|14|1420|",
                                    "2|角钢|L50|吨|5|250|",   "三|模板|||20|2000|", "1|钢模板|P3015|块|20|2000|"};
// Each row gives the total, then 甲公司's pair, then 乙公司's. For 钢材, 10 + 5 螺纹钢 and 角钢 at 1000 + 250
// came from 甲公司, and 4 螺纹钢 at 420 from 乙公司.
const QStringList kReceiptSources = {"1|库存材料|39|3670|15|1250|24|2420", "2|钢材|19|1670|15|1250|4|420",
                                     "3|模板|20|2000|||20|2000"};

const QStringList kIssueSum = {"一|库存材料|18|1350|", "二|钢材|8|350|", "三|模板|10|1000|"};
const QStringList kIssueDetail = {"一|库存材料|||18|1350|", "二|钢材|||8|350|",   "1|螺纹钢|Φ12|吨|3|300|",
                                  "2|铁钉|50mm|公斤|5|50|", "三|模板|||10|1000|", "1|钢模板|P3015|块|10|1000|"};
// 一队 took 3/300 螺纹钢, 5/50 铁钉 and 8/800 钢模板 (16/1150), and 二队 only 2/200 钢模板, so 二队's 钢材 pair is
// blank.
const QStringList kIssueDepartments = {"1|库存材料|18|1350|16|1150|2|200", "2|钢材|8|350|8|350||",
                                       "3|模板|10|1000|8|800|2|200"};
const QStringList kIssueProjects = {"1|库存材料|18|1350|18|1350", "2|钢材|8|350|8|350", "3|模板|10|1000|10|1000"};

// Each row reads opening, received, issued, closing. 钢材 opens with 5/50 of 铁钉 from period 1: 5 +
// 19 − 8 = 16 and 50 + 1670 − 350 = 1370.
const QStringList kStockSum = {"一|库存材料|5|50|39|3670|18|1350|26|2370", "二|钢材|5|50|19|1670|8|350|16|1370",
                               "三|模板|||20|2000|10|1000|10|1000"};
const QStringList kStockDetail = {"一|库存材料|||5|50|39|3670|18|1350|26|2370",
                                  "二|钢材|||5|50|19|1670|8|350|16|1370",
                                  "1|螺纹钢|Φ12|吨|||14|1420|3|300|11|1120",
                                  "2|角钢|L50|吨|||5|250|||5|250",
                                  "3|铁钉|50mm|公斤|5|50|||5|50||",
                                  "三|模板|||||20|2000|10|1000|10|1000",
                                  "1|钢模板|P3015|块|||20|2000|10|1000|10|1000"};
// Only materials still in stock are listed, and numbering runs on across categories, so 钢模板 is 3
// after 螺纹钢 and 角钢, while 铁钉 with nothing left is omitted.
const QStringList kStockList = {"一|库存材料|||26|2370|", "二|钢材|||16|1370|",  "1|螺纹钢|Φ12|吨|11|1120|",
                                "2|角钢|L50|吨|5|250|",   "三|模板|||10|1000|", "3|钢模板|P3015|块|10|1000|"};

// The start row passed to gridrows skips each grid's head: one row here, three for the source
// balance.
void expectReceipts(ReceiptStatistics &r) {
    EXPECT_EQ(gridrows(r.StringGrid1, 1), kReceiptSum);
    EXPECT_EQ(gridrows(r.StringGrid2, 1), kReceiptDetail);
    EXPECT_EQ(r.StringGrid3.ColCount(), 8);
    EXPECT_EQ(gridrows(r.StringGrid3, 3), kReceiptSources);
}

void expectIssues(IssueStatistics &r) {
    EXPECT_EQ(gridrows(r.StringGrid1, 1), kIssueSum);
    EXPECT_EQ(gridrows(r.StringGrid2, 1), kIssueDetail);
    EXPECT_EQ(gridrows(r.StringGrid3, 3), kIssueDepartments);
    EXPECT_EQ(gridrows(r.StringGrid4, 3), kIssueProjects);
}

void expectStock(StockStatistics &r) {
    EXPECT_EQ(gridrows(r.StringGrid1, 2), kStockSum);
    EXPECT_EQ(gridrows(r.StringGrid2, 2), kStockDetail);
    EXPECT_EQ(r.StringGrid3.RowCount(), 7);
    EXPECT_EQ(gridrows(r.StringGrid3, 1), kStockList);
}
}

TEST_P(StatisticsReportsTest, ReceiptsOfTheCurrentPeriodShowZerosAndLeaveOutMaterialsWithoutReceipts) {
    ReceiptStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2)) << report.error().toStdString();
    expectReceipts(report);
    // calsdata leaves no open transaction behind.
    EXPECT_FALSE(dm->IntransAction());
}

TEST_P(StatisticsReportsTest, IssuesOfTheCurrentPeriodLeaveZerosBlankAndCountPostedBillsOnly) {
    IssueStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2)) << report.error().toStdString();
    expectIssues(report);
}

TEST_P(StatisticsReportsTest, StockOfTheCurrentPeriodListsMovedMaterialsAndNumbersTheStockListAcrossCategories) {
    StockStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2)) << report.error().toStdString();
    expectStock(report);
}

// Lines still in use end on the fixed clock's day, with quantity 8 for 一队 and 2 for 二队.
TEST_P(StatisticsReportsTest, TurnoverOfTheCurrentPeriodEndsTheLinesInUseToday) {
    TurnoverStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2)) << report.error().toStdString();
    EXPECT_EQ(gridrows(report.StringGrid1, 2), QStringList{"1|钢模板|P3015|块|20|2000|10|1000|10|1000"});
    EXPECT_EQ(report.StringGrid2.ColCount(), 10);
    EXPECT_EQ(gridrows(report.StringGrid2, 3), QStringList{"1|钢模板|P3015|块|10|1000|8|800|2|200"});
    EXPECT_EQ(gridrows(report.StringGrid3, 2), (QStringList{"1|一队|钢模板|P3015|块|2024-01-10|8|2024-01-20|8|",
                                                        "2|二队|钢模板|P3015|块|2024-01-12|2|2024-01-20|2|"}));
}

// Period 2 must give the same figures after closing, so the closed period is read from its own
// copies. Deleting 模板 from the working list with pid 0 changes nothing, and the turnover lines now
// end on the period's last day.
TEST_P(StatisticsReportsTest, AClosedPeriodReadsItsSnapshotsAndItemListCopies) {
    closeJanuaryAndReceiveInFebruary();
    exec("delete from prebreedlist where pid=0 and fid=3");  // the working list changes; the copy stays
    ReceiptStatistics receipts(*dm);
    ASSERT_TRUE(receipts.calsdata(2)) << receipts.error().toStdString();
    expectReceipts(receipts);
    IssueStatistics issues(*dm);
    ASSERT_TRUE(issues.calsdata(2));
    expectIssues(issues);
    StockStatistics stock(*dm);
    ASSERT_TRUE(stock.calsdata(2));
    expectStock(stock);  // closing 钢材 16/1370 from the snapshot, not the live 18/1470

    TurnoverStatistics turnover(*dm);
    ASSERT_TRUE(turnover.calsdata(2));
    EXPECT_EQ(gridrows(turnover.StringGrid1, 2), QStringList{"1|钢模板|P3015|块|20|2000|10|1000|10|1000"});
    EXPECT_EQ(gridrows(turnover.StringGrid2, 3), QStringList{"1|钢模板|P3015|块|10|1000|8|800|2|200"});
    EXPECT_EQ(gridrows(turnover.StringGrid3, 2), (QStringList{"1|一队|钢模板|P3015|块|2024-01-10|8|2024-01-31|8|",
                                                          "2|二队|钢模板|P3015|块|2024-01-12|2|2024-01-31|2|"}));
}

// Period 3 opens with period 2's closing 26/2370. Adding the 2/100 角钢 receipt gives 28/2470.
// Turnover lines restart on the new period's first day and carry the note 上月结存.
TEST_P(StatisticsReportsTest, TheNewCurrentPeriodOpensWithTheClosingStock) {
    closeJanuaryAndReceiveInFebruary();
    StockStatistics stock(*dm);
    ASSERT_TRUE(stock.calsdata(3));
    EXPECT_EQ(gridrows(stock.StringGrid1, 2),
              (QStringList{"一|库存材料|26|2370|2|100|||28|2470", "二|钢材|16|1370|2|100|||18|1470",
                           "三|模板|10|1000|||||10|1000"}));
    EXPECT_EQ(gridrows(stock.StringGrid2, 2),
              (QStringList{"一|库存材料|||26|2370|2|100|||28|2470", "二|钢材|||16|1370|2|100|||18|1470",
                           "1|螺纹钢|Φ12|吨|11|1120|||||11|1120", "2|角钢|L50|吨|5|250|2|100|||7|350",
                           "三|模板|||10|1000|||||10|1000", "1|钢模板|P3015|块|10|1000|||||10|1000"}));
    EXPECT_EQ(gridrows(stock.StringGrid3, 1),
              (QStringList{"一|库存材料|||28|2470|", "二|钢材|||18|1470|", "1|螺纹钢|Φ12|吨|11|1120|",
                           "2|角钢|L50|吨|7|350|", "三|模板|||10|1000|", "3|钢模板|P3015|块|10|1000|"}));

    ReceiptStatistics receipts(*dm);
    ASSERT_TRUE(receipts.calsdata(3));
    // Receipts show 0 for a category with none, and 模板's source row is blank.
    EXPECT_EQ(gridrows(receipts.StringGrid1, 1), (QStringList{"一|库存材料|2|100|", "二|钢材|2|100|", "三|模板|0|0|"}));
    EXPECT_EQ(gridrows(receipts.StringGrid3, 5), QStringList{"3|模板||||||"});

    TurnoverStatistics turnover(*dm);
    ASSERT_TRUE(turnover.calsdata(3));
    EXPECT_EQ(gridrows(turnover.StringGrid2, 3), QStringList{"1|钢模板|P3015|块|10|1000|8|800|2|200"});
    EXPECT_EQ(gridrows(turnover.StringGrid3, 2),
              (QStringList{"1|一队|钢模板|P3015|块|2024-02-01|8|2024-01-20|8|上月结存",
                           "2|二队|钢模板|P3015|块|2024-02-01|2|2024-01-20|2|上月结存"}));
}

// "021" starts with 钢材's code "02", but its parent is the root, so only 库存材料 grows: 39 + 1 = 40
// and 3670 + 10 = 3680.
TEST_P(StatisticsReportsTest, ASiblingWhoseCodeBeginsWithACategorysCodeIsNotCounted) {
    categoryWithReceipt(21, 1, "021", 6, "1", "10");  // under the root, not under 钢材 "02"
    ReceiptStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2));
    EXPECT_EQ(gridrows(report.StringGrid1, 1), (QStringList{"一|库存材料|40|3680|", "二|钢材|19|1670|", "三|模板|20|2000|"}));
    EXPECT_EQ(gridrows(report.StringGrid2, 2, 4),
              (QStringList{"二|钢材|||19|1670|", "1|螺纹钢|Φ12|吨|14|1420|", "2|角钢|L50|吨|5|250|"}));
    EXPECT_EQ(gridrows(report.StringGrid3, 4), (QStringList{"2|钢材|19|1670|15|1250|4|420", "3|模板|20|2000|||20|2000"}));
}

// With no categories read, the sum grid keeps one blank ten-column row below its head.
TEST_P(StatisticsReportsTest, APeriodOfZeroLeavesTheReportEmpty) {
    StockStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(0));
    EXPECT_TRUE(report.breedlist.isEmpty());
    EXPECT_EQ(gridrows(report.StringGrid1, 2), QStringList{"|||||||||"});
    EXPECT_EQ(report.StringGrid3.RowCount(), 4);
}

// The second run fails partway, after the first run has filled every grid. Every grid must still
// be cut back to its head plus one blank row, with an error set and no transaction left open.
TEST_P(StatisticsReportsTest, AFailingQueryLeavesNoHalfFilledReport) {
    TurnoverStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2));
    exec("drop table cyldptlist");  // the second grid's figures fail after the first grid was read
    EXPECT_FALSE(report.calsdata(2));
    EXPECT_FALSE(report.error().isEmpty());
    EXPECT_FALSE(dm->IntransAction());
    for (const StatGrid *grid : report.grids) {
        EXPECT_EQ(grid->RowCount(), grid->FixedRows() + 1);
        EXPECT_EQ(gridrows(*grid, grid->FixedRows()), QStringList{"|||||||||"});
    }
}

// With an empty column item list, the row still gets its number, caption and total pair.
TEST_P(StatisticsReportsTest, ACrossTableWithoutColumnItemsStillFillsItsTotals) {
    StatGrid grid(5, 4, 3);
    FillReceiptSourceGrid(*dm, grid, 4, 3, 2, {}, {{2, "钢材", "02", false}});
    EXPECT_EQ(gridrows(grid, 3), QStringList{"1|钢材|19|1670|"});
    StatGrid turnover(5, 4, 3);
    FillTurnoverDeptGrid(*dm, turnover, 6, 3, 2, {}, {{5, "钢模板", "块", "P3015"}});
    EXPECT_EQ(gridrows(turnover, 3), QStringList{"1|钢模板|P3015|块|10|1000"});
}

// 乙公司 becomes the parent of 丙公司, whose child 丁公司 has no entry in precflist. Moving bill 3 to 丁公司
// credits 24/2420 to both 乙公司 and 丙公司. The grid has 4 + 3 × 2 = 10 columns.
TEST_P(StatisticsReportsTest, ASourceWithChildSourcesHoldsTheBillsOfItsSubtree) {
    exec("update cflist set bparent=1 where fid=3");
    exec("insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (4,3,'0301',2,1,'丙公司')");
    exec("insert into cflist (fid,pfid,code,tlevel,bparent,prtname) values (5,4,'030101',3,0,'丁公司')");
    exec("update precflist set bparent=1 where fid=3");
    exec("insert into precflist (fid,pid,code,bparent,prtname) values (4,0,'0301',1,'丙公司')");
    exec("update ibmaster set cfid=5 where fid=3");  // 乙公司's receipt now comes from its grandchild
    ReceiptStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2));
    EXPECT_EQ(report.StringGrid3.ColCount(), 10);
    EXPECT_EQ(gridrows(report.StringGrid3, 3),
              (QStringList{"1|库存材料|39|3670|15|1250|24|2420|24|2420", "2|钢材|19|1670|15|1250|4|420|4|420",
                           "3|模板|20|2000|||20|2000|20|2000"}));
}

TEST_P(StatisticsReportsTest, ACategoryListsItsMaterialsInIdOrderWhereverTheEngineKeepsTheirRows) {
    exec("update mtrlist set mtype='Φ12' where fid=2");  // the server may now read 螺纹钢's row after 角钢's
    ReceiptStatistics report(*dm);
    ASSERT_TRUE(report.calsdata(2));
    EXPECT_EQ(gridrows(report.StringGrid2, 1), kReceiptDetail);
}
