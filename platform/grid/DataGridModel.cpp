/*
 * Presents a client dataset as a Qt table model and carries edits back into it. setDataSet wires
 * the dataset's reset, row-change, insert, remove and current-move signals to the model's own
 * begin/end notifications, and re-emits valuesChanged so footers are drawn again. applyColumns
 * maps each GridColumn to a dataset field index in fieldIndex_, which data, flags, setData, sum
 * and sortByColumn all read through fieldOf. A write goes setData, then writeValue, then
 * makeCurrent, which leaves any edit before it moves the current row; only then are Edit and the
 * field's setValue called. fieldColumns_ decides whether a content reset rebuilds the columns from
 * the dataset's fields.
 */
#include "DataGridModel.h"

#include "ClientDataSet.h"
#include "GridErrors.h"

#include <QBrush>
#include <stdexcept>

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The whole switch runs inside one model reset, so views see the old dataset go and the new one
// come at once; the old connections are cut first, so a detached dataset no longer drives this
// model.
void DataGridModel::setDataSet(ClientDataSet *dataset) {
    beginResetModel();
    for (auto &c : connections_) disconnect(c);
    dataset_ = dataset;
    if (dataset_) {
        // A content reset can change the dataset's fields, so columns taken from fields are
        // rebuilt; columns set in code are applied again so their field indexes are looked up
        // afresh.
        connections_[0] = connect(dataset_, &ClientDataSet::contentReset, this, [this] {
            beginResetModel();
            applyColumns(fieldColumns_ ? columnsOfFields(*dataset_) : columns_);
            endResetModel();
            emit valuesChanged();
        });
        connections_[1] = connect(dataset_, &ClientDataSet::rowChanged, this, [this](int row) {
            // Rows outside the model are ignored: with 3 rows, rowChanged(3) or rowChanged(-1)
            // emits nothing.
            if (row < 0 || row >= rowCount()) return;
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
            emit valuesChanged();
        });
        connections_[2] = connect(dataset_, &ClientDataSet::rowAboutToBeInserted, this, [this](int row) {
            // adjusting_ stays true from the about-to signal to the done signal, so the view can
            // tell that its current index moves because of the insert and must not move the
            // dataset in return.
            adjusting_ = true;
            beginInsertRows({}, row, row);
        });
        connections_[3] = connect(dataset_, &ClientDataSet::rowInserted, this, [this] {
            endInsertRows();
            adjusting_ = false;
            emit valuesChanged();
        });
        connections_[5] = connect(dataset_, &ClientDataSet::rowAboutToBeRemoved, this, [this](int row) {
            adjusting_ = true;
            beginRemoveRows({}, row, row);
        });
        connections_[6] = connect(dataset_, &ClientDataSet::rowRemoved, this, [this] {
            endRemoveRows();
            adjusting_ = false;
            emit valuesChanged();
        });
        connections_[4] = connect(dataset_, &ClientDataSet::currentMoved, this,
                                  [this](int row) { emit currentRowMoved(row); });
    }
    // Columns are mapped after the new dataset is stored, so fieldIndex_ refers to its fields;
    // with no dataset every column maps to -1 and shows nothing.
    applyColumns(fieldColumns_ && dataset_ ? columnsOfFields(*dataset_) : columns_);
    endResetModel();
    emit valuesChanged();
}

QVector<GridColumn> DataGridModel::columnsOfFields(const ClientDataSet &dataset) {
    QVector<GridColumn> columns;
    for (const FieldDef &f : dataset.fields()) {
        GridColumn c;
        c.field = f.name;
        c.title = f.name;
        // Only Integer and Decimal fields get right alignment; every other field keeps
        // GridColumn's own alignment.
        if (f.type == FieldType::Integer || f.type == FieldType::Decimal)
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        columns.push_back(c);
    }
    return columns;
}

void DataGridModel::setColumns(const QVector<GridColumn> &columns) {
    // From here on a content reset keeps these columns instead of rebuilding them from the fields.
    fieldColumns_ = false;
    applyColumns(columns);
}

void DataGridModel::useFieldColumns() {
    fieldColumns_ = true;
    applyColumns(dataset_ ? columnsOfFields(*dataset_) : QVector<GridColumn>());
}

void DataGridModel::applyColumns(const QVector<GridColumn> &columns) {
    // A change in the number of columns needs a model reset; with the same count only the headers
    // and the cells are announced as changed, and the view keeps its current index.
    const bool reshape = columns.size() != columns_.size();
    if (reshape) beginResetModel();
    columns_ = columns;
    fieldIndex_.clear();
    // Field names are trimmed before the lookup, so " Qty " finds the field Qty; a field the
    // dataset lacks maps to -1.
    for (const GridColumn &c : columns_) fieldIndex_.push_back(dataset_ ? dataset_->fieldIndex(c.field.trimmed()) : -1);
    if (reshape) endResetModel();
    else if (!columns_.isEmpty()) {
        emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
        // With no rows, index(rowCount() - 1, …) would be invalid, so only the headers are
        // announced.
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

int DataGridModel::columnOf(const QString &field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.trimmed().compare(field.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int DataGridModel::fieldOf(int column) const { return column >= 0 && column < fieldIndex_.size() ? fieldIndex_[column] : -1; }

int DataGridModel::rowCount(const QModelIndex &parent) const {
    // A missing or inactive dataset counts as no rows; RecordCount is only asked of an active one.
    if (parent.isValid() || !dataset_ || !dataset_->Active()) return 0;
    return dataset_->RecordCount();
}

int DataGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QString DataGridModel::lookupText(const GridColumn &column, const QVariant &key) const {
    ClientDataSet *list = column.lookupList;
    // Finds the name for a key by scanning every row of the list; both sides are turned to text
    // first, so a key held as the integer 5 matches a list key "5". Empty when the list is missing
    // or inactive, the key is null, either field is missing, or no row matches.
    if (!list || !list->Active() || isNullValue(key)) return QString();
    const int k = list->fieldIndex(column.lookupKey), n = list->fieldIndex(column.lookupName);
    if (k < 0 || n < 0) return QString();
    for (int r = 0; r < list->RecordCount(); ++r)
        if (sameValue(toFieldType(list->valueAt(r, k), FieldType::Text), toFieldType(key, FieldType::Text)))
            return list->textAt(r, n);
    return QString();
}

QString DataGridModel::cellText(int row, int column) const {
    const int f = fieldOf(column);
    if (f < 0) return QString();
    const GridColumn &c = columns_[column];
    const QVariant v = dataset_->valueAt(row, f);
    if (c.lookupList) return lookupText(c, v);
    const FieldType type = dataset_->fields()[f].type;
    // A decimal column with fixed places is formatted to that many places; null values, and
    // columns without places, use the dataset's own text.
    if (type == FieldType::Decimal && c.places >= 0 && !isNullValue(v)) return v.value<Decimal>().toString(c.places);
    return dataset_->textAt(row, f);
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !dataset_) return {};
    const int f = fieldOf(index.column());
    const GridColumn &c = columns_[index.column()];
    // Flag fields without a lookup list are drawn as check boxes: no display text, only a check
    // state.
    const bool flag = f >= 0 && dataset_->fields()[f].type == FieldType::Flag && !c.lookupList;
    switch (role) {
    case Qt::DisplayRole: return flag ? QVariant() : QVariant(cellText(index.row(), index.column()));
    case Qt::EditRole:
        if (f < 0) return {};
        // A lookup column edits the stored key, not the name it shows; every other column edits
        // the dataset's text of the field.
        if (c.lookupList) return dataset_->valueAt(index.row(), f);
        return dataset_->textAt(index.row(), f);
    case Qt::CheckStateRole: {
        if (!flag) return {};
        const QVariant v = dataset_->valueAt(index.row(), f);
        // A null flag is shown partly checked, so an empty value differs from false.
        if (isNullValue(v)) return Qt::PartiallyChecked;
        return toFieldType(v, FieldType::Flag).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole: {
        // Figures stand right-aligned in every grid, whatever the column asks.
        const bool figure = f >= 0 && !c.lookupList
            && (dataset_->fields()[f].type == FieldType::Decimal || dataset_->fields()[f].type == FieldType::Integer);
        if (!figure) return QVariant::fromValue(c.alignment);
        // Only the vertical part of the column's alignment is kept, centred when it has none: a
        // column asking AlignLeft gets AlignRight | AlignVCenter.
        Qt::Alignment vertical = c.alignment & Qt::AlignVertical_Mask;
        if (!vertical) vertical = Qt::AlignVCenter;
        return QVariant::fromValue(Qt::AlignRight | vertical);
    }
    case Qt::ForegroundRole: {
        if (!rowColour_) return {};
        const QColor colour = rowColour_(index.row());
        // An invalid colour from the window's callback leaves the view's default text colour.
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default: return {};
    }
}

bool DataGridModel::makeCurrent(int &row) {
    if (!dataset_ || !dataset_->Active()) return false;
    const int current = dataset_->RecNo() - 1;
    // Already on the row: nothing is posted or dropped.
    if (row == current) return true;
    // Whether leaving will drop an untouched inserted row is read before CheckBrowseMode, since
    // the insert state is gone afterwards.
    const bool dropping = dataset_->state() == ClientDataSet::State::Insert && !dataset_->Modified();
    if (!guarded([&] { dataset_->CheckBrowseMode(); })) return false;
    // A dropped row above the target moves the target up by one: with the inserted row at 2 and
    // the target 5, the target becomes 4.
    if (dropping && current < row) --row;
    if (row < 0 || row >= dataset_->RecordCount()) return false;
    // RecNo counts from 1, model rows from 0.
    return guarded([&] { dataset_->setRecNo(row + 1); });
}

bool DataGridModel::writeValue(int row, int column, const QVariant &value) {
    const int f = fieldOf(column);
    if (f < 0 || !makeCurrent(row)) return false;
    return guarded([&] {
        // The row was made current above, so Edit opens the row that is written; the whole write
        // runs under guarded, whose result is returned.
        dataset_->Edit();
        try {
            // The message is rethrown with the column caption in front, joined by a full-width
            // colon: caption "Qty" and message "bad number" give "Qty：bad number".
            dataset_->Fields(f).setValue(value);
        } catch (const std::invalid_argument &e) {
            // What is typed is no value of the field: the clerk is told which field.
            throw std::invalid_argument((columns_[column].caption() + QStringLiteral("：") + QString::fromUtf8(e.what()))
                                            .toStdString());
        }
    });
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // Only editable or checkable cells take a write.
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    // Any check state but Checked, partly checked included, writes 0.
    if (role == Qt::CheckStateRole) return writeValue(index.row(), index.column(), value.toInt() == Qt::Checked ? 1 : 0);
    if (role != Qt::EditRole) return false;
    // A commit that changes nothing leaves the row as it was.
    const bool blank = value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
    const QString before = isNullValue(data(index, Qt::EditRole)) ? QString() : data(index, Qt::EditRole).toString();
    if ((blank ? QString() : value.toString()) == before) return true;
    const QVariant v = blank ? QVariant() : value;
    return writeValue(index.row(), index.column(), v);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = fieldOf(index.column());
    // A read-only grid or column, or a column with no field, gives a cell that can only be
    // selected.
    if (readOnly_ || columns_[index.column()].readOnly || field < 0) return f;
    if (dataset_->fields()[field].type == FieldType::Flag && !columns_[index.column()].lookupList)
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) {
        // Row headers get empty text, so no row numbers are drawn.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole) return QString();
        return {};
    }
    const GridColumn &c = columns_[section];
    if (role == Qt::DisplayRole) return c.caption();
    if (role == GroupRole) return c.group();
    // The first click on a title orders ascending.
    if (role == Qt::InitialSortOrderRole) return int(Qt::AscendingOrder);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.titleAlignment);
    return {};
}

Decimal DataGridModel::sum(int column) const {
    Decimal total;
    const int f = fieldOf(column);
    if (f < 0) return total;
    // Null values and values that are no number are skipped; with an inactive dataset rowCount is
    // 0 and the sum stays at its default.
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant v = dataset_->valueAt(r, f);
        if (isNullValue(v)) continue;
        try {
            total += toFieldType(v, FieldType::Decimal).value<Decimal>();
        } catch (const std::invalid_argument &) {
            // a value that is no number adds nothing to the sum
        }
    }
    return total;
}

QString DataGridModel::footerText(int column) const {
    const GridColumn &c = columns_.at(column);
    switch (c.footer) {
    case GridColumn::Footer::None: return QString();
    case GridColumn::Footer::Text: return c.footerText;
    case GridColumn::Footer::Sum: return c.places >= 0 ? sum(column).toString(c.places) : sum(column).toString();
    }
    return QString();
}

bool DataGridModel::sortByColumn(int column, bool ascending) {
    const int f = fieldOf(column);
    if (f < 0 || !dataset_) return false;
    // The dataset is ordered by the field's name, not by the column's title.
    return guarded([&] { dataset_->SortBy(dataset_->fields()[f].name, ascending); }, false);
}
