#pragma once
#include "ColumnSizer.h"
#include "ReportHeads.h"

#include <QAbstractTableModel>
#include <QVector>

class StatGrid;

// The rows of a statistics grid below its head as a table model: texts as
// the grid's column kinds show them, figures right-aligned, dates centred.
// The grid is read where it lies, so showing a grid costs nothing per row;
// the grid must outlive the model's use of it or be replaced by show().
class StatGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the grid (nullptr shows nothing); each column's title is the
    // caption of the one-column head block lowest over it.
    void show(const StatGrid *grid, const HeadBlocks &head);
    const StatGrid *grid() const { return grid_; }
    // The longest texts of each column as shown, gathered in one pass over the rows.
    QVector<LongestTexts> longestTexts() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const StatGrid *grid_ = nullptr;
    QVector<QString> titles_;
};
