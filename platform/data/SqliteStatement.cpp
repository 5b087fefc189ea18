/*
 * Runs one prepared engine statement many times. The constructor prepares it, refuses a second
 * statement in the text, and records each result column's field type from its declared type. run
 * resets the statement, binds the values by their Qt type and takes the first step. readRows or
 * scanRows then read the current row and step on until row_ turns false, and finish resets it and
 * clears its bindings. Engine errors go out through refuseStatement with the statement's text, and
 * mismatches the code checks itself go out as DbError.
 */
#include "SqliteStatement.h"

#include "BoundValues.h"
#include "DbError.h"
#include "EngineRefusal.h"
#include "Decimal.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>

// Words are matched in order, so the first that fits wins: "bigint" gives Integer, "DOUBLE
// PRECISION" gives Decimal, and "datetime" gives DateTime.
FieldType SqliteStatement::declared(const char *decl, bool *known) {
    *known = decl != nullptr;
    const QString d = QString::fromUtf8(decl ? decl : "").toLower();
    if (d.contains("int")) return FieldType::Integer;
    if (d.contains("numeric") || d.contains("decimal") || d.contains("real") || d.contains("double")
        || d.contains("float") || d.contains("money"))
        return FieldType::Decimal;
    if (d.contains("bool") || d == "bit") return FieldType::Flag;
    if (d.contains("date") || d.contains("time")) return FieldType::DateTime;
    if (d.contains("blob")) return FieldType::Blob;
    *known = *known && !d.isEmpty();
    return FieldType::Text;
}

namespace {
QString text(sqlite3_stmt *s, int i) {
    // The length comes from the engine's byte count, so the text is not cut at an embedded zero
    // byte.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// The value as the engine holds it.
QVariant stored(sqlite3_stmt *s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
    // Covers SQLITE_TEXT, and also SQLITE_NULL, which yields an empty string; callers test for
    // null before calling.
    default: return text(s, i);
    }
}

// The value converted once to its column's type; a text that is no value of
// the type throws std::invalid_argument, as toFieldType does.
QVariant typed(sqlite3_stmt *s, int i, FieldType type) {
    const int storage = sqlite3_column_type(s, i);
    // Each case takes a fast path only when the storage class already fits. An Integer column
    // holding the text "12", or a date text parseStoredDateTime rejects, falls through to
    // toFieldType.
    switch (type) {
    case FieldType::Integer:
        if (storage == SQLITE_INTEGER) return qlonglong(sqlite3_column_int64(s, i));
        break;
    case FieldType::Decimal:
        if (storage == SQLITE_INTEGER) return QVariant::fromValue(Decimal(qlonglong(sqlite3_column_int64(s, i))));
        if (storage == SQLITE_FLOAT) return QVariant::fromValue(Decimal::fromDouble(sqlite3_column_double(s, i)));
        break;
    case FieldType::DateTime:
        if (storage == SQLITE_TEXT) {
            const QDateTime d = parseStoredDateTime(text(s, i));
            if (d.isValid()) return d;
        }
        break;
    case FieldType::Text:
        if (storage == SQLITE_TEXT) return text(s, i);
        break;
    case FieldType::Flag:
        if (storage == SQLITE_INTEGER) return sqlite3_column_int64(s, i) != 0;
        break;
    case FieldType::Blob: break;
    }
    // Blob columns always come here and get the stored bytes.
    return toFieldType(stored(s, i), type);
}
}

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : db_(db), sql_(sql) {
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    // PERSISTENT tells the engine the statement will be reused many times. tail points just past
    // the first statement.
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, &tail)
        != SQLITE_OK)
        fail();
    // One statement a text, as the engine's driver allows.
    for (; tail && *tail; ++tail)
        if (*tail != ' ' && *tail != ';' && *tail != '\n' && *tail != '\r' && *tail != '\t') {
            // Anything after the first statement other than blanks and semicolons is a second
            // statement. The handle is finalized here because a constructor that throws never runs
            // its destructor.
            sqlite3_finalize(stmt_);
            throw DbError("Unable to execute multiple statements at a time", sql);
        }
    // A text of only blanks or comments prepares successfully to a null handle.
    if (!stmt_) throw DbError("empty statement", sql);
    // Statements without a result, such as insert or update, have zero columns, which run relies
    // on for changes_.
    const int columns = sqlite3_column_count(stmt_);
    types_.resize(columns);
    known_.resize(columns);
    for (int i = 0; i < columns; ++i) {
        bool k = false;
        types_[i] = declared(sqlite3_column_decltype(stmt_, i), &k);
        known_[i] = k;
    }
}

// Finalizing a null handle is a no-op in the engine.
SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::fail() const { refuseStatement(QString::fromUtf8(sqlite3_errmsg(db_)), sql_); }

void SqliteStatement::bind(int index, const QVariant &v) {
    int rc = SQLITE_OK;
    if (isNullValue(v)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (v.metaType() == QMetaType::fromType<Decimal>()) {
        // A whole number is exact as an integer; any other is handed to the
        // engine as its decimal text, which it converts by the column's affinity.
        const Decimal d = v.value<Decimal>();
        checkBoundDecimal(d, index, sql_);
        // Example: a Decimal equal to 3 binds as the integer 3, while 3.5 binds as its text.
        if (d.units() % Decimal::kScale == 0) rc = sqlite3_bind_int64(stmt_, index, d.units() / Decimal::kScale);
        else {
            const QByteArray t = d.toString().toLatin1();
            // TRANSIENT makes the engine copy the bytes, since t dies at the end of the block.
            rc = sqlite3_bind_text(stmt_, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    } else {
        switch (v.metaType().id()) {
        // Flags are stored as 1 or 0, which typed reads back as Flag through != 0.
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, index, v.toBool() ? 1 : 0); break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
            break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt_, index, v.toDouble()); break;
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // Dates and date-times are bound as text, which typed reads for DateTime columns
            // through parseStoredDateTime.
            const QByteArray t = storedDateTimeText(v);
            rc = sqlite3_bind_text(stmt_, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            // Any other type goes as its toString text. The length check applies only to values
            // that were QString.
            if (v.metaType().id() == QMetaType::QString) checkBoundText(s, index, sql_);
            // The engine takes a byte length, so each UTF-16 unit counts as two bytes.
            rc = sqlite3_bind_text16(stmt_, index, s.utf16(), int(s.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) fail();
}

void SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        row_ = true;
        return;
    }
    row_ = false;
    if (rc != SQLITE_DONE) {
        // The step's own error, which the reset reports as well.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db_));
        // The reset lets the statement run again after the error.
        sqlite3_reset(stmt_);
        refuseStatement(error, sql_);
    }
}

void SqliteStatement::run(const QVariantList &params) {
    // Starts over a statement left in the middle of an earlier result. Every mark is bound again
    // below, so no old value survives.
    sqlite3_reset(stmt_);
    // Example: two values for three marks throws "2 values for 3 marks".
    if (params.size() != sqlite3_bind_parameter_count(stmt_))
        throw DbError(QString("%1 values for %2 marks").arg(params.size()).arg(sqlite3_bind_parameter_count(stmt_)),
                      sql_);
    for (int i = 0; i < params.size(); ++i) bind(i + 1, params[i]);
    step();
    // The engine's change count belongs to the connection's last write, so a statement that
    // returns rows reports 0 rather than an old count.
    changes_ = types_.isEmpty() ? sqlite3_changes(db_) : 0;
}

QVector<FieldDef> SqliteStatement::fields(QVector<bool> &known) const {
    QVector<FieldDef> f;
    f.reserve(types_.size());
    for (int i = 0; i < types_.size(); ++i) f << FieldDef{QString::fromUtf8(sqlite3_column_name(stmt_, i)), types_[i]};
    known = known_;
    return f;
}

bool SqliteStatement::readRows(QVector<PacketRow> &rows, qsizetype maxRows) {
    const int columns = int(types_.size());
    // rows.size() includes any rows the caller passed in. Example: with maxRows 2 and five rows,
    // two calls stop on the limit and return false, and the third reads one row and returns true.
    // With exactly two rows, the last step clears row_, so the first call already returns true.
    while (maxRows < 0 || rows.size() < maxRows) {
        if (!row_) return true;
        PacketRow row;
        row.values.resize(columns);
        for (int i = 0; i < columns; ++i)
            if (sqlite3_column_type(stmt_, i) != SQLITE_NULL)
                row.values[i] = known_[i] ? typed(stmt_, i, types_[i]) : stored(stmt_, i);
        rows.append(std::move(row));
        step();
    }
    return !row_;
}

void SqliteStatement::scanRows(const std::function<void(const ResultRow &)> &take) {
    // Reads the current row on demand through the handle, so a Row is valid only during one call
    // of take.
    class Row : public ResultRow {
    public:
        Row(sqlite3_stmt *s, int columns) : s_(s), columns_(columns) {}
        bool isNull(int column) const override { return sqlite3_column_type(s_, checked(column)) == SQLITE_NULL; }
        qlonglong integer(int column) const override {
            switch (sqlite3_column_type(s_, checked(column))) {
            // A null reads as 0 here, as an empty Decimal and an empty text below.
            case SQLITE_NULL: return 0;
            case SQLITE_INTEGER: return sqlite3_column_int64(s_, column);
            default: return toFieldType(stored(s_, column), FieldType::Integer).toLongLong();
            }
        }
        Decimal decimal(int column) const override {
            switch (sqlite3_column_type(s_, checked(column))) {
            case SQLITE_NULL: return {};
            case SQLITE_INTEGER: return Decimal(qlonglong(sqlite3_column_int64(s_, column)));
            case SQLITE_FLOAT: return Decimal::fromDouble(sqlite3_column_double(s_, column));
            default: return toFieldType(stored(s_, column), FieldType::Decimal).value<Decimal>();
            }
        }
        QString text(int column) const override {
            switch (sqlite3_column_type(s_, checked(column))) {
            case SQLITE_NULL: return {};
            case SQLITE_TEXT: return ::text(s_, column);
            default: return toFieldType(stored(s_, column), FieldType::Text).toString();
            }
        }

    private:
        int checked(int column) const {
            // Every accessor validates the index before touching the handle.
            if (column < 0 || column >= columns_) throw DbError("no such column in the result");
            return column;
        }
        sqlite3_stmt *s_;
        int columns_;
    };
    const Row row(stmt_, int(types_.size()));
    for (; row_; step()) take(row);
}

void SqliteStatement::finish() {
    row_ = false;
    // Clearing the bindings sets every mark back to null, so no value is held past the run.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}
