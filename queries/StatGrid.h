#pragma once
#include <QString>
#include <QStringView>
#include <QVector>
#include <vector>

// The texts of a statistics grid, without widgets: columns, rows and the
// fixed head rows at the top, addressed (column, row) from 0 as the window
// shows them. Cells outside the grid are not kept. Each column has a kind
// that says how its texts are shown and exported.
//
// The texts lie one after the other in one block, each cell keeping where
// its text lies: a grid of many rows costs no allocation per cell, and
// emptying it frees one block.
class StatGrid {
public:
    enum class Kind { Text, Quantity, Amount, Date };

    StatGrid(int colCount, int rowCount, int fixedRows);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    int FixedRows() const { return fixedRows_; }
    void setColCount(int count);
    void setRowCount(int count);  // never fewer than the fixed rows and one more

    QString Cells(int col, int row) const { return cellView(col, row).toString(); }
    // The text of a cell where it lies; valid until the grid is next changed.
    QStringView cellView(int col, int row) const;
    qsizetype cellLength(int col, int row) const { return cellView(col, row).size(); }
    void setCells(int col, int row, QStringView text);
    void setCells(int col, int row, const QString &text) { setCells(col, row, QStringView(text)); }
    // Writes a cell of a row that may be the one after the last: the grid
    // grows by that row first, its storage geometrically.
    void setCellGrowing(int col, int row, QStringView text);

    // The kinds of the first columns; the columns past them repeat the last
    // two (the quantity and amount pair of each item), or the last one.
    void setKinds(const QVector<Kind> &kinds) { kinds_ = kinds; }
    Kind kind(int col) const;

private:
    struct Span {  // small, so that a grid of many rows stays small
        quint32 at = 0;
        quint32 length = 0;
    };
    bool inside(int col, int row) const { return row >= 0 && row < rowCount_ && col >= 0 && col < colCount_; }
    // Keeps only the texts the cells hold, once the texts written over or
    // dropped outweigh them.
    void compactIfWasteful();

    int colCount_;
    int fixedRows_;
    int rowCount_ = 0;
    std::vector<Span> spans_;    // row after row, colCount_ to a row
    std::vector<char16_t> texts_;
    qsizetype held_ = 0;  // the length of the texts the cells hold
    QVector<Kind> kinds_;
};
