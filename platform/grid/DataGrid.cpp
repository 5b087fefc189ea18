/*
 * Binds a table view to a ClientDataSet through DataGridModel and keeps the grid's current cell
 * and the dataset's current record in step in both directions; syncing_ stops a move the dataset
 * caused from being sent back to it. Columns are laid out from GridColumn settings in one of three
 * ways: set widths, content widths through ColumnSizer, or widths fitted to the viewport. A
 * GridFooter is placed in a bottom viewport margin. Editor writes, and navigation keys typed
 * inside an editor, are queued to the event loop. Keys then wait while editorWrites_ shows a
 * write, which may open a box, still running.
 */
#include "DataGrid.h"

#include "ClientDataSet.h"
#include "ColumnSizer.h"
#include "GridDelegate.h"
#include "GridErrors.h"
#include "GridFooter.h"
#include "GroupedHeader.h"
#include "Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

// footer_ is null until the body creates it, and updateGeometries skips the footer while it is
// null.
DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), model_(new DataGridModel(this)), header_(new GroupedHeader(this)), footer_(nullptr) {
    footer_ = new GridFooter(this);
    footer_->hide();
    setHorizontalHeader(header_);
    setModel(model_);
    delegate_ = new GridDelegate(this);
    setItemDelegate(delegate_);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The indicator column is 14 pixels wide and stays hidden until setIndicator shows it.
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);

    // When the dataset's record moves, the grid's cursor follows it.
    connect(model_, &DataGridModel::currentRowMoved, this, &DataGrid::followDataSet);
    connect(model_, &DataGridModel::valuesChanged, footer_, qOverload<>(&QWidget::update));
    // After a reset the layout is applied again and the cursor goes back to the dataset's record.
    // RecNo counts from 1 here, so record 1 is row 0.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        if (dataSet() && dataSet()->RecNo() > 0) followDataSet(dataSet()->RecNo() - 1);
    });
    connect(header_, &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    // The model is sorted only while titleSort_ is on; titleClicked is emitted either way.
    connect(header_, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        const bool ascending = order == Qt::AscendingOrder;
        if (titleSort_) model_->sortByColumn(column, ascending);
        emit titleClicked(column, ascending);
    });
    // Focus changes anywhere in the application are watched so that leaving the grid can cancel an
    // untouched inserted record.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
}

// The focus leaves the grid's children while QWidget tears them down, after the
// grid itself is gone: neither the application's focus signal nor the
// delegate's editor events may reach it then.
DataGrid::~DataGrid() {
    disconnect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    delegate_->leaveGrid();
}

void DataGrid::setDataSet(ClientDataSet *dataset) {
    model_->setDataSet(dataset);
    if (dataset && dataset->RecNo() > 0) followDataSet(dataset->RecNo() - 1);
}

void DataGrid::setColumns(const QVector<GridColumn> &columns) {
    model_->setColumns(columns);
    applyLayout();
}

void DataGrid::applyLayout() {
    // A copy: sizing a column runs the header's signals, whose receivers may set other columns.
    const QVector<GridColumn> columns = model_->columns();
    for (int c = 0; c < columns.size(); ++c) {
        setColumnHidden(c, !columns[c].visible);
        // Without fitting, each column takes its set width, or its content width when content
        // widths are on and that is larger.
        if (!fit_) setColumnWidth(c, contentLeast(c, columns[c].width));
    }
    if (fit_) fitColumns();
    header_->setMinimumHeight(0);
    header_->resizeSections(QHeaderView::Interactive);
    updateGeometries();
    footer_->update();
    viewport()->update();
}

void DataGrid::setReadOnly(bool readOnly) {
    model_->setReadOnly(readOnly);
    // Tab walks the cells of an editable grid and leaves a read-only one.
    setTabKeyNavigation(!readOnly);
    // Edit triggers are set again through setAlwaysShowEditor, which gives none while the model is
    // read-only.
    setAlwaysShowEditor(alwaysShowEditor_ && !readOnly);
}

void DataGrid::setRowSelect(bool rowSelect) {
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void DataGrid::setContentWidths(bool on) {
    // Nothing happens when the state already matches. Deleting the sizer also drops its
    // rowsInserted connection, because sizer_ is that connection's context.
    if (on == bool(sizer_)) return;
    if (!on) {
        delete sizer_;
        sizer_ = nullptr;
        return;
    }
    sizer_ = new ColumnSizer(this);
    // Rows read page by page widen the columns as they come.
    connect(model_, &QAbstractItemModel::rowsInserted, sizer_, [this] {
        // A burst of inserted rows queues a single relayout: widthsPending_ blocks further queuing
        // until the queued call runs. That call checks sizer_ again, since content widths may have
        // been turned off in the meantime.
        if (!widthsPending_) QMetaObject::invokeMethod(this, [this] {
            widthsPending_ = false;
            if (sizer_) applyLayout();
        }, Qt::QueuedConnection);
        widthsPending_ = true;
    });
    applyLayout();
}

int DataGrid::contentLeast(int column, int least) const {
    // With content widths on, least is raised to what the column's texts need.
    return sizer_ ? std::max(least, sizer_->contentWidth(column)) : least;
}

void DataGrid::setFitColumns(bool fit) {
    fit_ = fit;
    header_->setStretchLastSection(false);
    applyLayout();
}

void DataGrid::setAlwaysShowEditor(bool always) {
    alwaysShowEditor_ = always;
    auto triggers = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;
    // With CurrentChanged, the editor opens on each cell the cursor reaches.
    if (always) triggers |= QAbstractItemView::CurrentChanged;
    setEditTriggers(model_->isReadOnly() ? QAbstractItemView::NoEditTriggers : triggers);
}

void DataGrid::setTitleSort(bool sort) {
    titleSort_ = sort;
    header_->setSortIndicatorShown(sort);
    header_->setSectionsClickable(true);
}

void DataGrid::setFooterVisible(bool visible) {
    footer_->setVisible(visible);
    // Showing or hiding the footer changes the bottom viewport margin that updateGeometries
    // reserves for it.
    updateGeometries();
}

void DataGrid::setIndicator(bool shown) {
    verticalHeader()->setVisible(shown);
    updateGeometries();
}

void DataGrid::setRowColour(std::function<QColor(int)> colour) {
    model_->setRowColour(std::move(colour));
    viewport()->update();
}

int DataGrid::firstVisibleColumn() const { return nextVisibleColumn(-1); }

int DataGrid::nextVisibleColumn(int column) const {
    // This walks the visual order, so columns the user moved are honoured; -1 starts at the
    // leftmost one. The result is a logical index, or -1 when no visible column follows.
    for (int v = column < 0 ? 0 : header_->visualIndex(column) + 1; v < header_->count(); ++v)
        if (!header_->isSectionHidden(header_->logicalIndex(v))) return header_->logicalIndex(v);
    return -1;
}

void DataGrid::followDataSet(int row) {
    // A move made while syncing, or to a row the model lacks, is ignored, and so is a move to the
    // row already current.
    if (syncing_ || row < 0 || row >= model_->rowCount()) return;
    if (currentIndex().isValid() && currentIndex().row() == row) return;
    // The cursor keeps its column, or takes the first visible one when there is no current cell.
    const int column = currentIndex().isValid() ? currentIndex().column() : firstVisibleColumn();
    // syncing_ makes currentChanged skip sending this move back to the dataset. When no column is
    // visible, column 0 is used.
    syncing_ = true;
    setCurrentIndex(model_->index(row, std::max(column, 0)));
    syncing_ = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    // A write the editor queued runs before the cursor leaves its cell.
    flushEditorWrite();
    QTableView::currentChanged(current, previous);  // an open editor is written first
    footer_->update();
    // Only a move the user made goes on to the dataset. One made by followDataSet, one made while
    // the model adjusts, or one without a dataset does not.
    if (syncing_ || model_->adjusting() || !current.isValid() || !dataSet()) return;
    int row = current.row();
    if (row == dataSet()->RecNo() - 1) return;
    // If makeCurrent fails, the target is where the dataset still is. Moving to row 5, refused
    // while RecNo is 3, sends the cursor back to row 2.
    const bool reached = model_->makeCurrent(row);
    const int target = reached ? row : dataSet()->RecNo() - 1;
    if (target == current.row() || target < 0) return;
    // The row was refused or moved up: the cursor goes where the dataset is.
    const int column = current.column();
    // The correction runs later, once this change has finished, and checks the row again because
    // rows may have gone in the meantime.
    QMetaObject::invokeMethod(this, [this, target, column] {
        if (target >= model_->rowCount()) return;
        syncing_ = true;
        setCurrentIndex(model_->index(target, column));
        syncing_ = false;
    }, Qt::QueuedConnection);
}

void DataGrid::EnterKey() {
    // Inside an editor the key joins the key queue, so it acts after any write the editor queued;
    // otherwise the cursor moves at once.
    if (editorHasFocus()) queueEditorKey(Qt::Key_Return);
    else moveOnEnter();
}

bool DataGrid::editorHasFocus() const {
    QWidget *focused = QApplication::focusWidget();
    return focused && viewport()->isAncestorOf(focused);
}

void DataGrid::queueEditorWrite(std::function<void()> write) {
    // Only the latest write is kept, so a second call before the flush replaces the first; one
    // queued flush serves them all.
    pendingWrite_ = std::move(write);
    if (writeQueued_) return;
    writeQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        writeQueued_ = false;
        flushEditorWrite();
    }, Qt::QueuedConnection);
}

void DataGrid::flushEditorWrite() {
    if (!pendingWrite_) return;
    // The pending write is cleared before it runs, so a write that calls back in finds nothing
    // pending.
    const std::function<void()> write = std::exchange(pendingWrite_, nullptr);
    // While editorWrites_ is above zero, queued keys wait and a focus change cancels nothing.
    ++editorWrites_;
    guarded(write);
    --editorWrites_;
    // When the outermost write ends, the keys that arrived during it are released.
    if (editorWrites_ == 0 && !pendingKeys_.isEmpty()) queuePendingKeys();
}

bool DataGrid::writeCell(const QModelIndex &at, const QVariant &value) {
    ++editorWrites_;
    // A direct cell write is counted the same way, so keys wait for any box that setData raises.
    const bool written = model_->setData(at, value, Qt::EditRole);
    --editorWrites_;
    if (editorWrites_ == 0 && !pendingKeys_.isEmpty()) queuePendingKeys();
    return written;
}

void DataGrid::queueEditorKey(int key) {
    pendingKeys_ << key;
    queuePendingKeys();
}

void DataGrid::queuePendingKeys() {
    // Only one drain is queued at a time. Keys added meanwhile are taken by the same drain, or by
    // the release after a write.
    if (keysQueued_) return;
    keysQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        keysQueued_ = false;
        // Keys typed before a box of a write runs wait until its questions are answered.
        while (!pendingKeys_.isEmpty() && editorWrites_ == 0) actOnEditorKey(pendingKeys_.takeFirst());
    }, Qt::QueuedConnection);
}

void DataGrid::actOnEditorKey(int key) {
    // A pending write lands before the key moves the cursor.
    flushEditorWrite();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        moveOnEnter();
        return;
    }
    CursorAction action;
    switch (key) {
    // Tab and the arrows move like the view's own keys; any other key is dropped.
    case Qt::Key_Tab: action = MoveNext; break;
    case Qt::Key_Backtab: action = MovePrevious; break;
    case Qt::Key_Left: action = MoveLeft; break;
    case Qt::Key_Right: action = MoveRight; break;
    case Qt::Key_Up: action = MoveUp; break;
    case Qt::Key_Down: action = MoveDown; break;
    default: return;
    }
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid() && next != currentIndex()) setCurrentIndex(next);
}

void DataGrid::focusCell(int row, const QStringList &fields) {
    // The cell chosen is the first field, in the given order, that is visible and holds a null,
    // blank or zero-decimal value. Failing that, it is the first visible field named.
    if (row < 0 || row >= model_->rowCount() || fields.isEmpty()) return;
    int column = -1;
    for (const QString &field : fields) {
        const int c = model_->columnOf(field);
        if (c < 0 || isColumnHidden(c)) continue;
        if (column < 0) column = c;
        const QVariant v = model_->data(model_->index(row, c), Qt::EditRole);
        const auto d = Decimal::parse(v.toString());
        if (isNullValue(v) || v.toString().trimmed().isEmpty() || (d && d->isZero())) {
            column = c;
            break;
        }
    }
    // When none of the fields is a visible column, the grid takes no focus.
    if (column < 0) return;
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(model_->index(row, column));
}

void DataGrid::moveOnEnter() {
    // A read-only grid only reports the key.
    if (model_->isReadOnly()) {
        emit enterPressed();
        return;
    }
    if (model_->rowCount() == 0) return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // Enter moves right through the visible columns, in visual order.
    int column = current.isValid() ? nextVisibleColumn(current.column()) : firstVisibleColumn();
    int nextRow = row;
    // Past the last visible column, the cursor wraps to the next row's first column. On the last
    // row, the record is committed instead.
    if (column < 0) {
        column = firstVisibleColumn();
        if (row + 1 < model_->rowCount()) {
            nextRow = row + 1;
        } else {
            // The last cell of the last row: the row is finished.
            commitEdit();
            // CheckBrowseMode runs inside guarded; afterwards the rows may have changed.
            if (dataSet()) guarded([this] { dataSet()->CheckBrowseMode(); });
            // Once the dataset is empty the cursor stays; otherwise the row is clamped to the rows
            // left.
            if (dataSet() && dataSet()->RecordCount() == 0) return;
            nextRow = std::min(row, model_->rowCount() - 1);
        }
    }
    if (column < 0) return;
    setCurrentIndex(model_->index(nextRow, column));
}

void DataGrid::commitEdit() {
    flushEditorWrite();
    // The editor is the cell's index widget if one is set; otherwise it is the focused widget
    // inside the viewport.
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget *editor = indexWidget(currentIndex())) commitData(editor);
    else if (QWidget *focused = QApplication::focusWidget(); focused && viewport()->isAncestorOf(focused))
        commitData(focused);
}

void DataGrid::deleteCurrent() {
    ClientDataSet *ds = dataSet();
    if (!ds || !ds->Active() || ds->IsEmpty() || model_->isReadOnly()) return;
    // An inserted record with nothing typed is cancelled without asking.
    if (ds->state() == ClientDataSet::State::Insert && !ds->Modified()) {
        guarded([ds] { ds->Cancel(); });
        return;
    }
    // With confirmDelete_ on, anything but OK keeps the record; Cancel is the default button.
    if (confirmDelete_
        && showMessage(MsgKind::Confirmation, QString(), QStringLiteral("删除当前记录吗？"), MbOk | MbCancel, MbCancel) != MbOk)
        return;
    guarded([ds] { ds->Delete(); });
}

void DataGrid::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterKey();
        return;
    case Qt::Key_Delete:
        // Ctrl+Delete deletes the record, while a plain Delete goes to the view.
        if (event->modifiers() & Qt::ControlModifier) {
            deleteCurrent();
            return;
        }
        break;
    case Qt::Key_F2:
        // F2 opens the editor for changing what the cell holds: the caret at its end.
        QTableView::keyPressEvent(event);
        if (QWidget *editor = indexWidget(currentIndex())) {
            editor->setProperty(GridDelegate::editingProperty, true);
            if (auto *edit = qobject_cast<QLineEdit *>(editor)) edit->end(false);
        }
        return;
    case Qt::Key_Escape:
        // Escape cancels the record's edit or insert only when no cell editor is open; with one
        // open, the view handles Escape.
        if (dataSet() && state() != QAbstractItemView::EditingState
            && (dataSet()->state() == ClientDataSet::State::Edit || dataSet()->state() == ClientDataSet::State::Insert)) {
            guarded([this] { dataSet()->Cancel(); });
            return;
        }
        break;
    default: break;
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::holdsFocus(QWidget *widget) const { return widget && (widget == this || isAncestorOf(widget)); }

void DataGrid::onFocusChanged(QWidget *old, QWidget *now) {
    // A box of a field rule takes the focus for a while; the row stays.
    if (editorWrites_ > 0) return;
    // This acts only with cancelOnExit_ on, and only when focus moves from the grid or its
    // children to somewhere outside them.
    if (!cancelOnExit_ || !holdsFocus(old) || holdsFocus(now) || !dataSet()) return;
    // An inserted record left untouched is dropped; one with changes stays.
    if (dataSet()->state() == ClientDataSet::State::Insert && !dataSet()->Modified())
        guarded([this] { dataSet()->Cancel(); });
}

void DataGrid::fitColumns() {
    // Every column keeps room for a check box or a few characters; the rest
    // of the width is shared by the columns' proportions.
    // With content widths a column's least is what its texts need.
    const int least = std::max(header_->minimumSectionSize(), 24);
    const QVector<GridColumn> columns = model_->columns();
    QVector<int> leasts(columns.size(), least);
    int total = 0, needed = 0;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].visible) {
            // Weights under 1 count as 1, so a visible column always takes part of the share.
            total += std::max(columns[c].width, 1);
            leasts[c] = contentLeast(c, least);
            needed += leasts[c];
        }
    // With no visible columns there is nothing to fit.
    if (total == 0) return;
    const int available = std::max(viewport()->width(), 1);
    // When the least widths already exceed the viewport, nothing is shared and the columns
    // overflow.
    const int shared = std::max(available - needed, 0);
    int used = 0, last = -1;
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].visible) continue;
        // Take available 501 and two columns weighted 1 and 3, each with least 24. That gives
        // needed 48 and shared 453, so the widths are 24+113=137 and 24+339=363, and used is 500.
        const int width = leasts[c] + shared * std::max(columns[c].width, 1) / total;
        setColumnWidth(c, width);
        used += width;
        last = c;
    }
    // The pixels lost to integer division go to the last visible column: 1 in the example above.
    if (last >= 0 && used < available) setColumnWidth(last, columnWidth(last) + available - used);
}

void DataGrid::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    // A fitted grid refits whenever its width changes.
    if (fit_) fitColumns();
}

void DataGrid::updateGeometries() {
    QTableView::updateGeometries();
    // placingFooter_ keeps the margin change below from re-entering this placement.
    if (placingFooter_ || !footer_) return;
    placingFooter_ = true;
    // The footer's height is reserved as the bottom viewport margin, or zero while it is hidden.
    const int height = footer_->isVisibleTo(this) ? footer_->rowHeight() : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != height) setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    if (height > 0) {
        // The footer extends left under the indicator column, so that it lines up with the whole
        // grid.
        const int left = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
        const QRect area = viewport()->geometry();
        footer_->setGeometry(area.left() - left, area.bottom() + 1, area.width() + left, height);
    }
    placingFooter_ = false;
}

void DataGrid::paintEvent(QPaintEvent *event) {
    QTableView::paintEvent(event);
    // An editable grid frames its current cell, so that the clerk sees where
    // keys go: around an open editor too, whose text may be empty, and while
    // the focus is elsewhere.
    const QModelIndex current = currentIndex();
    if (model_->isReadOnly() || !current.isValid()) return;
    const QRect cell = visualRect(current);
    // A current cell scrolled out of view, or in a hidden column, gets no frame.
    if (cell.isEmpty()) return;
    QPainter painter(viewport());
    const QColor colour = palette().color(QPalette::Active, QPalette::Highlight);
    // Four bars cellFrame pixels thick run along the cell's inside edges. right() and bottom() are
    // inclusive, hence the +1.
    painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), cellFrame), colour);
    painter.fillRect(QRect(cell.left(), cell.bottom() + 1 - cellFrame, cell.width(), cellFrame), colour);
    painter.fillRect(QRect(cell.left(), cell.top(), cellFrame, cell.height()), colour);
    painter.fillRect(QRect(cell.right() + 1 - cellFrame, cell.top(), cellFrame, cell.height()), colour);
}
