/*
 * Builds the head tables of the export sheets and writes them onto a worksheet. Most heads are a
 * HeadLayout put together by a few builders and caption helpers, then passed to ExcelWriteHead.
 * ExcelWriteHead sets the page orientation, writes the merged title row, each caption and its
 * merge, the column widths and the centred columns, and formats the head block last. Captions name
 * their top-left cell and an optional merge range as A1-style text, so each layout's column count
 * must match the cells its captions use. The allocation and balance heads take their width from
 * the caller's item list, and the material ledger head writes its cells directly.
 */
#include "ExcelHeads.h"

#include "ExcelExport.h"

namespace {

using S = QString;

// Single-row heads: one caption a column, from A on.
std::vector<HeadCaption> rowcaptions(const QStringList &texts) {
    std::vector<HeadCaption> list;
    // Captions go in row 2, at column c + 1: the third text lands in C2. There is no merge, since
    // a one-row head needs none.
    for (int c = 0; c < texts.size(); ++c) list.push_back({columnLetters(c + 1) + '2', S(), texts[c]});
    return list;
}

std::vector<int> allcolumns(int count) {
    std::vector<int> cols;
    // Returns columns 1 to count; a count of 0 or less gives an empty list, which centres no
    // column.
    for (int c = 1; c <= count; ++c) cols.push_back(c);
    return cols;
}

// A one-row head of the bill and stock exports: every column centred.
HeadLayout onerowhead(const QString &title, const QStringList &captions, std::vector<double> widths) {
    HeadLayout h;
    h.title = title;
    // The width follows the caption count. The widths list is applied entry by entry whatever its
    // length, so it should have one entry per caption.
    h.columns = int(captions.size());
    h.captions = rowcaptions(captions);
    h.widths = std::move(widths);
    h.centredcolumns = allcolumns(h.columns);
    return h;
}

HeadLayout stockdetail(int style) {
    // Style 3 has eleven columns, one more than the other styles and with its own widths. Every
    // other style that reaches here gets the ten-column layout.
    if (style == 3)
        return onerowhead(S("材料库存明细表"),
                          {S("序号"), S("日期"), S("编号"), S("材料名称"), S("规格型号"), S("单位"), S("数量"),
                           S("币种"), S("单价"), S("复价"), S("备注")},
                          {7.25, 12.5, 11.88, 13.25, 13.15, 8.25, 6.88, 8.13, 10.25, 11.38, 20.88});
    return onerowhead(S("材料库存明细表"),
                      {S("序号"), S("日期"), S("编号"), S("材料名称"), S("规格型号"), S("单位"), S("数量"), S("单价"),
                       S("复价"), S("备注")},
                      {7.5, 13.88, 11.88, 14.38, 11.5, 8.5, 11.38, 11.38, 11.38, 23.25});
}

// The two-row bill heads: columns A to M, the price groups over H:J and K:L.
HeadLayout tworowbillhead(const QString &title, const std::vector<HeadCaption> &captions, std::vector<double> widths) {
    HeadLayout h;
    h.title = title;
    // The width is fixed at 13 columns, A to M, matching the caption cells the bill callers pass.
    h.columns = 13;
    h.headrows = 2;
    h.captions = captions;
    h.widths = std::move(widths);
    h.centredcolumns = allcolumns(13);
    // Bill heads also get 20-point head rows and size 10 on each merged caption block.
    h.blockrowheight20 = true;
    h.mergedfont10 = true;
    return h;
}

HeadLayout sumhead(const QString &title) {
    HeadLayout h = onerowhead(title, {S("序号"), S("名称"), S("规格"), S("单位"), S("数量"), S("金额"), S("备注")},
                              {8, 14, 11.63, 8.38, 12.23, 10.75, 18.25});
    // Sum lists keep the sheet's orientation and leave the head block's alignment alone;
    // onerowhead still centres their columns.
    h.landscape = false;
    h.blockcentred = false;
    return h;
}

// A two-row statistics head with ten or twelve columns.
HeadLayout tworowstatshead(const QString &title, int columns, std::vector<HeadCaption> captions,
                           std::vector<double> widths) {
    HeadLayout h;
    // No column is centred here and the block-centred default stays true; callers may set
    // centredcolumns afterwards.
    h.title = title;
    h.columns = columns;
    h.headrows = 2;
    h.captions = std::move(captions);
    h.widths = std::move(widths);
    return h;
}

// A one-row statistics head: no page orientation, every column centred, the block not.
HeadLayout onerowstatshead(const QString &title, const QStringList &captions, std::vector<double> widths) {
    HeadLayout h = onerowhead(title, captions, std::move(widths));
    h.landscape = false;
    h.blockcentred = false;
    return h;
}

// Two columns "数量" and "金额" in row `row` from column `col`.
void qtyamount(std::vector<HeadCaption> &captions, int row, int col) {
    // The pair goes in columns col and col + 1 of the given row: (captions, 3, 5) gives E3 and F3.
    captions.push_back({columnLetters(col) + QString::number(row), S(), S("数量")});
    captions.push_back({columnLetters(col + 1) + QString::number(row), S(), S("金额")});
}

// The item group of the balance and allocation heads: the group caption over
// row 2 from column `first` to the head's end, each item's caption over its pair
// of columns in row 3, "数量" and "金额" below. No items: no group.
void itemgroup(HeadLayout &h, int first, const QString &groupcaption, const QStringList &items) {
    // With no items the head keeps only its fixed columns and gets no group caption.
    if (items.isEmpty()) return;
    // The group caption spans row 2 from first to the last head column: with 10 columns and first
    // 7 it merges G2:J2.
    h.captions.push_back({columnLetters(first) + '2', ExcelRangeText(2, first, 1, h.columns - first + 1), groupcaption});
    for (int i = 0; i < items.size(); ++i) {
        // Each item takes two columns starting at first + 2i. Its caption is merged over that pair
        // in row 3, and its quantity and amount go in row 4.
        const int col = first + 2 * i;
        h.captions.push_back({columnLetters(col) + '3', ExcelRangeText(3, col, 1, 2), items[i]});
        qtyamount(h.captions, 4, col);
    }
}

}  // namespace

void ExcelWriteHead(Worksheet &sheet, const HeadLayout &h) {
    // A layout with landscape false leaves the page orientation as it was.
    if (h.landscape) sheet.setLandscape();
    sheet.setCell(1, 1, CellValue::text(h.title));
    // The title merges over row 1 across every head column, so columns must be set before the
    // layout is written.
    SheetRange title = sheet.Range(ExcelRangeText(1, 1, 1, h.columns));
    title.Merge();
    title.setRowHeight(30);
    title.setHorizontalAlignment(HAlign::Center);
    title.setFontSize(16);
    title.setBold(true);
    for (const HeadCaption &c : h.captions) {
        // Only the first cell of the parsed caption cell is used to place the text; the merge
        // range is handled on its own.
        const CellRect at = parseRangeText(c.cell);
        sheet.setCell(at.firstRow, at.firstCol, CellValue::text(c.text));
        // An empty merge string marks a single-cell caption, which gets no merge and no extra font
        // size.
        if (c.merge.isEmpty()) continue;
        SheetRange block = sheet.Range(c.merge);
        block.Merge();
        if (h.mergedfont10) block.setFontSize(10);
    }
    // Widths go to columns A onward in list order; an empty list leaves the widths unchanged.
    for (size_t c = 0; c < h.widths.size(); ++c) sheet.Columns(int(c) + 1).setColumnWidth(h.widths[c]);
    for (int c : h.centredcolumns) sheet.Columns(c).setHorizontalAlignment(HAlign::Center);
    // The head block covers rows 2 to headrows + 1 across every head column: headrows 3 with 10
    // columns gives A2:J4.
    SheetRange block = sheet.Range(ExcelRangeText(2, 1, h.headrows, h.columns));
    block.setBorders();
    block.setFontSize(10);
    if (h.blockcentred) block.setHorizontalAlignment(HAlign::Center);
    if (h.blockrowheight20) block.setRowHeight(20);
}

void ExcelHeadStockDetail(Worksheet &sheet, int imbilltype) {
    // Styles outside 1 to 3 only set the landscape page.
    if (imbilltype < 1 || imbilltype > 3) {
        sheet.setLandscape();
        return;
    }
    ExcelWriteHead(sheet, stockdetail(imbilltype));
}

void ExcelHeadReceiptDetail(int imbilltype, Worksheet &sheet) {
    // Style 1 gets a one-row head. Styles 2 and 3 share the two-row layout, and 3 changes only the
    // captions of the two price groups.
    if (imbilltype == 1) {
        ExcelWriteHead(sheet, onerowhead(S("材料入库明细表"),
                                         {S("序号"), S("日期"), S("编号"), S("材料名称"), S("规格型号"), S("计量单位"),
                                          S("数量"), S("单价"), S("复价"), S("备注")},
                                         {7.5, 13.88, 11.88, 14.38, 11.5, 8.5, 11.38, 11.38, 11.38, 23.25}));
        return;
    }
    // Any other style only sets the landscape page.
    if (imbilltype != 2 && imbilltype != 3) {
        sheet.setLandscape();
        return;
    }
    // currencies chooses the captions over H2:J2 and K2:L2; the sub-captions below them stay the
    // same.
    const bool currencies = imbilltype == 3;
    ExcelWriteHead(sheet, tworowbillhead(S("材料入库明细表"),
                                         {{S("A2"), S("A2:A3"), S("序号")},
                                          {S("B2"), S("B2:B3"), S("入库日期")},
                                          {S("C2"), S("C2:C3"), S("批号")},
                                          {S("D2"), S("D2:D3"), S("名称")},
                                          {S("E2"), S("E2:E3"), S("规格")},
                                          {S("F2"), S("F2:F3"), S("单位")},
                                          {S("G2"), S("G2:G3"), S("数量")},
                                          {S("H2"), S("H2:J2"), currencies ? S("采购币种价格") : S("实际价格")},
                                          {S("H3"), S(), S("原价")},
                                          {S("I3"), S(), S("运什费")},
                                          {S("J3"), S(), S("合计")},
                                          {S("K2"), S("K2:L2"), currencies ? S("折结算币种价格") : S("计划价格")},
                                          {S("K3"), S(), S("单价")},
                                          {S("L3"), S(), S("复价")},
                                          {S("M2"), S("M2:M3"), S("备注")}},
                                         {5.25, 10.63, 8.63, 11.63, 9.63, 5.25, 7.88, 9, 7.13, 8.63, 8.5, 11.63, 19}));
}

void ExcelHeadReceiptSum(Worksheet &sheet) { ExcelWriteHead(sheet, sumhead(S("材料入库汇总清单"))); }

void ExcelHeadIssueDetail(int exbilltype, Worksheet &sheet) {
    // Style 1 gets a one-row head with its own widths.
    if (exbilltype == 1) {
        ExcelWriteHead(sheet, onerowhead(S("材料出库明细表"),
                                         {S("序号"), S("日期"), S("编号"), S("材料名称"), S("规格型号"), S("计量单位"),
                                          S("数量"), S("单价"), S("复价"), S("备注")},
                                         {7.5, 13.88, 11.88, 14.38, 11.5, 11.38, 11.38, 11.38, 11.38, 21.25}));
        return;
    }
    // Only style 2 has a two-row issue layout; every other style only sets the landscape page.
    if (exbilltype != 2) {
        sheet.setLandscape();
        return;
    }
    ExcelWriteHead(sheet, tworowbillhead(S("材料出库明细表"),
                                         {{S("A2"), S("A2:A3"), S("序号")},
                                          {S("B2"), S("B2:B3"), S("出库日期")},
                                          {S("C2"), S("C2:C3"), S("编号")},
                                          {S("D2"), S("D2:D3"), S("名称")},
                                          {S("E2"), S("E2:E3"), S("规格")},
                                          {S("F2"), S("F2:F3"), S("单位")},
                                          {S("G2"), S("G2:G3"), S("数量")},
                                          {S("H2"), S("H2:J2"), S("采购币种价格")},
                                          {S("H3"), S(), S("币种")},
                                          {S("I3"), S(), S("单价")},
                                          {S("J3"), S(), S("复价")},
                                          {S("K2"), S("K2:L2"), S("折结算币种价格")},
                                          {S("K3"), S(), S("单价")},
                                          {S("L3"), S(), S("复价")},
                                          {S("M2"), S("M2:M3"), S("备注")}},
                                         {4.5, 11.25, 11.25, 13.88, 10.25, 5.25, 7.25, 7.5, 9, 9.25, 9.5, 10.5, 14.5}));
}

void ExcelHeadIssueSum(Worksheet &sheet) { ExcelWriteHead(sheet, sumhead(S("材料出库汇总清单"))); }

void ExcelHeadTurnoverIssue(Worksheet &sheet) {
    std::vector<HeadCaption> c = {{S("A2"), S("A2:A3"), S("序号")},     {S("B2"), S("B2:B3"), S("领用单位")},
                                  {S("C2"), S("C2:C3"), S("材料名称")}, {S("D2"), S("D2:D3"), S("规格型号")},
                                  {S("E2"), S("E2:E3"), S("单位")},     {S("F2"), S("F2:G2"), S("期初")},
                                  {S("F3"), S(), S("日期")},            {S("G3"), S(), S("数量")},
                                  {S("H2"), S("H2:I2"), S("期末")},     {S("H3"), S(), S("日期")},
                                  {S("I3"), S(), S("数量")},            {S("J2"), S("J2:J3"), S("备注")}};
    ExcelWriteHead(sheet, tworowstatshead(S("周转材料领用统计表"), 10, c,
                                          {6.38, 11.75, 13.25, 12.38, 8.25, 12.5, 12.5, 12.5, 12.5, 22.5}));
}

void ExcelHeadTurnoverStock(Worksheet &sheet) {
    std::vector<HeadCaption> c = {{S("A2"), S("A2:A3"), S("序号")}, {S("B2"), S("B2:B3"), S("材料名称")},
                                  {S("C2"), S("C2:C3"), S("规格型号")}, {S("D2"), S("D2:D3"), S("单位")},
                                  {S("E2"), S("E2:F2"), S("总计")}, {S("G2"), S("G2:H2"), S("在库")},
                                  {S("I2"), S("I2:J2"), S("在用")}};
    // col 5, 7 and 9 put quantity and amount pairs in row 3 under the three groups at E:F, G:H and
    // I:J.
    for (int col = 5; col <= 9; col += 2) qtyamount(c, 3, col);
    ExcelWriteHead(sheet, tworowstatshead(S("周转材料在库在用汇总表"), 10, c,
                                          {9, 16, 15.53, 9.38, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5}));
}

void ExcelHeadTurnoverAllocation(Worksheet &sheet, const QStringList &captions) {
    HeadLayout h;
    h.title = S("周转材料在库在用汇总表");
    // Six fixed columns (A to F) plus two per item: three items give 12 columns, ending at L.
    h.columns = 2 * int(captions.size()) + 6;
    h.headrows = 3;
    h.captions = {{S("A2"), S("A2:A4"), S("序号")},
                  {S("B2"), S("B2:B4"), S("名称")},
                  {S("C2"), S("C2:C4"), S("规格")},
                  {S("D2"), S("D2:D4"), S("单位")},
                  {S("E2"), S("E2:F3"), S("在用")}};
    // The quantity and amount of the E:F group go in E4 and F4, below its caption merged over
    // E2:F3.
    qtyamount(h.captions, 4, 5);
    // The range is one row, columns - 6 wide from G: three items give G2:L2. ExcelWriteHead's own
    // head block then formats it again along with the rest.
    if (!captions.isEmpty()) {
        // The "其中" block is formatted before its items are written.
        SheetRange group = sheet.Range(ExcelRangeText(2, 7, 1, h.columns - 6));
        group.setBorders();
        group.setHorizontalAlignment(HAlign::Center);
        group.setFontSize(10);
    }
    // Items start at column G, right after the E:F pair.
    itemgroup(h, 7, S("其中"), captions);
    ExcelWriteHead(sheet, h);
}

void ExcelHeadInOutDetail(Worksheet &sheet) {
    std::vector<HeadCaption> c = {{S("A2"), S("A2:A3"), S("序号")},     {S("B2"), S("B2:B3"), S("材料名称")},
                                  {S("C2"), S("C2:C3"), S("规格型号")}, {S("D2"), S("D2:D3"), S("单位")},
                                  {S("E2"), S("E2:F2"), S("上期结存")}, {S("G2"), S("G2:H2"), S("本期收入")},
                                  {S("I2"), S("I2:J2"), S("本期支出")}, {S("K2"), S("K2:L2"), S("本期结存")}};
    // Four pairs from column 5: E:F, G:H, I:J and K:L, all in row 3.
    for (int col = 5; col <= 11; col += 2) qtyamount(c, 3, col);
    HeadLayout h = tworowstatshead(S("材料进出存明细表"), 12, c,
                                   {7.5, 13.25, 11.5, 7.88, 10.38, 10.38, 10.38, 10.38, 10.38, 10.38, 10.38, 10.38});
    // This replaces tworowstatshead's empty list, so only columns A and D are centred.
    h.centredcolumns = {1, 4};
    ExcelWriteHead(sheet, h);
}

void ExcelHeadInOutSummary(Worksheet &sheet) {
    std::vector<HeadCaption> c = {{S("A2"), S("A2:A3"), S("序号")}, {S("B2"), S("B2:B3"), S("分类名称")},
                                  {S("C2"), S("C2:D2"), S("期初")}, {S("E2"), S("E2:F2"), S("收入")},
                                  {S("G2"), S("G2:H2"), S("支出")}, {S("I2"), S("I2:J2"), S("结存")}};
    // Pairs at C:D, E:F, G:H and I:J in row 3.
    for (int col = 3; col <= 9; col += 2) qtyamount(c, 3, col);
    HeadLayout h = tworowstatshead(S("材料进出存汇总表"), 10, c,
                                   {6.75, 15, 12.88, 12.88, 12.88, 12.88, 12.88, 12.88, 12.88, 12.88});
    // Only column A is centred.
    h.centredcolumns = {1};
    ExcelWriteHead(sheet, h);
}

void ExcelHeadBalance(Worksheet &sheet, const QStringList &captions, const QString &title, const QString &group) {
    HeadLayout h;
    h.title = title;
    // Four fixed columns plus two per item: two items give 8 columns, A to H.
    h.columns = 2 * int(captions.size()) + 4;
    h.headrows = 3;
    // The caller's group caption merges over C2:D3, with its quantity and amount below it in C4
    // and D4.
    h.captions = {{S("A2"), S("A2:A4"), S("序号")}, {S("B2"), S("B2:B4"), S("分类名")}, {S("C2"), S("C2:D3"), group}};
    qtyamount(h.captions, 4, 3);
    // Items start at column E, after the C:D group.
    itemgroup(h, 5, S("其             中"), captions);
    ExcelWriteHead(sheet, h);
}

void ExcelHeadCategorySum(Worksheet &sheet, const QString &title) {
    ExcelWriteHead(sheet, onerowstatshead(title, {S("序号"), S("分类名称"), S("数量"), S("金额"), S("备注")},
                                          {10.13, 18.13, 14.31, 14.31, 27.38}));
}

void ExcelHeadMaterialList(Worksheet &sheet, const QString &title) {
    ExcelWriteHead(sheet, onerowstatshead(title,
                                          {S("序号"), S("材料名称"), S("规格型号"), S("计量单位"), S("数量"), S("金额"),
                                           S("备注")},
                                          {8.75, 13.88, 11.5, 7.13, 11.38, 13.38, 17.5}));
}

void ExcelHeadMaterialLedger(Worksheet &sheet, const QString &name, const QString &type, const QString &unit,
                             double quantity, double amount) {
    // This head does not use a HeadLayout; it always sets the landscape page and always spans 13
    // columns, A to M.
    sheet.setLandscape();
    sheet.setCell(1, 1, CellValue::text(S("材 料 分 级 分 户 明 细 帐")));
    SheetRange title = sheet.Range(S("A1:M1"));
    title.setHorizontalAlignment(HAlign::Center);
    title.setRowHeight(30);
    title.setFontSize(16);
    title.setBold(true);
    title.Merge();
    // Row 2 holds each label followed by its value across A to J, and every cell carries its own
    // alignment.
    const struct {
        CellValue value;
        HAlign align;
    } materialrow[] = {
        {CellValue::text(S("名称：")), HAlign::Center}, {CellValue::text(name), HAlign::General},
        {CellValue::text(S("型号：")), HAlign::General}, {CellValue::text(type), HAlign::General},
        {CellValue::text(S("单位：")), HAlign::Center}, {CellValue::text(unit), HAlign::General},
        {CellValue::text(S("数量：")), HAlign::Center}, {CellValue::number(quantity), HAlign::General},
        {CellValue::text(S("金额：")), HAlign::Center}, {CellValue::number(amount), HAlign::General},
    };
    int col = 1;
    for (const auto &cell : materialrow) {
        sheet.setCell(2, col, cell.value);
        // Each row-2 cell is aligned on its own as a one-cell rectangle.
        sheet.Range(CellRect{2, col, 2, col}).setHorizontalAlignment(cell.align);
        ++col;
    }
    const HeadCaption heads[] = {
        {S("A3"), S("A3:A4"), S("日期")},   {S("B3"), S("B3:B4"), S("凭证编号")}, {S("C3"), S("C3:C4"), S("摘要")},
        {S("D3"), S("D3:D4"), S("来源或领用")}, {S("E3"), S("E3:G3"), S("收入")},   {S("E4"), S(), S("数量")},
        {S("F4"), S(), S("单价")},          {S("G4"), S(), S("金额")},          {S("H3"), S("H3:J3"), S("支出")},
        {S("H4"), S(), S("数量")},          {S("I4"), S(), S("单价")},          {S("J4"), S(), S("金额")},
        {S("K3"), S("K3:L3"), S("结存")},   {S("K4"), S(), S("数量")},          {S("L4"), S(), S("金额")},
        {S("M3"), S("M3:M4"), S("备注")},
    };
    // The placement matches ExcelWriteHead: text in the top-left cell, then the merge if there is
    // one, with no per-merge font size.
    for (const HeadCaption &c : heads) {
        const CellRect at = parseRangeText(c.cell);
        sheet.setCell(at.firstRow, at.firstCol, CellValue::text(c.text));
        if (!c.merge.isEmpty()) sheet.Range(c.merge).Merge();
    }
    const double widths[] = {10, 10, 8, 14, 8, 8, 8, 8, 8, 8, 8, 8, 15};
    // Thirteen widths for A to M; the loop count and the array length must stay equal.
    for (int c = 0; c < 13; ++c) sheet.Columns(c + 1).setColumnWidth(widths[c]);
    // The formatted head block covers rows 3 and 4 only, so the material row 2 gets no borders and
    // keeps its own alignments.
    SheetRange block = sheet.Range(S("A3:M4"));
    block.setBorders();
    block.setHorizontalAlignment(HAlign::Center);
    block.setFontSize(10);
}
