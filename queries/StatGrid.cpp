#include "StatGrid.h"

#include <algorithm>

StatGrid::StatGrid(int colCount, int rowCount, int fixedRows) : colCount_(std::max(colCount, 1)), fixedRows_(fixedRows) {
    setRowCount(rowCount);
}

void StatGrid::setColCount(int count) {
    const int after = std::max(count, 1);
    if (after == colCount_) return;
    QVector<QString> cells(qsizetype(rowCount_) * after);
    const int kept = std::min(colCount_, after);
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < kept; ++c) cells[qsizetype(r) * after + c] = cells_[qsizetype(r) * colCount_ + c];
    colCount_ = after;
    cells_ = cells;
}

void StatGrid::setRowCount(int count) {
    rowCount_ = std::max(count, fixedRows_ + 1);
    const qsizetype size = qsizetype(rowCount_) * colCount_;
    if (size > cells_.capacity()) cells_.reserve(std::max(size, cells_.capacity() * 3 / 2));
    cells_.resize(size);
}

QString StatGrid::Cells(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return {};
    return cells_[qsizetype(row) * colCount_ + col];
}

qsizetype StatGrid::cellLength(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return 0;
    return cells_[qsizetype(row) * colCount_ + col].size();
}

void StatGrid::setCells(int col, int row, const QString &text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return;
    cells_[qsizetype(row) * colCount_ + col] = text;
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
