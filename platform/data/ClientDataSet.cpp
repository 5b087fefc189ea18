/*
 * Implements an in-memory table with a cursor. Rows live in rows_, and edits of the current row go
 * to buffer_ until Post copies them back. Each row's first change takes a number from seq_, so
 * Delta can give inserts, modifications and deletions in the order they happened. Field is a
 * handle made of a dataset pointer and a column index, and its reads go through currentValue, so
 * during Edit or Insert they see the buffer. Navigation and most edits first post a pending edit
 * through requireBrowse, and changes to rows or the cursor emit signals for views. ChangeGroup
 * snapshots the whole state and restores it unless keep() was called.
 */
#include "ClientDataSet.h"

#include <utility>

#include <QMetaMethod>

#include <algorithm>
#include <stdexcept>

namespace {
// currentValue returns this by reference when there is no current row, so it has to outlive every
// caller's reference.
const QVariant kNull;

[[noreturn]] void fail(const char *what) { throw std::logic_error(what); }
}

// Field

const QString &Field::FieldName() const { return ds_->fields_.at(index_).name; }

FieldType Field::DataType() const { return ds_->fields_.at(index_).type; }

QVariant Field::Value() const { return ds_->currentValue(index_); }

bool Field::IsNull() const { return isNullValue(Value()); }

QString Field::AsString() const { return valueText(Value(), DataType()); }

qlonglong Field::AsInteger() const {
    // A value that toFieldType cannot turn into an integer reads as 0 instead of throwing.
    try {
        return toFieldType(Value(), FieldType::Integer).toLongLong();
    } catch (const std::invalid_argument &) {
        return 0;
    }
}

Decimal Field::AsDecimal() const {
    try {
        return toFieldType(Value(), FieldType::Decimal).value<Decimal>();
    } catch (const std::invalid_argument &) {
        return Decimal();
    }
}

// Goes through AsDecimal, so a value that cannot convert gives 0.0 rather than throwing.
double Field::AsFloat() const { return AsDecimal().toDouble(); }

// Unlike AsInteger and AsDecimal, this does not catch the std::invalid_argument from a failed
// conversion, so it reaches the caller.
bool Field::AsBoolean() const { return toFieldType(Value(), FieldType::Flag).toBool(); }

QDateTime Field::AsDateTime() const { return toFieldType(Value(), FieldType::DateTime).toDateTime(); }

// A text is kept as given or refused: a NUL character, which PostgreSQL's
// texts cannot hold, is refused on both engines alike.
void Field::setValue(const QVariant &v) {
    // The value is converted to the field's type first, so the NUL check and the stored value both
    // see the converted form. A value that cannot convert throws before anything in the dataset
    // changes.
    const QVariant value = toFieldType(v, DataType());
    if (DataType() == FieldType::Text && value.toString().contains(QChar(0)))
        throw std::invalid_argument(QStringLiteral("字段 %1 含有空字符，不能保存！").arg(FieldName()).toStdString());
    ds_->setCurrentValue(index_, value);
}

// ClientDataSet

ClientDataSet::ClientDataSet(QObject *parent) : QObject(parent) {}

void ClientDataSet::requireActive() const {
    if (state_ == State::Inactive) fail("dataset not open");
}

void ClientDataSet::requireBrowse() {
    requireActive();
    // A pending edit or insert is posted here, so navigation calls can throw whatever BeforePost
    // throws.
    if (state_ == State::Edit || state_ == State::Insert) Post();
}

// Linear, case-insensitive search. When two field names differ only by case, the first one wins.
// Returns -1 when the name is absent.
int ClientDataSet::fieldIndex(const QString &name) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field ClientDataSet::FieldByName(const QString &name) {
    const int i = fieldIndex(name);
    if (i < 0) throw std::invalid_argument(("field not found: " + name).toStdString());
    return Field(this, i);
}

Field ClientDataSet::FindField(const QString &name, bool *found) {
    const int i = fieldIndex(name);
    *found = i >= 0;
    // When the name is absent, *found is false and the Field still points at column 0, so the
    // caller has to check found before using it.
    return Field(this, std::max(i, 0));
}

const QVariant &ClientDataSet::currentValue(int field) const {
    // During Edit or Insert every read comes from the buffer, because the buffer is what the row
    // becomes on Post.
    if (state_ == State::Edit || state_ == State::Insert) return buffer_.at(field);
    if (current_ < 0) return kNull;
    return rows_[size_t(current_)].values.at(field);
}

QVariant ClientDataSet::valueAt(int row, int field) const {
    // Rows other than the one in edit give their stored values. rows_.at throws std::out_of_range
    // for a row outside the dataset.
    if ((state_ == State::Edit || state_ == State::Insert) && row == current_) return buffer_.at(field);
    return rows_.at(size_t(row)).values.at(field);
}

QString ClientDataSet::textAt(int row, int field) const { return valueText(valueAt(row, field), fields_.at(field).type); }

void ClientDataSet::setCurrentValue(int field, const QVariant &v) {
    if (state_ != State::Edit && state_ != State::Insert) fail("dataset not in edit or insert mode");
    // The old value and the old modified flag are kept so that a refusing handler can be undone
    // exactly.
    const QVariant before = std::exchange(buffer_[field], v);
    const bool wasModified = std::exchange(modified_, true);
    // Views hear of the new value before the handler runs. If the handler refuses, a second
    // rowChanged shows the old value again.
    emit rowChanged(current_);
    const auto h = fieldChange_.find(field);
    if (h == fieldChange_.end()) return;
    try {
        // A field has at most one handler. It gets a Field on the same column and may read or set
        // other fields of the row.
        h->second(Field(this, field));
    } catch (...) {
        // The field's rule refused the value: the field keeps what it held.
        buffer_[field] = before;
        modified_ = wasModified;
        emit rowChanged(current_);
        throw;
    }
}

void ClientDataSet::setOnFieldChange(const QString &field, std::function<void(Field)> handler) {
    const int i = fieldIndex(field);
    if (i < 0) throw std::invalid_argument(("field not found: " + field).toStdString());
    // A second handler for the same field replaces the first. A full load clears every handler,
    // while append keeps them.
    fieldChange_[i] = std::move(handler);
}

DataPacket ClientDataSet::Data() const {
    DataPacket p;
    p.fields = fields_;
    p.rows.reserve(qsizetype(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        // The unposted row of an insert is left out. A row in Edit is given with its stored
        // values, not the buffer. Every row is marked Unmodified, so the packet carries no log.
        if (state_ == State::Insert && int(i) == current_) continue;
        p.rows.push_back(PacketRow{rows_[i].values, RowStatus::Unmodified, {}});
    }
    return p;
}

DataPacket ClientDataSet::takeData() {
    DataPacket p;
    // fields_ is cleared explicitly because Close keeps the fields, and after takeData the dataset
    // should hold none.
    p.fields = std::move(fields_);
    fields_.clear();
    p.rows.reserve(qsizetype(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (state_ == State::Insert && int(i) == current_) continue;
        p.rows.push_back(PacketRow{std::move(rows_[i].values), RowStatus::Unmodified, {}});
    }
    // Close runs after the values were moved out. It drops the emptied rows, closes the dataset
    // and emits contentReset.
    Close();
    return p;
}

void ClientDataSet::setData(const DataPacket &packet) {
    // Replaces the fields, rows, change log and field handlers. The rows go in with no per-row
    // signals, and endLoad then resets the views once.
    beginLoad(packet.fields, packet.rows.size());
    for (const PacketRow &r : packet.rows) rows_.push_back(Row{r.values, {}, RowStatus::Unmodified, 0});
    endLoad();
}

void ClientDataSet::setData(DataPacket &&packet) {
    beginLoad(packet.fields, packet.rows.size());
    for (PacketRow &r : packet.rows) rows_.push_back(Row{std::move(r.values), {}, RowStatus::Unmodified, 0});
    endLoad();
}

// Only the content, the log and the handlers are replaced here; state and cursor are left for
// endLoad.
void ClientDataSet::beginLoad(const QVector<FieldDef> &fields, qsizetype rows) {
    fields_ = fields;
    rows_.clear();
    deleted_.clear();
    fieldChange_.clear();
    rows_.reserve(size_t(rows));
}

void ClientDataSet::endLoad() {
    // The state becomes Browse before First runs, so the requireBrowse inside First finds no
    // pending edit left from before the load.
    state_ = State::Browse;
    current_ = -1;
    emit contentReset();
    First();
}

void ClientDataSet::AppendData(const DataPacket &packet) { append(packet); }

void ClientDataSet::AppendData(DataPacket &&packet) { append(std::move(packet)); }

template <class Packet> void ClientDataSet::append(Packet &&packet) {
    // An inactive or fieldless dataset takes the packet by a full load. The field-change handlers,
    // which that load clears, are put back afterwards.
    if (state_ == State::Inactive || fields_.isEmpty()) {
        const auto handlers = std::move(fieldChange_);
        setData(std::forward<Packet>(packet));
        fieldChange_ = handlers;
        return;
    }
    // Only the number of fields is checked, not their names or types.
    if (packet.fields.size() != fields_.size()) throw std::invalid_argument("packet fields do not match the dataset");
    // A pending edit is posted before any row is added.
    requireBrowse();
    const bool wasEmpty = rows_.empty();
    // Rows go in one by one only for a view that follows them.
    static const QMetaMethod inserted = QMetaMethod::fromSignal(&ClientDataSet::rowInserted);
    static const QMetaMethod aboutToInsert = QMetaMethod::fromSignal(&ClientDataSet::rowAboutToBeInserted);
    // With no view connected to either insert signal, rows go in without per-row signals. A view
    // connected only to contentReset hears nothing of an append.
    const bool followed = isSignalConnected(inserted) || isSignalConnected(aboutToInsert);
    for (auto &r : packet.rows) {
        if (followed) emit rowAboutToBeInserted(int(rows_.size()));
        // A const packet's values are copied; a movable packet's values are moved.
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(r)>>)
            rows_.push_back(Row{r.values, {}, RowStatus::Unmodified, 0});
        else
            rows_.push_back(Row{std::move(r.values), {}, RowStatus::Unmodified, 0});
        if (followed) emit rowInserted(int(rows_.size()) - 1);
    }
    // The current row stays where it was, except that a dataset that was empty moves to its first
    // new row.
    if (wasEmpty && !rows_.empty()) First();
}

void ClientDataSet::CreateDataSet(const QVector<FieldDef> &fields) {
    DataPacket p;
    p.fields = fields;
    // An empty packet: the dataset opens with no rows, and Eof and Bof are both true.
    setData(p);
}

// The fields and the field-change handlers stay. Only the rows, the log and the buffer go.
void ClientDataSet::Close() {
    rows_.clear();
    deleted_.clear();
    buffer_.clear();
    state_ = State::Inactive;
    current_ = -1;
    eof_ = bof_ = true;
    emit contentReset();
}

// Rows are discarded without being logged as deletions, and any pending edit is dropped, not
// posted.
void ClientDataSet::EmptyDataSet() {
    requireActive();
    state_ = State::Browse;
    rows_.clear();
    deleted_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit contentReset();
}

void ClientDataSet::moveTo(int row) {
    // Targets are clamped into range. For example, row 7 on 5 rows lands on row 4, and any target
    // on an empty dataset gives -1.
    current_ = rows_.empty() ? -1 : std::clamp(row, 0, int(rows_.size()) - 1);
    emit currentMoved(current_);
    // AfterScroll runs on every call, even when clamping left the cursor on the same row.
    if (AfterScroll) AfterScroll(*this);
}

void ClientDataSet::First() {
    requireBrowse();
    eof_ = rows_.empty();
    bof_ = true;
    moveTo(0);
}

void ClientDataSet::Last() {
    requireBrowse();
    // Unlike First, Last sets Eof even on a dataset that has rows.
    eof_ = true;
    bof_ = rows_.empty();
    moveTo(int(rows_.size()) - 1);
}

void ClientDataSet::Next() {
    requireBrowse();
    // At the last row, Next only sets Eof and stays put, so a loop of "read, then Next while not
    // Eof" reads the last row once.
    if (current_ + 1 < int(rows_.size())) {
        bof_ = eof_ = false;
        moveTo(current_ + 1);
    } else {
        eof_ = true;
    }
}

void ClientDataSet::Prior() {
    requireBrowse();
    // At the first row, or with no row, Prior only sets Bof and stays put.
    if (current_ > 0) {
        bof_ = eof_ = false;
        moveTo(current_ - 1);
    } else {
        bof_ = true;
    }
}

void ClientDataSet::setRecNo(int recNo) {
    requireBrowse();
    // On a dataset with rows, both flags clear whatever row is chosen; the 1-based recNo is
    // clamped by moveTo.
    bof_ = eof_ = rows_.empty();
    moveTo(recNo - 1);
}

bool ClientDataSet::Locate(const QString &field, const QVariant &value) {
    requireBrowse();
    const int f = fieldIndex(field);
    if (f < 0) throw std::invalid_argument(("field not found: " + field).toStdString());
    QVariant want;
    try {
        // The sought value is converted to the field's type first. A value that cannot convert
        // matches nothing instead of throwing.
        want = toFieldType(value, fields_[f].type);
    } catch (const std::invalid_argument &) {
        return false;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Stored values are searched here; requireBrowse has already posted any edit into rows_.
        const QVariant &v = rows_[i].values[f];
        // Non-null texts compare without regard to case, so "abc" finds "ABC". Nulls and all other
        // types compare through sameValue.
        const bool hit = fields_[f].type == FieldType::Text && !isNullValue(v) && !isNullValue(want)
            ? v.toString().compare(want.toString(), Qt::CaseInsensitive) == 0
            : sameValue(v, want);
        if (hit) {
            bof_ = eof_ = false;
            moveTo(int(i));
            return true;
        }
    }
    return false;
}

void ClientDataSet::Edit() {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert) return;
    // With no current row, Edit starts an append instead.
    if (current_ < 0) {
        Append();
        return;
    }
    // The edit works on a copy, so Cancel only has to leave the Edit state.
    buffer_ = rows_[size_t(current_)].values;
    state_ = State::Edit;
    modified_ = false;
}

void ClientDataSet::beginInsert(int at) {
    requireBrowse();
    emit rowAboutToBeInserted(at);
    // The new row enters rows_ at once, with null values and Inserted status. Views and
    // RecordCount see it before Post, and Cancel removes it.
    rows_.insert(rows_.begin() + at, Row{QVector<QVariant>(fields_.size()), {}, RowStatus::Inserted, 0});
    current_ = at;
    buffer_ = QVector<QVariant>(fields_.size());
    state_ = State::Insert;
    bof_ = eof_ = false;
    emit rowInserted(at);
    emit currentMoved(at);
    // OnNewRecord may set defaults through fields. modified_ is cleared after it, so those
    // defaults alone make CheckBrowseMode cancel.
    if (OnNewRecord) OnNewRecord(*this);
    modified_ = false;
    if (AfterInsert) AfterInsert(*this);
}

void ClientDataSet::Append() { beginInsert(int(rows_.size())); }

// Inserts before the current row, or at row 0 when there is none.
void ClientDataSet::Insert() { beginInsert(std::max(current_, 0)); }

void ClientDataSet::Post() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    // If BeforePost throws, the row stays in edit with its buffer intact.
    if (BeforePost) BeforePost(*this);
    Row &row = rows_[size_t(current_)];
    if (state_ == State::Insert) {
        // A row that is still Inserted keeps that status when it is edited later: the log gives it
        // as one insert with its latest values.
        row.status = RowStatus::Inserted;
        row.seq = ++seq_;
    } else if (row.status == RowStatus::Unmodified) {
        bool differs = false;
        // Compares field by field and stops at the first difference. An edit that changed nothing
        // leaves the row Unmodified and out of the log.
        for (int i = 0; i < fields_.size() && !differs; ++i) differs = !sameValue(row.values[i], buffer_[i]);
        if (differs) {
            // The loaded values are kept so that Delta can give the old row and CancelUpdates can
            // restore it.
            row.original = row.values;
            row.status = RowStatus::ModifiedNew;
            row.seq = ++seq_;
        }
    } else if (row.status == RowStatus::ModifiedNew) {
        // An edit back to the values it was loaded with is no change.
        bool differs = false;
        // Compared against the loaded values, not the values before this edit.
        for (int i = 0; i < fields_.size() && !differs; ++i) differs = !sameValue(row.original[i], buffer_[i]);
        if (!differs) {
            row.original.clear();
            row.status = RowStatus::Unmodified;
            row.seq = 0;
        }
    }
    // The buffer becomes the row only after the log is updated, because the comparisons above read
    // the row's old values.
    row.values = buffer_;
    state_ = State::Browse;
    emit rowChanged(current_);
    if (AfterPost) AfterPost(*this);
}

void ClientDataSet::Cancel() {
    if (state_ == State::Insert) {
        emit rowAboutToBeRemoved(current_);
        rows_.erase(rows_.begin() + current_);
        emit rowRemoved(current_);
        state_ = State::Browse;
        eof_ = rows_.empty();
        // The row that followed the removed one becomes current, or the new last row. Removing row
        // 4 of 5 leaves row 3 current.
        moveTo(std::min(current_, int(rows_.size()) - 1));
    } else if (state_ == State::Edit) {
        // rows_ was never touched during the edit, so dropping the state discards the buffer.
        state_ = State::Browse;
        emit rowChanged(current_);
    } else {
        return;
    }
    if (AfterCancel) AfterCancel(*this);
}

void ClientDataSet::Delete() {
    requireActive();
    // Deleting an unposted insert only cancels it: nothing is logged and AfterDelete does not run.
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    // An edit in progress is discarded, not posted, before the row is deleted.
    state_ = State::Browse;
    if (current_ < 0) fail("cannot delete from an empty dataset");
    Row &row = rows_[size_t(current_)];
    // A row inserted since the load leaves no trace in the log. A modified row is logged with the
    // values it was loaded with.
    if (row.status != RowStatus::Inserted)
        deleted_.push_back(DeletedRow{row.status == RowStatus::ModifiedNew ? row.original : row.values, current_, ++seq_});
    emit rowAboutToBeRemoved(current_);
    rows_.erase(rows_.begin() + current_);
    emit rowRemoved(current_);
    eof_ = rows_.empty();
    // AfterDelete runs before the cursor moves to the neighbouring row.
    if (AfterDelete) AfterDelete(*this);
    moveTo(std::min(current_, int(rows_.size()) - 1));
}

int ClientDataSet::ChangeCount() const {
    // Each deleted row and each row with a sequence number counts once. A modified row counts once
    // even though Delta gives it two packet rows.
    int n = int(deleted_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].seq != 0) ++n;
    return n;
}

// Entries are ordered by the number of each row's first change, so reading the packet in order
// repeats the changes as they happened.
DataPacket ClientDataSet::Delta() const {
    struct Entry {
        quint64 seq;
        const Row *row;
        const DeletedRow *deleted;
    };
    std::vector<Entry> entries;
    for (const Row &r : rows_)
        if (r.seq != 0) entries.push_back({r.seq, &r, nullptr});
    for (const DeletedRow &d : deleted_) entries.push_back({d.seq, nullptr, &d});
    // With no changes, the packet has no fields either.
    if (entries.empty()) return DataPacket();
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.seq < b.seq; });

    DataPacket p;
    p.fields = fields_;
    for (const Entry &e : entries) {
        if (e.deleted) {
            p.rows.push_back(PacketRow{e.deleted->values, RowStatus::Deleted, {}});
        } else if (e.row->status == RowStatus::Inserted) {
            p.rows.push_back(PacketRow{e.row->values, RowStatus::Inserted, {}});
        } else {
            // A modification becomes two packet rows: ModifiedOld with every loaded value, then
            // ModifiedNew with only the changed fields set. The changed bits mark those fields,
            // and the other values stay null.
            PacketRow newer{QVector<QVariant>(fields_.size()), RowStatus::ModifiedNew, QBitArray(fields_.size())};
            for (int i = 0; i < fields_.size(); ++i)
                if (!sameValue(e.row->original[i], e.row->values[i])) {
                    newer.values[i] = e.row->values[i];
                    newer.changed.setBit(i);
                }
            p.rows.push_back(PacketRow{e.row->original, RowStatus::ModifiedOld, {}});
            p.rows.push_back(newer);
        }
    }
    return p;
}

// Accepts every change: rows become Unmodified and deletions are forgotten. A pending edit is
// posted first, only to be merged with the rest.
void ClientDataSet::MergeChangeLog() {
    requireBrowse();
    for (Row &r : rows_) {
        r.status = RowStatus::Unmodified;
        r.original.clear();
        r.seq = 0;
    }
    deleted_.clear();
}

void ClientDataSet::CancelUpdates() {
    requireActive();
    if (state_ == State::Edit || state_ == State::Insert) Cancel();
    // Rows inserted since the load are removed first. Then modified rows take back their loaded
    // values.
    std::erase_if(rows_, [](const Row &r) { return r.status == RowStatus::Inserted; });
    for (Row &r : rows_)
        if (r.status == RowStatus::ModifiedNew) {
            r.values = r.original;
            r.original.clear();
            r.status = RowStatus::Unmodified;
            r.seq = 0;
        }
    // Deleted rows go back from the latest deletion to the earliest, each at its old position. For
    // example, with rows A B C D, B removed at 1 and then D at 2: D returns at 2 (A C D), then B
    // at 1 (A B C D).
    std::sort(deleted_.begin(), deleted_.end(), [](const DeletedRow &a, const DeletedRow &b) { return a.seq > b.seq; });
    for (const DeletedRow &d : deleted_) {
        // The clamp keeps positions inside a list that removing inserted rows may have shortened.
        const int at = std::clamp(d.position, 0, int(rows_.size()));
        rows_.insert(rows_.begin() + at, Row{d.values, {}, RowStatus::Unmodified, 0});
    }
    deleted_.clear();
    emit contentReset();
    bof_ = eof_ = rows_.empty();
    // The old index is clamped into the restored rows.
    moveTo(current_);
}

void ClientDataSet::CheckBrowseMode() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    // Only a field set after OnNewRecord or Edit counts as a modification.
    if (modified_) Post();
    else Cancel();
}

RowStatus ClientDataSet::UpdateStatus() const {
    // A row being inserted reports Inserted even before its first Post.
    if (current_ < 0) return RowStatus::Unmodified;
    if (state_ == State::Insert) return RowStatus::Inserted;
    return rows_[size_t(current_)].status;
}

void ClientDataSet::SortBy(const QString &field, bool ascending) {
    requireBrowse();
    const int f = fieldIndex(field);
    if (f < 0) throw std::invalid_argument(("field not found: " + field).toStdString());
    const FieldType type = fields_[f].type;
    auto less = [f, type](const Row &a, const Row &b) {
        const QVariant &x = a.values[f];
        const QVariant &y = b.values[f];
        // Nulls sort before every value. Two nulls are equal, so the stable sort keeps their
        // order.
        if (isNullValue(x) || isNullValue(y)) return isNullValue(x) && !isNullValue(y);
        switch (type) {
        case FieldType::Integer: return x.toLongLong() < y.toLongLong();
        case FieldType::Decimal: return x.value<Decimal>() < y.value<Decimal>();
        case FieldType::Flag: return !x.toBool() && y.toBool();
        case FieldType::DateTime: return x.toDateTime() < y.toDateTime();
        case FieldType::Text: return x.toString().compare(y.toString(), Qt::CaseInsensitive) < 0;
        case FieldType::Blob: return x.toByteArray() < y.toByteArray();
        }
        return false;
    };
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorting indices lets the loop below find where the current row went. Descending order swaps
    // the arguments, so equal rows still keep their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return ascending ? less(rows_[a], rows_[b]) : less(rows_[b], rows_[a]);
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        // The cursor follows its row. For example, a current row at index 2 that sorts first makes
        // row 0 current.
        if (int(order[i]) == current_) current = int(i);
        sorted.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sorted);
    emit contentReset();
    moveTo(current);
}

ClientDataSet::Snapshot ClientDataSet::snapshot() const {
    // Everything but the event callbacks and field handlers is copied, so a restore leaves those
    // as they are.
    return Snapshot{fields_, rows_, deleted_, buffer_, state_, current_, eof_, bof_, modified_, seq_};
}

void ClientDataSet::restore(Snapshot &&saved) {
    // Views keep their editors when only values come back.
    const bool reshaped = saved.rows.size() != rows_.size() || saved.fields.size() != fields_.size();
    fields_ = std::move(saved.fields);
    rows_ = std::move(saved.rows);
    deleted_ = std::move(saved.deleted);
    buffer_ = std::move(saved.buffer);
    state_ = saved.state;
    current_ = saved.current;
    eof_ = saved.eof;
    bof_ = saved.bof;
    modified_ = saved.modified;
    seq_ = saved.seq;
    if (reshaped) emit contentReset();
    else
        for (int row = 0; row < int(rows_.size()); ++row) emit rowChanged(row);
    emit currentMoved(current_);
}

// ChangeGroup

ChangeGroup::ChangeGroup(ClientDataSet &dataset) : dataset_(dataset), saved_(dataset.snapshot()) {}

// Without keep(), the dataset is restored first, and then the undo steps run from last to first.
ChangeGroup::~ChangeGroup() {
    if (kept_) return;
    dataset_.restore(std::move(saved_));
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
}

void ChangeGroup::alsoundo(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
