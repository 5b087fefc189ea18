/*
 * Binds a QTableWidget to a ClientDataSet through a fixed column list. The constructor sets up
 * headers, widths and edit triggers and routes every cellChanged signal to the private handler.
 * refresh rebuilds every item from the dataset under the filling_ guard, so the signals the
 * rebuild itself raises are ignored. A user's edit goes through cellChanged, which moves the
 * dataset to that record, edits and posts or cancels, then refreshes, so the table always ends up
 * showing what the dataset holds. Table row r is dataset record r + 1, because setRecNo counts
 * from one.
 */
#include "DataSetTable.h"

#include "ClientDataSet.h"
#include "Messages.h"

#include <QHeaderView>
#include <QTableWidget>

// The table is the QObject parent, so this helper is destroyed together with the table it drives.
DataSetTable::DataSetTable(QTableWidget *table, ClientDataSet &dataset, const QVector<Column> &columns)
    : QObject(table), table_(table), dataset_(dataset), columns_(columns) {
    table_->setColumnCount(int(columns_.size()));
    for (int c = 0; c < columns_.size(); ++c) {
        table_->setHorizontalHeaderItem(c, new QTableWidgetItem(columns_[c].title));
        table_->setColumnWidth(c, columns_[c].width);
    }
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click belongs to the window; typing or F2 edits a cell.
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                            | QAbstractItemView::SelectedClicked);
    connect(table_, &QTableWidget::cellChanged, this, [this](int row, int column) { cellChanged(row, column); });
}

void DataSetTable::refresh() {
    // setItem raises cellChanged for every item placed; without this flag, each cell of the
    // rebuild would be posted back to the dataset.
    filling_ = true;
    table_->setRowCount(dataset_.RecordCount());
    for (int r = 0; r < dataset_.RecordCount(); ++r)
        for (int c = 0; c < columns_.size(); ++c) {
            const QVariant value = dataset_.valueAt(r, dataset_.fieldIndex(columns_[c].field));
            auto *item = new QTableWidgetItem;
            if (columns_[c].flag) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setText(value.toString());
            }
            table_->setItem(r, c, item);
        }
    filling_ = false;
}

int DataSetTable::currentRow() const {
    const int row = table_->currentRow();
    // Rows the table has beyond the dataset's records give -1; for example, with 3 records, table
    // row 3 gives -1, as does no current row (-1).
    return row >= 0 && row < dataset_.RecordCount() ? row : -1;
}

void DataSetTable::cellChanged(int row, int column) {
    // Signals raised during refresh, and rows past the dataset's end, change nothing.
    if (filling_ || row >= dataset_.RecordCount()) return;
    const Column &c = columns_[column];
    const QTableWidgetItem *item = table_->item(row, column);
    // Flag columns post the check state as a bool; blank or whitespace-only text posts a null
    // QVariant, and any other text is posted trimmed.
    const QVariant value = c.flag ? QVariant(item->checkState() == Qt::Checked)
                         : item->text().trimmed().isEmpty() ? QVariant()
                                                            : QVariant(item->text().trimmed());
    // The dataset counts records from one: table row 0 is record 1.
    dataset_.setRecNo(row + 1);
    dataset_.Edit();
    try {
        dataset_.FieldByName(c.field).setValue(value);
        dataset_.Post();
    } catch (const std::invalid_argument &) {
        dataset_.Cancel();
        showMessage(MsgKind::Warning, QStringLiteral("提示"), QStringLiteral("输入的值不合适：") + item->text());
    }
    // Refreshing after both paths makes a refused cell show the stored value again, and an
    // accepted one show it as the dataset now holds it.
    refresh();
}
