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
    rows_.resize(std::max(count, fixedRows_ + 1));
    for (auto &row : rows_) row.resize(colCount_);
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
