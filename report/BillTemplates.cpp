/*
 * Generates the built-in bill templates. columns picks the body columns for a bill type and style,
 * and lines describes every template line as cells with span, text, kind, alignment and face.
 * layOutBillTemplate replays that description on a ReportGrid through its editing calls, which act
 * on the current selection. Every line first gets one cell per body column, with widths set by
 * weight. Spans are then merged, pair lines rewidened, and each cell styled by selecting it alone.
 * The spans of each Line must add up to the body column count, since merging counts positions back
 * from the right edge.
 */
#include "BillTemplates.h"

#include "ReportGrid.h"

#include <QFont>

namespace {
enum class Face { Normal, Title, Small };

// One cell of a line: how many body columns it spans, its text and kind.
struct Cell {
    int span = 1;
    QString text;
    VarrayType varraytype = VarrayType::Fixed;
    int align = 0;       // 0 left, 1 centre, 2 right
    Face face = Face::Normal;
};

struct Line {
    QVector<Cell> cells;
    bool bordered = false;
    int height = 22;
    bool body = false;
    bool pairs = false;  // label and value pairs, each label as wide as kLabelWidth
};

constexpr int kLabelWidth = 88;  // five characters of 13 pixels and the insets

// A body column: its title, its placeholder, its width weight, whether it is
// a number and whether the foot sums it.
struct Column {
    QString title, placeholder;
    int weight;
    bool number;
    bool summed;
};

QVector<Column> columns(int billtype, int style) {
    const Column name{"材料名称", "#材料名称", 130, false, false}, type{"规格型号", "#规格型号", 100, false, false},
        unit{"单位", "#单位", 60, false, false}, qty{"数量", "#数量", 70, true, true},
        remark{"备注", "#备注", 150, false, false}, price{"单价", "#单价", 80, true, false},
        amount{"复价", "#复价", 100, true, true};
    // Style 1 of either bill type gives 7 columns; receipt styles 2 and 3 and issue style 2 give
    // 10.
    if (style == 1) return {name, type, unit, qty, price, amount, remark};
    if (billtype == 0)
        return {name,
                type,
                unit,
                qty,
                {style == 2 ? "实价" : "采购单价", "#采购单价", 70, true, false},
                {"运什费", "#运什费", 70, true, true},
                {"合计", "#合计", 80, true, true},
                {style == 2 ? "计划单价" : "折合单价", "#单价", 70, true, false},
                {style == 2 ? "计划复价" : "折合复价", "#复价", 80, true, true},
                remark};
    return {name,
            type,
            unit,
            qty,
            {"币种", "#采购币种", 60, false, false},
            {"采购单价", "#采购单价", 70, true, false},
            {"采购复价", "#采购复价", 80, true, true},
            {"单价", "#单价", 70, true, false},
            {"复价", "#复价", 80, true, true},
            remark};
}

// Label and value pairs over the whole width: each label one column, the
// values share the rest, the first ones taking what does not divide.
Line pairs(int cols, const QVector<std::pair<QString, QString>> &fields) {
    Line line;
    line.pairs = true;
    const int n = int(fields.size());
    // With 10 columns and 3 pairs, 7 columns remain for values; 7/3 = 2 with 1 left over, so the
    // value spans are 3, 2 and 2.
    const int rest = cols - n;
    for (int i = 0; i < n; ++i) {
        // Labels are right-aligned and values left-aligned, each value being a Data cell holding
        // its placeholder.
        line.cells.append({1, fields[i].first, VarrayType::Fixed, 2});
        line.cells.append({rest / n + (i < rest % n ? 1 : 0), fields[i].second, VarrayType::Data, 0});
    }
    return line;
}

QVector<Line> lines(const BillTemplate &bill, const QVector<Column> &body) {
    const int cols = int(body.size());
    const bool receipt = bill.billtype == 0;
    QVector<Line> out;

    // The title is the file name minus its four-character ".prt", centred across the full width.
    out.append({{{cols, bill.fileName.chopped(4), VarrayType::Fixed, 1, Face::Title}}, false, 36});
    // The page-number cell takes the last two columns; its text only shows in the designer and is
    // replaced when printing.
    out.append({{{cols - 2, QString()}, {2, "共XX页 第XX页", VarrayType::PageNumbers, 2, Face::Small}}, false, 20});
    if (receipt) {
        out.append(pairs(cols, {{"材料来源：", "#材料来源"}, {"票据字号：", "#票据字号"}, {"入库日期：", "#入库日期"}}));
        // Receipt style 3 also shows the purchase currency.
        out.append(bill.style == 3 ? pairs(cols, {{"计划编号：", "#计划编号"}, {"采购币种：", "#币种"}, {"备注：", "#备注"}})
                                   : pairs(cols, {{"计划编号：", "#计划编号"}, {"备注：", "#备注"}}));
    } else {
        out.append(pairs(cols, {{"领用单位：", "#领用单位"}, {"使用项目：", "#使用项目"}, {"出库日期：", "#出库日期"}}));
        out.append(pairs(cols, {{"票据编号：", "#票据编号"}, {"备注：", "#备注"}}));
    }

    // The first totals cell spans name, type and unit, so the loop below adds cells only from the
    // fourth column on, keeping them under their columns.
    Line titles{{}, true, 24}, rows{{}, true, 24, true}, totals{{{3, "本页合计", VarrayType::Fixed, 1}}, true, 24};
    for (int k = 0; k < cols; ++k) {
        const Column &c = body[k];
        titles.cells.append({1, c.title, VarrayType::Fixed, 1});
        rows.cells.append({1, c.placeholder, VarrayType::Data, c.number ? 2 : 0});
        // Columns that are not summed still get an empty fixed cell so the spans add up to cols.
        if (k >= 3)
            totals.cells.append(
                {1, c.summed ? c.placeholder : QString(), c.summed ? VarrayType::Total : VarrayType::Fixed, 2});
    }
    out.append(titles);
    out.append(rows);
    out.append(totals);
    // Prints the page sum of #复价 in capitals across every column after the caption.
    out.append(
        {{{3, "本页金额大写", VarrayType::Fixed, 1}, {cols - 3, "#复价", VarrayType::TotalInCapitals, 0}}, true, 24});
    out.append(receipt ? pairs(cols, {{"制表人：", "#制表人"}, {"审核人：", "#审核人"}, {"交验员：", "#交验员"}})
                       : pairs(cols, {{"制表人：", "#制表人"}, {"审核人：", "#审核人"}, {"领用经办：", "#领用经办"}}));
    out.append({{{1, "打印日期：", VarrayType::Fixed, 2, Face::Small},
                 {cols - 1, "XX年X月X日", VarrayType::PrintDate, 0, Face::Small}},
                false, 20});
    return out;
}

LogFontW font(Face face) {
    // Title is 21-pixel bold 黑体 and Small is 11-pixel Tahoma; Normal passes a default-constructed
    // font.
    if (face == Face::Normal) return LogFontW();
    QFont f(face == Face::Title ? QStringLiteral("黑体") : QStringLiteral("Tahoma"));
    f.setPixelSize(face == Face::Title ? 21 : 11);
    f.setWeight(face == Face::Title ? QFont::Bold : QFont::Normal);
    return LogFontW::fromFont(f);
}

// The grid's setters act on the selected cells, so a cell is styled by making it the only
// selection.
void selectOnly(ReportGrid &grid, TReportCell *cell) {
    grid.RemoveAllSelectedCell();
    grid.AddSelectedCell(cell);
}
}

// Each template's style matches the numbering columns uses for its bill type.
const QVector<BillTemplate> &billTemplates() {
    static const QVector<BillTemplate> all = {
        {"材料入库单（成品型）.prt", 0, 1},
        {"材料入库单（运杂类）.prt", 0, 2},
        {"材料入库单（多币种）.prt", 0, 3},
        {"材料出库单（普通型）.prt", 1, 1},
        {"材料出库单（多币种）.prt", 1, 2},
    };
    return all;
}

void layOutBillTemplate(ReportGrid &grid, const BillTemplate &bill) {
    const QVector<Column> body = columns(bill.billtype, bill.style);
    const QVector<Line> rows = lines(bill, body);
    const int cols = int(body.size());

    // The 240 x 138 page is set before CalcWndSize, and the margins and bill type come before
    // NewTable builds one row per Line.
    grid.setpgwidth(240);
    grid.setpgheight(138);
    grid.CalcWndSize();
    grid.SetMargin(15, 12, 15, 12);
    grid.setbilltype(bill.billtype);
    grid.NewTable(cols, int(rows.size()));

    // Column widths by weight over the width between the margins.
    const int width = grid.pagewidth() - grid.LeftMargin() - grid.RightMargin();
    int weights = 0;
    for (const Column &c : body) weights += c.weight;
    for (int i = 0; i < grid.lineCount(); ++i) {
        int left = width;
        for (int k = 0; k < cols; ++k) {
            // The last column takes what is left, so the widths sum exactly: with a width of 700
            // and weights of 690, the first column gets 700*130/690 = 131.
            const int w = k + 1 < cols ? width * body[k].weight / weights : left;
            grid.line(i)->cell(k)->setCellWidth(w);
            left -= w;
        }
    }
    grid.UpdateLines();

    for (int i = 0; i < int(rows.size()); ++i) {
        const Line &line = rows[i];
        TReportLine *target = grid.line(i);
        // Join the spans from the right, so the positions on the left stay.
        int start = cols;
        // A merge removes cells and shifts the indices to its right, so working from the right
        // leaves the indices of unmerged cells valid: spans 8 and 2 first merge cells 8 to 9, then
        // 0 to 7.
        for (int c = int(line.cells.size()) - 1; c >= 0; --c) {
            start -= line.cells[c].span;
            if (line.cells[c].span < 2) continue;
            grid.RemoveAllSelectedCell();
            for (int k = start; k < start + line.cells[c].span; ++k) grid.AddSelectedCell(target->cell(k));
            grid.CombineCell();
        }
        if (line.pairs) {
            // After merging, a pair line holds n labels and n values; with a width of 1000 and n =
            // 3, each value gets (1000 - 264) / 3 = 245 and the last gets 1000 - (264 + 490) =
            // 246.
            const int n = target->cellCount() / 2;
            const int value = (width - n * kLabelWidth) / n;
            for (int c = 0; c < target->cellCount(); ++c)
                target->cell(c)->setCellWidth(c % 2 == 0 ? kLabelWidth
                                              : c + 1 < target->cellCount() ? value
                                                                            : width - (n * kLabelWidth + (n - 1) * value));
        }
        // After merging, the cell count equals line.cells.size(), so the description and the cells
        // line up by index.
        for (int c = 0; c < target->cellCount(); ++c) {
            const Cell &want = line.cells[c];
            TReportCell *cell = target->cell(c);
            selectOnly(grid, cell);
            // Bordered lines get a 1-pixel line on all four sides; the other lines get none.
            const int w = line.bordered ? 1 : 0;
            grid.SetCellLines(line.bordered, line.bordered, line.bordered, line.bordered, w, w, w, w);
            grid.SetCellFont(font(want.face));
            grid.SetCellAlign(want.align, 1);
            // Fixed cells and empty texts keep the default kind.
            if (want.varraytype != VarrayType::Fixed && !want.text.isEmpty()) grid.setvarraytype(int(want.varraytype));
            cell->setCellText(want.text);
            // The values print in black like the form; only the designer marks them red.
            grid.SetCellColor(0, TReportCell::kWhite);
        }
        // The body line is silver, as the designer marks it; printing fills no background.
        if (line.body) {
            // Line type 1 with 5 print lines is what BillPrintRun reads as the body line and as
            // the rows per page.
            selectOnly(grid, target->cell(0));
            grid.Setreportlinetype(1);
            grid.SetprtlineS(5);
        }
        target->setLineHeight(line.height);
    }
    // Clears the selection so that no cell stays selected when the grid is saved.
    grid.RemoveAllSelectedCell();
    grid.UpdateLines();
}
