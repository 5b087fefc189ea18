#include "StatGridModel.h"

QVariant StatGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return grid_.Cells(index.column(), index.row());
}
