#include "StatGridModel.h"

#include "FigureFormats.h"
#include "StatGrid.h"

void StatGridModel::show(const StatGrid *grid, const HeadBlocks &head) {
    beginResetModel();
    grid_ = grid;
    titles_ = QVector<QString>(grid ? grid->ColCount() : 0);
    QVector<int> lowest(titles_.size(), -1);
    for (const HeadBlock &b : head)
        if (b.colSpan == 1 && b.col >= 0 && b.col < titles_.size() && b.row > lowest[b.col]) {
            lowest[b.col] = b.row;
            titles_[b.col] = b.text;
        }
    endResetModel();
}

QVector<LongestTexts> StatGridModel::longestTexts() const {
    QVector<LongestTexts> columns(grid_ ? grid_->ColCount() : 0);
    if (!grid_) return columns;
    // A text is formatted and measured only when it could be among the
    // longest: a wide character counts twice, and an amount shown with its
    // decimals gains at most a carried digit, a leading zero, the point and
    // the decimals. Most cells are passed over without reading their texts, and none is copied unless kept.
    QVector<bool> amounts(columns.size());
    for (int c = 0; c < columns.size(); ++c) amounts[c] = grid_->kind(c) == StatGrid::Kind::Amount;
    const qsizetype gained = amountplaces() + 2;
    Decimal::Chars chars;
    for (int r = grid_->FixedRows(); r < grid_->RowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c) {
            const qsizetype length = grid_->cellLength(c, r);
            if ((amounts[c] ? length + gained : 2 * length) > columns[c].shortest())
                columns[c].offer(statcellview(*grid_, c, r, chars));
        }
    return columns;
}

int StatGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() || !grid_ ? 0 : grid_->RowCount() - grid_->FixedRows();
}

int StatGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() || !grid_ ? 0 : grid_->ColCount();
}

QVariant StatGridModel::data(const QModelIndex &index, int role) const {
    if (!grid_ || !index.isValid()) return {};
    const int row = index.row() + grid_->FixedRows();
    switch (role) {
    case Qt::DisplayRole: return statcelltext(*grid_, index.column(), row);
    case Qt::TextAlignmentRole:
        switch (grid_->kind(index.column())) {
        case StatGrid::Kind::Quantity:
        case StatGrid::Kind::Amount: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case StatGrid::Kind::Date: return QVariant::fromValue(Qt::AlignCenter);
        case StatGrid::Kind::Text: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
        return {};
    default: return {};
    }
}

QVariant StatGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size()) return {};
    return titles_[section];
}
