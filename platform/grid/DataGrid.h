#pragma once
#include "DataGridModel.h"
#include "GridColumn.h"

#include <QTableView>
#include <functional>

class ClientDataSet;
class GridDelegate;
class GridFooter;
class GroupedHeader;
class ColumnSizer;

// A data grid over a client dataset: one row per dataset row, its current
// row kept in step with the dataset's. Titles on one or two lines ("group|
// caption"), a footer row with texts and sums, a row colour chosen by the
// window, read-only or editable cells.
//
// Keyboard: Enter moves to the next visible cell, from the last one to the
// first cell of the next row (a read-only grid only signals enterPressed);
// the arrow keys move between cells, also from an open cell editor until the
// clerk types in it or presses F2 (then Left and Right move the caret); Tab
// moves to the next cell of an editable grid and out of a read-only one;
// Ctrl+Del deletes the current row, after a confirmation when asked for;
// Escape cancels the edit of the current row. Leaving a row posts it when it
// was changed and drops it when it is an untouched inserted row.
//
// The rule for message boxes, kept by every grid, binder and window: no box
// from inside an editor's key event or from a handler the box's event loop
// can destroy the sender of. A box runs an event loop; in it the cell editor
// loses the focus, is committed and closed, and deleted, while the key event
// that led to the box still runs in it. So a cell editor's keys never write
// the dataset nor move the cell themselves: what is typed is written from the
// event loop (queueEditorWrite), Enter, Tab and the arrows act from the event
// loop (queueEditorKey), and while such a write runs the field's rules the
// open editor is neither committed nor closed by a box taking the focus.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    DataGridModel *gridModel() const { return model_; }
    // The dataset shown (not owned); nullptr detaches it.
    void setDataSet(ClientDataSet *dataset);
    ClientDataSet *dataSet() const { return model_->dataSet(); }

    // Columns set in code; without them the grid shows every field by name.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return model_->columns(); }
    // Lays out the columns again after a change to their widths or visibility.
    void applyLayout();

    void setReadOnly(bool readOnly);
    // Whole rows are selected, not cells.
    void setRowSelect(bool rowSelect);
    // Column widths act as proportions of the grid's width.
    void setFitColumns(bool fit);
    // Each column is at least as wide as its title and texts need, up to a
    // cap; cut texts show whole as tooltips. Widths follow the rows shown.
    void setContentWidths(bool on);
    // The current cell always has its editor open.
    void setAlwaysShowEditor(bool always);
    // Ctrl+Del asks before deleting.
    void setConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    // Leaving the grid drops an untouched inserted row.
    void setCancelOnExit(bool cancel) { cancelOnExit_ = cancel; }
    // A title click orders the rows by its column, ascending first, then the other way.
    void setTitleSort(bool sort);
    void setFooterVisible(bool visible);
    // The narrow row header that marks the current row.
    void setIndicator(bool shown);
    void setRowColour(std::function<QColor(int row)> colour);

    // What Enter does in the grid or in a cell editor (from a cell editor it
    // acts from the event loop).
    void EnterKey();
    // Writes what is typed in an open cell editor to the dataset.
    void commitEdit();

    // A write from a cell editor, run from the event loop; a later one
    // replaces one not yet run (the last text of a burst of keys wins).
    void queueEditorWrite(std::function<void()> write);
    // Runs a queued editor write now.
    void flushEditorWrite();
    // Writes a value into a cell as the editor's commit does.
    bool writeCell(const QModelIndex &at, const QVariant &value);
    // A navigation key of a cell editor (Enter, Tab, Backtab, arrows), acted
    // on from the event loop.
    void queueEditorKey(int key);
    // True while a write from a cell editor runs the field's rules.
    bool writingFromEditor() const { return editorWrites_ > 0; }
    // The cell the focus takes: the first of the fields given whose value in
    // that row is empty or zero, else the first of them.
    void focusCell(int row, const QStringList &fields);
    GroupedHeader *groupedHeader() const { return header_; }
    // The width of the frame that marks the current cell of an editable
    // grid; a cell editor lies inside it.
    static constexpr int cellFrame = 2;
    GridFooter *footer() const { return footer_; }

signals:
    // Enter in a read-only grid.
    void enterPressed();
    // The title of a column was clicked (after the rows were ordered when title sorting is on).
    void titleClicked(int column, bool ascending);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followDataSet(int row);
    void deleteCurrent();
    void fitColumns();
    int contentLeast(int column, int least) const;
    int firstVisibleColumn() const;
    int nextVisibleColumn(int column) const;
    bool holdsFocus(QWidget *widget) const;
    void onFocusChanged(QWidget *old, QWidget *now);
    void moveOnEnter();
    void actOnEditorKey(int key);
    void queuePendingKeys();
    bool editorHasFocus() const;

    DataGridModel *model_;
    GroupedHeader *header_;
    GridFooter *footer_;
    GridDelegate *delegate_;
    ColumnSizer *sizer_ = nullptr;
    bool fit_ = false;
    bool confirmDelete_ = false;
    bool cancelOnExit_ = false;
    bool titleSort_ = false;
    bool alwaysShowEditor_ = false;
    bool syncing_ = false;
    bool placingFooter_ = false;
    bool widthsPending_ = false;
    std::function<void()> pendingWrite_;
    bool writeQueued_ = false;
    int editorWrites_ = 0;
    QList<int> pendingKeys_;
    bool keysQueued_ = false;
};
