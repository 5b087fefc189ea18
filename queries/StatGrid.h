#pragma once
#include <QString>
#include <QVector>

// The texts of a statistics grid, without widgets: columns, rows and the
// fixed head rows at the top, addressed (column, row) from 0 as the window
// shows them. Cells outside the grid are not kept. Each column has a kind
// that says how its texts are shown and exported.
class StatGrid {
public:
    enum class Kind { Text, Quantity, Amount, Date };

    StatGrid(int colCount, int rowCount, int fixedRows);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    int FixedRows() const { return fixedRows_; }
    void setColCount(int count);
    void setRowCount(int count);  // never fewer than the fixed rows and one more

    QString Cells(int col, int row) const;
    // The length of a cell's text, read without touching the text itself.
    qsizetype cellLength(int col, int row) const;
    void setCells(int col, int row, const QString &text);
    // Writes a cell of a row that may be the one after the last: the grid
    // grows by that row first, its storage by half again when full.
    void setCellGrowing(int col, int row, const QString &text);

    // The kinds of the first columns; the columns past them repeat the last
    // two (the quantity and amount pair of each item), or the last one.
    void setKinds(const QVector<Kind> &kinds) { kinds_ = kinds; }
    Kind kind(int col) const;

private:
    int colCount_;
    int fixedRows_;
    int rowCount_ = 0;
    QVector<QString> cells_;  // row after row, colCount_ to a row
    QVector<Kind> kinds_;
};
