#pragma once
#include "ClientDataSet.h"
#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>
#include <functional>


// The rows of a client dataset as a table model: one row per dataset row, one
// column per GridColumn. Edits go into the dataset's current row (the row is
// made current and put into edit state first); flags show as check boxes.
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(QObject *parent = nullptr);

    // headerData role giving the group caption of a column ("" when none).
    static constexpr int GroupRole = Qt::UserRole + 1;

    // The dataset shown (not owned); nullptr detaches it and empties the model.
    void setDataSet(ClientDataSet *dataset);
    ClientDataSet *dataSet() const { return dataset_; }

    // The columns shown. Until they are set, and after useFieldColumns, the
    // model shows one column per dataset field, remade when the fields change.
    void setColumns(const QVector<GridColumn> &columns);
    void useFieldColumns();
    const QVector<GridColumn> &columns() const { return columns_; }
    GridColumn &column(int index) { return columns_[index]; }
    int columnOf(const QString &field) const;  // -1 when no column shows it
    // One column per dataset field, titled with the field name.
    static QVector<GridColumn> columnsOfFields(const ClientDataSet &dataset);

    // No cell can be edited.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    // The text colour of a row, chosen by the window; an invalid colour is the default.
    void setRowColour(std::function<QColor(int row)> colour) { rowColour_ = std::move(colour); }

    // The dataset field index of a column (-1 when the dataset lacks it).
    int fieldOf(int column) const;
    // The footer text of a column: its fixed text or the sum over all rows.
    QString footerText(int column) const;
    Decimal sum(int column) const;
    // Orders the dataset rows by a column's field; false when it cannot be done.
    bool sortByColumn(int column, bool ascending);
    // Makes a row the dataset's current row, leaving an edit first (a
    // modified row is posted, an untouched inserted one dropped). False when
    // the post was refused; the row given may have moved up by one when the
    // dropped row lay above it, and the row reached is given back.
    bool makeCurrent(int &row);

    // True while rows are being inserted or removed: the view must not move the dataset then.
    bool adjusting() const { return adjusting_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The dataset's current row moved (a row index, -1 when empty).
    void currentRowMoved(int row);
    // Some value changed: footers need drawing again.
    void valuesChanged();

private:
    QString cellText(int row, int column) const;
    QString lookupText(const GridColumn &column, const QVariant &key) const;
    bool writeValue(int row, int column, const QVariant &value);

    void applyColumns(const QVector<GridColumn> &columns);

    QPointer<ClientDataSet> dataset_;
    bool fieldColumns_ = true;
    QVector<GridColumn> columns_;
    QVector<int> fieldIndex_;
    bool readOnly_ = false;
    std::function<QColor(int)> rowColour_;
    QMetaObject::Connection connections_[7];
    bool adjusting_ = false;
};
