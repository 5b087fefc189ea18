#pragma once
#include <QStyledItemDelegate>

class DataGrid;

// The cell editors of a data grid, chosen by the field type: a drop-down list
// for lookup columns, a date box for dates, an edit that takes only numbers
// for numbers, a plain edit for texts. Typed text reaches the dataset as it is
// typed, as soon as it is a value of the field; Enter in an editor moves on
// as Enter in the grid does.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid *grid_;
};
