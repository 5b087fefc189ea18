#pragma once
#include <QStyledItemDelegate>

class DataGrid;

// The cell editors of a data grid, chosen by the field type: a drop-down list
// for lookup columns, a date box for dates, an edit that takes only numbers
// for numbers, a plain edit for texts. Typed text reaches the dataset as it is
// typed, as soon as it is a value of the field, written from the event loop
// and never inside the key event (see DataGrid for the rule of message boxes).
// Enter, Tab and the arrows in an editor move on as in the grid; Left and
// Right move the caret once the clerk has typed or pressed F2.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(DataGrid *grid);

    // The grid is being destroyed: its editors, deleted by the grid's base
    // destructors, still send focus and hide events, which must not reach it.
    void leaveGrid() { grid_ = nullptr; }

    // Set on an editor the clerk has typed in or opened with F2.
    static constexpr const char *editingProperty = "gridEditing";

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // An editor lies inside the frame of the current cell.
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid *grid_;
};
