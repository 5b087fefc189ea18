/*
 * Writes figures into statistics grids: Chinese and Arabic row numbers, material rows, data sets
 * copied field by field, and cross tables of categories or materials against departments, projects
 * or sources. Every cross table goes through fillcross. It gives each row a number, a caption, a
 * total pair and a quantity and cost pair per column item. Figures are read through a callback, so
 * the same frame serves category sums and turnover sums. Zero figures are not written.
 */
#include "ReportGridRoutines.h"

#include "DM.h"
#include "DataPacket.h"
#include "Decimal.h"

#include <QDateTime>
#include <functional>
#include <stdexcept>

namespace {
using PairQuery = std::function<NumCost(int row, int column)>;

// The frame of the cross tables; a column of -1 asks for the row's total.
template <class Items>
void fillcross(StatGrid &grid, int first, int firstRow, int totalCol, int columnCount, const Items &rows,
               const std::function<void(int row, int gridRow)> &captions, const PairQuery &pair) {
    // The grid only ever grows. Two columns are needed per item from first on; for example, 3
    // items from column 4 need 10 columns. Rows likewise need firstRow plus one per row item.
    if (grid.ColCount() < 2 * columnCount + first) grid.setColCount(2 * columnCount + first);
    if (grid.RowCount() < int(rows.size()) + firstRow) grid.setRowCount(int(rows.size()) + firstRow);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = firstRow + i;
        setNumberGrowing(grid, 0, r, i + 1);
        captions(i, r);
        // The total pair goes to totalCol and the next column. Item j fills columns first+2j and
        // first+2j+1, so item 1 with first 4 lands in columns 6 and 7.
        const NumCost total = pair(i, -1);
        setFigure(grid, totalCol, r, total.num);
        setFigure(grid, totalCol + 1, r, total.cost);
        for (int j = 0; j < columnCount; ++j) {
            const NumCost f = pair(i, j);
            setFigure(grid, first + 2 * j, r, f.num);
            setFigure(grid, first + 2 * j + 1, r, f.cost);
        }
    }
}

// Categories in rows: the category's total, and its figure for each column
// item, each read for every category at once.
void fillcategories(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p, const CaptionItems &columns,
                    const CaptionItems &rows, TrmtDM::StatFlow flow, TrmtDM::StatBy by) {
    QStringList codes;
    for (const TCaptionList &row : rows) codes << row.code;
    // Two reads cover all rows: one for the totals and one per category and item. With no column
    // items, the second read is skipped and an empty set is used.
    const StatisticsSums totals = dm.typesums(flow, codes, p);
    const StatisticsSums pairs = columns.isEmpty() ? StatisticsSums() : dm.typesums(flow, codes, p, by);
    fillcross(
        grid, first, firstRow, 2, int(columns.size()), rows,
        [&](int i, int r) { grid.setCells(1, r, rows[i].caption); },
        [&](int i, int j) { return j < 0 ? totals.at(rows[i].code) : pairs.at(rows[i].code, columns[j].fid); });
}

QString datetimetext(const QDateTime &value) {
    if (!value.isValid()) return {};
    // A value at exactly midnight shows only yyyy-MM-dd; any other time adds HH:mm:ss.
    return value.time() == QTime(0, 0) ? value.toString("yyyy-MM-dd") : value.toString("yyyy-MM-dd HH:mm:ss");
}
}

QString DigitToChinese(int n) {
    static const QString digits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    // Only 1 to 9 have a character; 0 and any other number give an empty text.
    return n >= 1 && n <= 9 ? digits[n - 1] : QString();
}

QString NumToChinese(int n) {
    // Covers 0 to 99, and 0 gives an empty text. From 10 to 19 the leading one is dropped, so 12
    // gives 十二. 20 gives 二十 with nothing after it, because a units digit of 0 is empty.
    if (n < 0 || n > 99) return {};
    if (n < 10) return DigitToChinese(n);
    const int tens = n / 10;
    return (tens == 1 ? QString() : DigitToChinese(tens)) + "十" + DigitToChinese(n % 10);
}

QString FigureText(const Decimal &value) { return value.toString(); }

void setFigureText(StatGrid &grid, int col, int row, const Decimal &value) {
    Decimal::Chars chars;
    grid.setCells(col, row, value.write(chars));
}

void setFigure(StatGrid &grid, int col, int row, const Decimal &value) {
    // A zero figure leaves the cell as it was rather than writing 0.
    if (!value.isZero()) setFigureText(grid, col, row, value);
}

void setNumberGrowing(StatGrid &grid, int col, int row, qlonglong number) {
    Decimal::Chars chars;
    grid.setCellGrowing(col, row, Decimal(number).write(chars));
}

void setCategoryRow(StatGrid &grid, int row, int i, const TCaptionList &item) {
    grid.setCellGrowing(0, row, NumToChinese(i + 1));
    grid.setCells(1, row, item.caption);
}

void setMaterialRow(StatGrid &grid, int row, int number, const Tmtrlist &material) {
    setNumberGrowing(grid, 0, row, number);
    grid.setCells(1, row, material.mname);
    grid.setCells(2, row, material.mtype);
    grid.setCells(3, row, material.munit);
}

void ClearGridRows(StatGrid &grid) {
    // Keeps exactly one blank row after the fixed rows and clears each of its cells.
    grid.setRowCount(grid.FixedRows() + 1);
    for (int c = 0; c < grid.ColCount(); ++c) grid.setCells(c, grid.FixedRows(), QStringView());
}

void DataSetToGrid(StatGrid &grid, const DataPacket &dataset, int firstRow, int numberCol, int fieldCount) {
    if (dataset.isNull()) return;
    // Copies no more than fieldCount fields, and no more than the data set holds.
    const int fields = std::min(fieldCount, int(dataset.fields.size()));
    for (int k = 0; k < dataset.rowCount(); ++k) {
        const int r = firstRow + k;
        // Rows are numbered from 1 in numberCol, and field j goes to column numberCol + j + 1.
        setNumberGrowing(grid, numberCol, r, k + 1);
        for (int j = 0; j < fields; ++j) {
            const QVariant &v = dataset.rows[k].values[j];
            const int col = numberCol + j + 1;
            switch (dataset.fields[j].type) {
            case FieldType::Text: grid.setCells(col, r, v.toString()); break;
            case FieldType::Integer: grid.setCells(col, r, QString::number(v.toLongLong())); break;
            case FieldType::Decimal: setFigureText(grid, col, r, decimalof(v)); break;
            case FieldType::DateTime: grid.setCells(col, r, datetimetext(v.toDateTime())); break;
            // Flag and blob fields leave their cell as it was.
            case FieldType::Flag:
            case FieldType::Blob: break;
            }
        }
    }
}

void FillReceiptSourceGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p,
                           const CaptionItems &columns, const CaptionItems &rows) {
    fillcategories(dm, grid, first, firstRow, p, columns, rows, TrmtDM::StatFlow::Receipts, TrmtDM::StatBy::Source);
}

void FillIssueDeptGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p, const CaptionItems &columns,
                       const CaptionItems &rows) {
    fillcategories(dm, grid, first, firstRow, p, columns, rows, TrmtDM::StatFlow::Issues, TrmtDM::StatBy::Department);
}

void FillIssueProjectGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p,
                          const CaptionItems &columns, const CaptionItems &rows) {
    fillcategories(dm, grid, first, firstRow, p, columns, rows, TrmtDM::StatFlow::Issues, TrmtDM::StatBy::Project);
}

void FillTurnoverDeptGrid(TrmtDM &dm, StatGrid &grid, int first, int firstRow, qlonglong p,
                          const CaptionItems &columns, const MaterialItems &rows) {
    // Turnover uses materials as rows, keyed by mid. The totals sit at column 4, after the number,
    // name, type and unit that setMaterialRow writes in columns 0 to 3.
    const StatisticsSums totals = dm.cylsums(p, false);
    const StatisticsSums pairs = columns.isEmpty() ? StatisticsSums() : dm.cylsums(p, true);
    fillcross(
        grid, first, firstRow, 4, int(columns.size()), rows,
        [&](int i, int r) { setMaterialRow(grid, r, i + 1, rows[i]); },
        [&](int i, int j) { return j < 0 ? totals.at(rows[i].mid) : pairs.at(rows[i].mid, columns[j].fid); });
}
