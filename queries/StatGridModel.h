#pragma once
#include "StatGrid.h"

#include <QAbstractTableModel>

// A statistics grid read as a table model, head rows first, for the copy to a sheet.
class StatGridModel : public QAbstractTableModel {
public:
    explicit StatGridModel(const StatGrid &grid) : grid_(grid) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : grid_.RowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : grid_.ColCount(); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const StatGrid &grid_;
};
