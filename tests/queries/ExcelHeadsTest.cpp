/*
 * Checks every sheet-head writer by writing one head per worksheet into a single workbook, saving
 * it once and comparing what SheetReadBack reads with a table of expected heads. Each HeadCase
 * gives the page orientation, the title, merges besides the title's, the head rows from row 2, the
 * column widths and the whole columns that are centred; an empty title marks a style for which the
 * writer sets up only the page. A probe row of text below every head shows the whole-column
 * alignment, and covered() skips cells hidden under a merge when borders, fonts and alignment are
 * checked.
 */
#include "ExcelHeads.h"
#include "SheetReadBack.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using S = QString;

struct HeadCase {
    const char *name;
    std::function<void(Worksheet &)> write;
    // Whether the read-back page is landscape.
    bool landscape;
    QString title;               // empty: the head writes nothing but the page
    QStringList merges;          // besides the title's
    QList<QStringList> rows;     // head rows from row 2, from column A
    QList<double> widths;        // from column A; none when empty
    QList<int> centred;          // whole columns centred
    // When set, every head row is read back 20 high; otherwise its read-back height is 0.
    bool rowheight20 = false;
    // When set, every cell of the head block is centred; when false, only the head cells in the
    // centred columns are.
    bool blockcentred = true;
};

// Columns 1 to n, so all(3) is {1, 2, 3}.
QList<int> all(int n) {
    QList<int> c;
    for (int i = 1; i <= n; ++i) c << i;
    return c;
}

const QStringList kDetail1 = {S("序号"), S("日期"),     S("编号"), S("材料名称"), S("规格型号"),
                              S("单位"), S("数量"),     S("单价"), S("复价"),     S("备注")};
const QList<double> kDetail1Widths = {7.5, 13.88, 11.88, 14.38, 11.5, 8.5, 11.38, 11.38, 11.38, 23.25};
const QStringList kTwoRowMerges = {"A2:A3", "B2:B3", "C2:C3", "D2:D3", "E2:E3", "F2:F3",
                                   "G2:G3", "H2:J2", "K2:L2", "M2:M3"};
// The second row of the two-row receipt heads: empty under the columns merged down from row 2,
// sub-titles under the H and K groups.
const QStringList kPricesRow3 = {"", "", "", "", "", "", "", S("原价"), S("运什费"), S("合计"), S("单价"), S("复价"), ""};
const QList<double> kReceiptWidths = {5.25, 10.63, 8.63, 11.63, 9.63, 5.25, 7.88, 9, 7.13, 8.63, 8.5, 11.63, 19};
const QStringList kSum = {S("序号"), S("名称"), S("规格"), S("单位"), S("数量"), S("金额"), S("备注")};
const QList<double> kSumWidths = {8, 14, 11.63, 8.38, 12.23, 10.75, 18.25};

// Row 2 of a two-row receipt head, with g1 at H and g2 at K, each followed by two empty cells that
// the merges H2:J2 and K2:L2 cover.
QStringList receiptrow2(const QString &g1, const QString &g2) {
    return {S("序号"), S("入库日期"), S("批号"), S("名称"), S("规格"), S("单位"), S("数量"), g1, "", "", g2, "", S("备注")};
}

// pairs(4, 3) gives four empty cells, then three pairs of the same two sub-titles: ten cells in
// all, matching merges such as E2:F2.
QStringList pairs(int leading, int count, int trailing = 0) {
    QStringList row;
    for (int i = 0; i < leading; ++i) row << "";
    for (int i = 0; i < count; ++i) row << S("数量") << S("金额");
    for (int i = 0; i < trailing; ++i) row << "";
    return row;
}

// Styles without a head (stock detail 4, receipt detail 0, issue detail 3) expect an empty title,
// and with it no merges, no rows and no widths.
std::vector<HeadCase> cases() {
    const QStringList detail1 = kDetail1;
    QStringList receipt1 = kDetail1;
    // The receipt head differs from the stock head only in the sixth column, F.
    receipt1[5] = S("计量单位");
    QStringList issue1 = receipt1;
    QList<double> issue1w = {7.5, 13.88, 11.88, 14.38, 11.5, 11.38, 11.38, 11.38, 11.38, 21.25};
    return {
        {"stock detail 1", [](Worksheet &w) { ExcelHeadStockDetail(w, 1); }, true, S("材料库存明细表"), {}, {detail1},
         kDetail1Widths, all(10)},
        {"stock detail 2", [](Worksheet &w) { ExcelHeadStockDetail(w, 2); }, true, S("材料库存明细表"), {}, {detail1},
         kDetail1Widths, all(10)},
        {"stock detail 3", [](Worksheet &w) { ExcelHeadStockDetail(w, 3); }, true, S("材料库存明细表"), {},
         {{S("序号"), S("日期"), S("编号"), S("材料名称"), S("规格型号"), S("单位"), S("数量"), S("币种"), S("单价"),
           S("复价"), S("备注")}},
         {7.25, 12.5, 11.88, 13.25, 13.15, 8.25, 6.88, 8.13, 10.25, 11.38, 20.88}, all(11)},
        {"stock detail 4", [](Worksheet &w) { ExcelHeadStockDetail(w, 4); }, true, S(), {}, {}, {}, {}},
        {"receipt detail 1", [](Worksheet &w) { ExcelHeadReceiptDetail(1, w); }, true, S("材料入库明细表"), {},
         {receipt1}, kDetail1Widths, all(10)},
        {"receipt detail 2", [](Worksheet &w) { ExcelHeadReceiptDetail(2, w); }, true, S("材料入库明细表"),
         kTwoRowMerges, {receiptrow2(S("实际价格"), S("计划价格")), kPricesRow3}, kReceiptWidths, all(13), true},
        {"receipt detail 3", [](Worksheet &w) { ExcelHeadReceiptDetail(3, w); }, true, S("材料入库明细表"),
         kTwoRowMerges, {receiptrow2(S("采购币种价格"), S("折结算币种价格")), kPricesRow3}, kReceiptWidths, all(13),
         true},
        {"receipt detail 0", [](Worksheet &w) { ExcelHeadReceiptDetail(0, w); }, true, S(), {}, {}, {}, {}},
        {"receipt sum", [](Worksheet &w) { ExcelHeadReceiptSum(w); }, false, S("材料入库汇总清单"), {}, {kSum},
         kSumWidths, all(7), false, false},
        {"issue detail 1", [](Worksheet &w) { ExcelHeadIssueDetail(1, w); }, true, S("材料出库明细表"), {}, {issue1},
         issue1w, all(10)},
        {"issue detail 2", [](Worksheet &w) { ExcelHeadIssueDetail(2, w); }, true, S("材料出库明细表"), kTwoRowMerges,
         {{S("序号"), S("出库日期"), S("编号"), S("名称"), S("规格"), S("单位"), S("数量"), S("采购币种价格"), "", "",
           S("折结算币种价格"), "", S("备注")},
          {"", "", "", "", "", "", "", S("币种"), S("单价"), S("复价"), S("单价"), S("复价"), ""}},
         {4.5, 11.25, 11.25, 13.88, 10.25, 5.25, 7.25, 7.5, 9, 9.25, 9.5, 10.5, 14.5}, all(13), true},
        {"issue detail 3", [](Worksheet &w) { ExcelHeadIssueDetail(3, w); }, true, S(), {}, {}, {}, {}},
        {"issue sum", [](Worksheet &w) { ExcelHeadIssueSum(w); }, false, S("材料出库汇总清单"), {}, {kSum}, kSumWidths,
         all(7), false, false},
        {"turnover issue", [](Worksheet &w) { ExcelHeadTurnoverIssue(w); }, true, S("周转材料领用统计表"),
         {"A2:A3", "B2:B3", "C2:C3", "D2:D3", "E2:E3", "F2:G2", "H2:I2", "J2:J3"},
         {{S("序号"), S("领用单位"), S("材料名称"), S("规格型号"), S("单位"), S("期初"), "", S("期末"), "", S("备注")},
          {"", "", "", "", "", S("日期"), S("数量"), S("日期"), S("数量"), ""}},
         {6.38, 11.75, 13.25, 12.38, 8.25, 12.5, 12.5, 12.5, 12.5, 22.5}, {}},
        {"turnover stock", [](Worksheet &w) { ExcelHeadTurnoverStock(w); }, true, S("周转材料在库在用汇总表"),
         {"A2:A3", "B2:B3", "C2:C3", "D2:D3", "E2:F2", "G2:H2", "I2:J2"},
         {{S("序号"), S("材料名称"), S("规格型号"), S("单位"), S("总计"), "", S("在库"), "", S("在用"), ""},
          pairs(4, 3)},
         {9, 16, 15.53, 9.38, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5}, {}},
        {"turnover allocation 2", [](Worksheet &w) { ExcelHeadTurnoverAllocation(w, {S("一队"), S("二队")}); }, true,
         S("周转材料在库在用汇总表"), {"A2:A4", "B2:B4", "C2:C4", "D2:D4", "E2:F3", "G2:J2", "G3:H3", "I3:J3"},
         {{S("序号"), S("名称"), S("规格"), S("单位"), S("在用"), "", S("其中"), "", "", ""},
          {"", "", "", "", "", "", S("一队"), "", S("二队"), ""},
          pairs(4, 3)},
         {}, {}},
        {"turnover allocation 0", [](Worksheet &w) { ExcelHeadTurnoverAllocation(w, {}); }, true,
         S("周转材料在库在用汇总表"), {"A2:A4", "B2:B4", "C2:C4", "D2:D4", "E2:F3"},
         {{S("序号"), S("名称"), S("规格"), S("单位"), S("在用"), ""}, {"", "", "", "", "", ""}, pairs(4, 1)}, {}, {}},
        {"in-out detail", [](Worksheet &w) { ExcelHeadInOutDetail(w); }, true, S("材料进出存明细表"),
         {"A2:A3", "B2:B3", "C2:C3", "D2:D3", "E2:F2", "G2:H2", "I2:J2", "K2:L2"},
         {{S("序号"), S("材料名称"), S("规格型号"), S("单位"), S("上期结存"), "", S("本期收入"), "", S("本期支出"), "",
           S("本期结存"), ""},
          pairs(4, 4)},
         {7.5, 13.25, 11.5, 7.88, 10.38, 10.38, 10.38, 10.38, 10.38, 10.38, 10.38, 10.38}, {1, 4}},
        {"in-out summary", [](Worksheet &w) { ExcelHeadInOutSummary(w); }, true, S("材料进出存汇总表"),
         {"A2:A3", "B2:B3", "C2:D2", "E2:F2", "G2:H2", "I2:J2"},
         {{S("序号"), S("分类名称"), S("期初"), "", S("收入"), "", S("支出"), "", S("结存"), ""}, pairs(2, 4)},
         {6.75, 15, 12.88, 12.88, 12.88, 12.88, 12.88, 12.88, 12.88, 12.88}, {1}},
        {"balance 3", [](Worksheet &w) {
             // The three names take the merged pairs E3:F3, G3:H3 and I3:J3 under the group E2:J2;
             // with no names only columns A to D remain.
             ExcelHeadBalance(w, {S("甲公司"), S("乙公司"), S("丙公司")}, S("材料入库来源动态平衡表"), S("收入"));
         }, true, S("材料入库来源动态平衡表"), {"A2:A4", "B2:B4", "C2:D3", "E2:J2", "E3:F3", "G3:H3", "I3:J3"},
         {{S("序号"), S("分类名"), S("收入"), "", S("其             中"), "", "", "", "", ""},
          {"", "", "", "", S("甲公司"), "", S("乙公司"), "", S("丙公司"), ""},
          pairs(2, 4)},
         {}, {}},
        {"balance 0", [](Worksheet &w) { ExcelHeadBalance(w, {}, S("材料出库使用动态平衡表"), S("支出")); }, true,
         S("材料出库使用动态平衡表"), {"A2:A4", "B2:B4", "C2:D3"},
         {{S("序号"), S("分类名"), S("支出"), ""}, {"", "", "", ""}, pairs(2, 1)}, {}, {}},
        {"category sum", [](Worksheet &w) { ExcelHeadCategorySum(w, S("材料分类入库汇总表")); }, false,
         S("材料分类入库汇总表"), {}, {{S("序号"), S("分类名称"), S("数量"), S("金额"), S("备注")}},
         {10.13, 18.13, 14.31, 14.31, 27.38}, all(5), false, false},
        {"material list", [](Worksheet &w) { ExcelHeadMaterialList(w, S("材料库存明细表")); }, false,
         S("材料库存明细表"), {},
         {{S("序号"), S("材料名称"), S("规格型号"), S("计量单位"), S("数量"), S("金额"), S("备注")}},
         {8.75, 13.88, 11.5, 7.13, 11.38, 13.38, 17.5}, all(7), false, false},
    };
}

// True for a cell inside a merge other than its top-left one: B3 is covered by B2:B3, B2 is not.
bool covered(const QStringList &merges, int row, int col) {
    for (const QString &m : merges) {
        const CellRect r = parseRangeText(m);
        if (r.contains(row, col) && !(r.firstRow == row && r.firstCol == col)) return true;
    }
    return false;
}

TEST(ExcelHeads, EveryHeadReadsBackAsTabled) {
    const std::vector<HeadCase> heads = cases();
    QTemporaryDir dir;
    const QString path = dir.filePath("heads.xlsx");
    const int probe = 9;  // a row below every head, to see the whole-column alignment
    {
        Workbook book;
        for (size_t i = 0; i < heads.size(); ++i) {
            Worksheet &ws = book.Worksheets(int(i) + 1);
            heads[i].write(ws);
            // Thirteen columns reach the widest heads, so every head's whole-column alignment is
            // seen in the probe row.
            for (int c = 1; c <= 13; ++c) ws.setCell(probe, c, CellValue::text("x"));
        }
        book.save(path);
    }
    const SheetReadBack back(path);
    for (size_t i = 0; i < heads.size(); ++i) {
        const HeadCase &h = heads[i];
        const ReadSheet s = back.sheet(int(i));
        SCOPED_TRACE(h.name);
        EXPECT_EQ(s.landscape(), h.landscape);
        for (int c = 1; c <= 13; ++c) {
            const QString cell = columnLetters(c) + QString::number(probe);
            EXPECT_EQ(s.align(cell), h.centred.contains(c) ? "center" : "general") << cell.toStdString();
        }
        // A head with no title must leave no merges and no A1.
        if (h.title.isEmpty()) {
            EXPECT_TRUE(s.merges().isEmpty());
            EXPECT_FALSE(s.has("A1"));
            continue;
        }
        // The title merge spans the first head row's width: ten cells give A1:J1.
        const int width = int(h.rows[0].size());
        const QString last = columnLetters(width);
        QStringList merges = h.merges;
        merges << "A1:" + last + "1";
        // Sorted before being compared with the merges read back.
        merges.sort();
        EXPECT_EQ(s.merges(), merges);
        EXPECT_EQ(s.text("A1"), h.title);
        EXPECT_TRUE(s.bold("A1"));
        EXPECT_EQ(s.size("A1"), 16);
        EXPECT_EQ(s.align("A1"), "center");
        EXPECT_EQ(s.height(1), 30);
        for (int r = 0; r < h.rows.size(); ++r) {
            const int row = r + 2;
            EXPECT_EQ(s.row(row, width), h.rows[r]) << row;
            EXPECT_EQ(s.height(row), h.rowheight20 ? 20 : 0) << row;
            for (int c = 1; c <= width; ++c) {
                if (covered(merges, row, c)) continue;
                const QString cell = columnLetters(c) + QString::number(row);
                EXPECT_EQ(s.border(cell), "thin") << cell.toStdString();
                EXPECT_EQ(s.size(cell), 10) << cell.toStdString();
                EXPECT_FALSE(s.bold(cell)) << cell.toStdString();
                const bool centred = h.blockcentred || h.centred.contains(c);
                EXPECT_EQ(s.align(cell), centred ? "center" : "general") << cell.toStdString();
            }
        }
        // The cell just below the last head row, in the last column, is absent, so the head writes
        // no further rows.
        EXPECT_FALSE(s.has(last + QString::number(int(h.rows.size()) + 2)));
        for (int c = 0; c < h.widths.size(); ++c)
            EXPECT_NEAR(s.width(columnLetters(c + 1)), storedWidth(h.widths[c]), 1e-9) << c;
        // A head without widths leaves column A reading 0.
        if (h.widths.isEmpty()) EXPECT_EQ(s.width("A"), 0);
    }
}

}  // namespace
