#pragma once
#include "DataPacket.h"
#include "Decimal.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <map>

class ClientDataSet;

// One field of a dataset's current row.
class Field {
public:
    Field(ClientDataSet *ds, int index) : ds_(ds), index_(index) {}
    const QString &FieldName() const;
    FieldType DataType() const;
    int Index() const { return index_; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;        // null gives ""
    qlonglong AsInteger() const;     // null or no number gives 0
    Decimal AsDecimal() const;       // null or no number gives 0
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;    // null gives an invalid value

    void setValue(const QVariant &v);  // the dataset must be in edit or insert state
    void Clear() { setValue(QVariant()); }

private:
    ClientDataSet *ds_;
    int index_;
};

// An in-memory dataset: fields, rows, a current row, browse / edit / insert
// states and a change log of what was inserted, modified and deleted since it
// was loaded or its log was last merged.
class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit ClientDataSet(QObject *parent = nullptr);

    // Content: the rows as they stand now, without the change log.
    DataPacket Data() const;
    void setData(const DataPacket &packet);  // replaces fields, rows and log; opens
    void setData(DataPacket &&packet);
    // The content, moved out: the dataset is closed after it.
    DataPacket takeData();
    // Appends the rows of a packet (its fields when there are none yet); the current row stays.
    void AppendData(const DataPacket &packet);
    void AppendData(DataPacket &&packet);
    // Defines the fields of an empty dataset and opens it.
    void CreateDataSet(const QVector<FieldDef> &fields);
    void Close();
    void EmptyDataSet();
    bool Active() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    const QVector<FieldDef> &fields() const { return fields_; }
    int FieldCount() const { return int(fields_.size()); }
    Field FieldByName(const QString &name);  // throws when absent
    Field FindField(const QString &name, bool *found);
    Field Fields(int index) { return Field(this, index); }
    int fieldIndex(const QString &name) const;

    // Navigation.
    int RecordCount() const { return int(rows_.size()); }
    int RecNo() const { return current_ + 1; }  // 1-based; 0 when empty
    void setRecNo(int recNo);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return rows_.empty(); }
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves to the first row whose field holds the value (texts without regard to case).
    bool Locate(const QString &field, const QVariant &value);

    // Editing.
    void Edit();
    void Append();
    void Insert();
    void Post();
    void Cancel();
    void Delete();
    // True when a field was set since the row went into edit or insert state;
    // values set by OnNewRecord do not count.
    bool Modified() const { return modified_; }
    // Leaves edit or insert state: posts a modified row, cancels an untouched one.
    void CheckBrowseMode();
    // The change-log status of the current row (Unmodified when there is none).
    RowStatus UpdateStatus() const;
    // Orders the rows by a field (nulls first); the current row stays current.
    void SortBy(const QString &field, bool ascending);

    // The change log.
    int ChangeCount() const;
    DataPacket Delta() const;  // the null packet when nothing changed
    void MergeChangeLog();
    void CancelUpdates();

    // Reading any row without moving.
    QVariant valueAt(int row, int field) const;
    QString textAt(int row, int field) const;  // as Field::AsString gives it

    // Events.
    std::function<void(ClientDataSet &)> OnNewRecord;
    std::function<void(ClientDataSet &)> AfterInsert;
    std::function<void(ClientDataSet &)> BeforePost;  // throw to refuse the post
    std::function<void(ClientDataSet &)> AfterPost;
    std::function<void(ClientDataSet &)> AfterScroll;
    std::function<void(ClientDataSet &)> AfterDelete;
    std::function<void(ClientDataSet &)> AfterCancel;
    // Called after a field's value was set.
    void setOnFieldChange(const QString &field, std::function<void(Field)> handler);

signals:
    // For views: the rows were replaced, one row changed, the current row moved.
    void contentReset();
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentMoved(int row);

private:
    friend class Field;
    friend class ChangeGroup;
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;  // the values before the first change (modified rows)
        RowStatus status = RowStatus::Unmodified;
        quint64 seq = 0;             // order of the first change, for the log
    };
    struct DeletedRow {
        QVector<QVariant> values;
        int position;
        quint64 seq;
    };

    const QVariant &currentValue(int field) const;
    void setCurrentValue(int field, const QVariant &v);
    void requireActive() const;
    void requireBrowse();
    void moveTo(int row);
    void beginInsert(int at);
    // What loading a packet does before and after its rows go in.
    void beginLoad(const QVector<FieldDef> &fields, qsizetype rows);
    void endLoad();
    template <class Packet> void append(Packet &&packet);
    // Everything an edit can change: fields, rows, the log, the current row,
    // the state and the row being edited.
    struct Snapshot {
        QVector<FieldDef> fields;
        std::vector<Row> rows;
        std::vector<DeletedRow> deleted;
        QVector<QVariant> buffer;
        State state;
        int current;
        bool eof, bof, modified;
        quint64 seq;
    };
    Snapshot snapshot() const;
    void restore(Snapshot &&saved);

    QVector<FieldDef> fields_;
    std::vector<Row> rows_;
    std::vector<DeletedRow> deleted_;
    std::map<int, std::function<void(Field)>> fieldChange_;
    QVector<QVariant> buffer_;  // the row being edited or inserted
    State state_ = State::Inactive;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    bool modified_ = false;
    quint64 seq_ = 0;
};

// Several changes to a dataset made as one: when the group ends without
// keep() (a refusal thrown out of it), the dataset is again as it stood when
// the group began, every field, line and log entry, with the same row current
// and the same row in edit. Values kept outside the dataset that the change
// set are put back with it by the undo steps given.
class ChangeGroup {
public:
    explicit ChangeGroup(ClientDataSet &dataset);
    ~ChangeGroup();
    ChangeGroup(const ChangeGroup &) = delete;
    ChangeGroup &operator=(const ChangeGroup &) = delete;

    // Runs when the group is undone, after the dataset is put back; the last given runs first.
    void alsoundo(std::function<void()> undo);
    void keep() { kept_ = true; }

private:
    ClientDataSet &dataset_;
    ClientDataSet::Snapshot saved_;
    std::vector<std::function<void()>> undo_;
    bool kept_ = false;
};
