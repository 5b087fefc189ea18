#include "StatGrid.h"

#include <algorithm>

StatGrid::StatGrid(int colCount, int rowCount, int fixedRows) : colCount_(std::max(colCount, 1)), fixedRows_(fixedRows) {
    setRowCount(rowCount);
}

void StatGrid::setColCount(int count) {
    colCount_ = std::max(count, 1);
    for (auto &row : rows_) row.resize(colCount_);
}

void StatGrid::setRowCount(int count) {
    const int before = RowCount();
    const int after = std::max(count, fixedRows_ + 1);
    if (after > rows_.capacity()) rows_.reserve(std::max(after, int(rows_.capacity()) * 3 / 2));
    rows_.resize(after);
    for (int r = before; r < after; ++r) rows_[r].resize(colCount_);
}

QString StatGrid::Cells(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return {};
    return rows_[row][col];
}

void StatGrid::setCells(int col, int row, const QString &text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return;
    rows_[row][col] = text;
}

void StatGrid::setCellGrowing(int col, int row, const QString &text) {
    if (row >= RowCount()) setRowCount(row + 1);
    setCells(col, row, text);
}

StatGrid::Kind StatGrid::kind(int col) const {
    const int n = int(kinds_.size());
    if (col < 0 || n == 0) return Kind::Text;
    if (col < n) return kinds_[col];
    if (n == 1) return kinds_[0];
    return kinds_[n - 2 + (col - n) % 2];
}
