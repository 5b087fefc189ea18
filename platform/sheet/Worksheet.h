#pragma once
#include "CellValue.h"
#include "SheetRange.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The format attributes a range or a whole column sets; unset ones leave what
// lies below them.
struct CellStyle {
    std::optional<HAlign> align;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<bool> borders;

    void apply(const CellStyle &over);
};

class RowSpool;
class Worksheet;

// One whole column of a worksheet.
class SheetColumn {
public:
    SheetColumn(Worksheet &sheet, int col) : sheet_(&sheet), col_(col) {}
    void setColumnWidth(double width);
    // Folded into every cell of the column, so it must come before the column's cells stream out.
    void setHorizontalAlignment(HAlign align);

private:
    Worksheet *sheet_;
    int col_;
};

// One sheet of a workbook. Cells may be written in any order; a large sheet
// streams: writeRowsBefore(n) moves the rows above n out of memory, after
// which they, and formats that would reach them, can no longer change.
class Worksheet {
public:
    struct Cell {
        int col;
        CellValue value;
    };
    struct StyledRect {
        CellRect rect;
        CellStyle style;
    };

    explicit Worksheet(const QString &name);
    ~Worksheet();
    Worksheet(const Worksheet &) = delete;
    Worksheet &operator=(const Worksheet &) = delete;

    const QString &Name() const { return name_; }
    // 1 to 31 characters, none of []:*?/\ (checked against the other sheets by the workbook).
    void setName(const QString &name);

    void setLandscape() { landscape_ = true; }
    bool landscape() const { return landscape_; }

    void setCell(int row, int col, const CellValue &value);

    SheetRange Range(const QString &text) { return SheetRange(*this, parseRangeText(text)); }
    SheetRange Range(const CellRect &rect);
    SheetColumn Columns(int col) { return SheetColumn(*this, col); }

    // Whole columns and rows.
    void setColumnWidth(int col, double width);
    void setColumnAlignment(int col, HAlign align);
    void setRowHeight(int row, double points);

    // Range settings (see SheetRange).
    void addMerge(const CellRect &rect);
    void addStyle(const CellRect &rect, const CellStyle &style);

    // Rows above this one are complete: they leave memory for a spool file.
    void writeRowsBefore(int row);

    // What the file writer reads.
    const std::map<int, double> &columnWidths() const { return columnWidths_; }
    const std::map<int, HAlign> &columnAlignments() const { return columnAlign_; }
    const std::map<int, double> &rowHeights() const { return rowHeights_; }
    // The length of the longest figure (number or date) of each column, in characters.
    const std::map<int, int> &widestFigures() const { return widestFigures_; }
    const std::vector<CellRect> &merges() const { return merges_; }
    const std::vector<StyledRect> &styles() const { return styles_; }
    // The last row holding a cell, a format, a merge or a height.
    int lastRow() const;
    // Calls visit(row, cells) for every row that holds cells, top to bottom,
    // the streamed rows first; the cells of a row are in column order.
    template <class Visit> void forEachRow(Visit visit) const;

private:
    void checkRows(int firstRow) const;
    void readSpool(const std::function<void(int, const std::vector<Cell> &)> &visit) const;

    QString name_;
    bool landscape_ = false;
    std::map<int, std::vector<Cell>> rows_;
    std::map<int, double> columnWidths_;
    std::map<int, HAlign> columnAlign_;
    std::map<int, double> rowHeights_;
    std::map<int, int> widestFigures_;
    std::vector<CellRect> merges_;
    std::vector<StyledRect> styles_;
    std::unique_ptr<RowSpool> spool_;
    int streamedBefore_ = 1;  // rows above this one are in the spool
    int lastSpooledRow_ = 0;
};

template <class Visit> void Worksheet::forEachRow(Visit visit) const {
    readSpool(visit);
    for (const auto &[row, cells] : rows_) visit(row, cells);
}
