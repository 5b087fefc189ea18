/*
 * Tests the grid helpers behind the statistics reports, using plain TEST cases whose inputs are
 * built in memory. The helpers turn small numbers into Chinese numerals, cut a grid back to its
 * head plus one blank row, and copy a data packet's rows into grid cells by field type. They also
 * build the head block lists that later become merged header cells. Each head block is read as
 * column, row, columns spanned, rows spanned; the merges in the export tests bear this out, for
 * example {2,0,2,2} becomes C2:D3 under a one-row title.
 */
#include "DataPacket.h"
#include "Decimal.h"
#include "ReportGridRoutines.h"
#include "ReportHeads.h"
#include "StatisticsFixture.h"

#include <gtest/gtest.h>

// Only 1 to 99 have a spelling: 0, 100 and negative numbers give an empty string, and
// DigitToChinese gives nothing outside a single digit.
TEST(ReportGridRoutinesTest, NumbersInChinese) {
    const struct {
        int n;
        const char *text;
    } cases[] = {{1, "一"}, {9, "九"}, {10, "十"}, {11, "十一"}, {15, "十五"}, {20, "二十"},
                 {34, "三十四"}, {99, "九十九"}, {0, ""}, {100, ""}, {-3, ""}};
    // Streaming c.n makes a failure name the number that was converted.
    for (const auto &c : cases) EXPECT_EQ(NumToChinese(c.n), QString::fromUtf8(c.text)) << c.n;
    EXPECT_EQ(DigitToChinese(0), "");
    EXPECT_EQ(DigitToChinese(10), "");
}

TEST(ReportGridRoutinesTest, ClearingLeavesOneEmptyRowBelowTheHead) {
    // Four columns and ten rows, the first three of them the head, as the expected 3 + 1 = 4 rows
    // after clearing shows.
    StatGrid grid(4, 10, 3);
    for (int r = 0; r < 10; ++r) grid.setCells(1, r, QString::number(r));
    ClearGridRows(grid);
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(grid.Cells(1, 2), "2");  // the head stays
    EXPECT_EQ(grid.Cells(1, 3), "");
    // Growing the grid again shows that the cleared cells were emptied, not just hidden below a
    // smaller row count.
    grid.setRowCount(10);
    for (int r = 3; r < 10; ++r) EXPECT_EQ(grid.Cells(1, r), "") << r;  // no earlier value comes back
}

// Column 0 gets the 1-based row number, so each field lands one column to the right. Null integers
// and decimals show as 0, and a null text or date shows as nothing. A midnight date shows only its
// day. Decimal::fromUnits(125000) shows as 12.5. The Flag field writes nothing, which is why the
// preset "kept" stays in row 1 and row 2 stays blank there.
TEST(ReportGridRoutinesTest, DataSetRowsAreNumberedAndTheirFieldsWrittenByType) {
    DataPacket data;
    data.fields = {{"name", FieldType::Text},     {"n", FieldType::Integer}, {"qty", FieldType::Decimal},
                   {"day", FieldType::DateTime},  {"flag", FieldType::Flag}, {"at", FieldType::DateTime},
                   {"none", FieldType::Decimal},  {"beyond", FieldType::Text}};
    data.rows = {{{QString("甲"), 7LL, QVariant::fromValue(Decimal::fromUnits(125000)),
                   QDateTime(QDate(2024, 1, 10), QTime(0, 0)), true, QDateTime(QDate(2024, 1, 10), QTime(8, 5, 3)),
                   QVariant(), QString("x")}, RowStatus::Unmodified, {}},
                 {{QVariant(), QVariant(), QVariant::fromValue(Decimal(-2)), QVariant(), false, QVariant(), QVariant(),
                   QString("y")}, RowStatus::Unmodified, {}}};
    // Eight fields plus the number column need nine columns, so "beyond" has no column and is
    // dropped, while the grid grows by one row for each packet row.
    StatGrid grid(8, 2, 1);  // the last field falls beyond the grid
    grid.setCells(5, 1, "kept");
    DataSetToGrid(grid, data, 1, 0, 8);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(gridrows(grid, 1),
              (QStringList{"1|甲|7|12.5|2024-01-10|kept|2024-01-10 08:05:03|0", "2||0|-2||||0"}));
}

// The first argument is the column where the 其中 block starts. Each item takes two columns under
// that block, so with two items it spans 4 columns and the list holds 5 + 1 + 2 × 3 = 12 blocks.
TEST(ReportGridRoutinesTest, BalanceHeadsGiveEveryItemAColumnPair) {
    const CaptionItems sources = {{2, "甲公司", "02", false}, {3, "乙公司", "03", false}};
    const HeadBlocks blocks = DrawHeadBalance(4, sources, "收入");
    const HeadBlocks expected = {{0, 0, 1, 3, "序号"},   {1, 0, 1, 3, "分类名称"},         {2, 0, 2, 2, "收入"},
                                 {2, 2, 1, 1, "数量"},   {3, 2, 1, 1, "金额"},             {4, 0, 4, 1, "其           中"},
                                 {4, 1, 2, 1, "甲公司"}, {4, 2, 1, 1, "数量"},             {5, 2, 1, 1, "金额"},
                                 {6, 1, 2, 1, "乙公司"}, {6, 2, 1, 1, "数量"},             {7, 2, 1, 1, "金额"}};
    EXPECT_EQ(blocks, expected);
    // The 5 blocks are 序号, 分类名称, the total caption and its 数量/金额 pair.
    EXPECT_EQ(DrawHeadBalance(4, {}, "支出").size(), 5);  // no items: no 其中 block
    const HeadBlocks allocation = DrawHeadAllocation(6, {{1, "一队", {}, false}});
    EXPECT_EQ(allocation[4], (HeadBlock{4, 0, 2, 2, "在用"}));
    EXPECT_EQ(allocation[7], (HeadBlock{6, 0, 2, 1, "其中"}));
    EXPECT_EQ(allocation[8], (HeadBlock{6, 1, 2, 1, "一队"}));
}

// These two-row heads give each caption two columns over a one-row pair, and give standalone
// columns such as 备注 the full two rows.
TEST(ReportGridRoutinesTest, TwoRowHeadsGroupTheirPairs) {
    const HeadBlocks issue = DrawHeadTurnoverIssue();
    EXPECT_EQ(issue.size(), 12);
    EXPECT_EQ(issue[5], (HeadBlock{5, 0, 2, 1, "期初"}));
    EXPECT_EQ(issue[6], (HeadBlock{5, 1, 1, 1, "日期"}));
    EXPECT_EQ(issue.last(), (HeadBlock{9, 0, 1, 2, "备注"}));
    const HeadBlocks sum = DrawHeadInOutSum();
    EXPECT_EQ(sum[1], (HeadBlock{1, 0, 1, 2, "分类名称"}));
    EXPECT_EQ(sum[2], (HeadBlock{2, 0, 2, 1, "上期结存"}));
    EXPECT_EQ(sum.last(), (HeadBlock{9, 1, 1, 1, "金额"}));
    EXPECT_EQ(DrawHeadMaterialStock(), DrawHeadMaterialSum());
}
