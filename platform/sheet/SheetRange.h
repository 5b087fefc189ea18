#pragma once
#include <QString>

// Horizontal alignment by the numbers the heads use: 1 general, 3 centred.
enum class HAlign : quint8 { General = 1, Center = 3 };

// A rectangle of cells; rows and columns count from 1, both bounds included.
struct CellRect {
    int firstRow = 1;
    int firstCol = 1;
    int lastRow = 1;
    int lastCol = 1;

    bool contains(int row, int col) const {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool overlaps(const CellRect &o) const {
        return firstRow <= o.lastRow && o.firstRow <= lastRow && firstCol <= o.lastCol && o.firstCol <= lastCol;
    }
    bool single() const { return firstRow == lastRow && firstCol == lastCol; }
    bool operator==(const CellRect &) const = default;
};

// Reads a range text such as "A1:J20", "a1:j1" or "E2": column letters in any
// case, the two corners in any order. Throws SheetError for anything else.
CellRect parseRangeText(const QString &text);

class Worksheet;

// A block of cells of one worksheet. Every setting covers the whole block;
// settings made later win where they meet earlier ones.
class SheetRange {
public:
    SheetRange(Worksheet &sheet, const CellRect &rect) : sheet_(&sheet), rect_(rect) {}
    const CellRect &rect() const { return rect_; }

    // Joins the block into one cell showing its top-left value. A block of one
    // cell stays as it is; a block that overlaps another merge is refused.
    void Merge();
    void setRowHeight(double points);      // every row of the block
    void setColumnWidth(double width);     // every column of the block, in character units
    void setHorizontalAlignment(HAlign align);
    void setFontSize(double points);
    void setBold(bool bold);
    // Continuous thin lines round every cell of the block.
    void setBorders();

private:
    Worksheet *sheet_;
    CellRect rect_;
};
