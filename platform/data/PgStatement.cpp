/*
 * Runs SQL through libpq for the program's statement interface. numbered rewrites '?' marks into
 * $n placeholders outside quotes and comments. The constructor can prepare the result under a
 * process-wide unique name, and run sends each bound value as text (bytes as binary) before
 * keeping the PGresult. fields, readRows and scanRows then read that one result through the shared
 * row_ cursor, so one resumes where the other stopped, and valueOf turns each text cell into a
 * value by its column's type. finish, which run calls first, frees the result and resets cursor
 * and counts; the destructor frees whatever result is still held.
 */
#include "PgStatement.h"

#include "BoundValues.h"
#include "DbError.h"
#include "Decimal.h"
#include "EngineRefusal.h"
#include "StoredDecimal.h"

#include <QDateTime>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QLocale>
#include <libpq-fe.h>

namespace {
// Column types of the server's catalogue that read as other than text.
enum : Oid {
    boolOid = 16, byteaOid = 17, int8Oid = 20, int2Oid = 21, int4Oid = 23, oidOid = 26, float4Oid = 700,
    float8Oid = 701, dateOid = 1082, timestampOid = 1114, timestamptzOid = 1184, numericOid = 1700
};

// Maps a column's type to the program's field kind; every type not listed reads as text.
FieldType typeOf(Oid type) {
    switch (type) {
    case int2Oid: case int4Oid: case int8Oid: case oidOid: return FieldType::Integer;
    case numericOid: case float4Oid: case float8Oid: return FieldType::Decimal;
    case boolOid: return FieldType::Flag;
    case dateOid: case timestampOid: case timestamptzOid: return FieldType::DateTime;
    case byteaOid: return FieldType::Blob;
    default: return FieldType::Text;
    }
}

// A decimal's exact text, from its units.
QByteArray decimalText(const Decimal &d) {
    const int64_t units = d.units();
    // Takes the magnitude without negating the value itself: for the most negative int64, -units
    // would overflow, while -(units + 1) + 1 computed in uint64 gives its exact size.
    const uint64_t a = units < 0 ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
    char buffer[40];
    // The remainder is zero-padded to four digits, so a value of -5 units prints as -0.0005.
    const int n = std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", units < 0 ? "-" : "",
                                (unsigned long long)(a / uint64_t(Decimal::kScale)),
                                (unsigned long long)(a % uint64_t(Decimal::kScale)));
    return QByteArray(buffer, n);
}

// The server's text of a value, in the form its column's input reads exactly.
QByteArray valueText(const QVariant &v) {
    // Decimal is not a built-in type id, so it is matched before the switch.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return decimalText(v.value<Decimal>());
    switch (v.metaType().id()) {
    // Flags go as 1 and 0, which the server's boolean input accepts.
    case QMetaType::Bool: return v.toBool() ? "1" : "0";
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort:
        return QByteArray::number(v.toLongLong());
    case QMetaType::ULongLong: return QByteArray::number(v.toULongLong());
    // Shortest round-trip text, so the server reads back the same double.
    case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
    case QMetaType::QDate: return storedDateTimeText(v);
    // Anything else, strings included, goes as its UTF-8 text.
    default: return v.toString().toUtf8();
    }
}

// A numeric's text as a decimal: rounded to four places, as Decimal::parse does.
Decimal decimalOf(const char *text, int length) {
    // Fast path by hand: an optional '-', the whole digits, then at most four fraction digits.
    // Example: "-12.5" gives whole 12 and fraction 5 × (kScale / 10), and the units are then
    // negated.
    int i = 0;
    const bool negative = length > 0 && text[0] == '-';
    if (negative) ++i;
    uint64_t whole = 0;
    int digits = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) whole = whole * 10 + uint64_t(text[i] - '0');
    int64_t fraction = 0, scale = Decimal::kScale;
    // The loop stops once scale reaches 1, so a fifth fraction digit is left unread, i stays short
    // of length, and the text goes to the general parse that rounds it.
    if (i < length && text[i] == '.')
        for (++i; i < length && text[i] >= '0' && text[i] <= '9' && scale > 1; ++i)
            fraction += (text[i] - '0') * (scale /= 10);
    // Longer fractions, exponents and wide numbers take the general parse.
    if (i == length && digits > 0 && digits <= 14) {
        // Reached only when every character was consumed and 1 to 14 whole digits were read; the
        // digit bound caps whole before it is scaled. A text like ".5" has no whole digits and
        // goes the general way.
        const int64_t units = int64_t(whole) * Decimal::kScale + fraction;
        return Decimal::fromUnits(negative ? -units : units);
    }
    return toFieldType(QString::fromLatin1(text, length), FieldType::Decimal).value<Decimal>();
}

// A timestamp with its zone as the clock reading of this machine's zone.
QDateTime zonedDateTime(const char *text, int length) {
    // Searches back from the end for the sign of the zone offset, never into the first 19
    // characters, a date and time to the second, whose date dashes would otherwise match.
    int end = length;
    while (end > 19 && text[end - 1] != '+' && text[end - 1] != '-') --end;
    // No sign was found, so an invalid value sends the caller to its fallback.
    if (end <= 19) return {};
    const int sign = text[end - 1] == '-' ? -1 : 1;
    const QDateTime reading = parseStoredDateTime(QString::fromLatin1(text, end - 1));
    int h = 0, m = 0, s = 0;
    // At least the hour must parse; minutes and seconds stay 0 for an offset given as hours alone,
    // as in +05.
    if (!reading.isValid() || std::sscanf(text + end, "%d:%d:%d", &h, &m, &s) < 1) return {};
    // Subtracting the offset moves the reading to UTC: 12:00 at +05:30 goes back 19800 seconds to
    // 06:30, and a '-' sign moves it forward instead.
    const QDateTime local = reading.addSecs(-sign * (h * 3600 + m * 60 + s)).toLocalTime();
    // The local date and time are rewrapped with a UTC spec, so later code sees the local clock
    // reading with no further zone shift.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QVariant valueOf(const PGresult *r, int row, int col, Oid type) {
    // The cell's text as the server sent it, since run asks for text results.
    const char *text = PQgetvalue(r, row, col);
    const int length = PQgetlength(r, row, col);
    switch (type) {
    // Integers of every width come back as qlonglong.
    case int2Oid: case int4Oid: case int8Oid: case oidOid: return qlonglong(std::strtoll(text, nullptr, 10));
    case numericOid: return QVariant::fromValue(decimalOf(text, length));
    case float4Oid: case float8Oid:
        // Floats are read as doubles and turned into Decimal, so every decimal column gives the
        // same kind of value.
        return QVariant::fromValue(Decimal::fromDouble(QByteArray::fromRawData(text, length).toDouble()));
    // The server's text form of a boolean is t or f.
    case boolOid: return text[0] == 't';
    case dateOid: case timestampOid: {
        const QDateTime d = parseStoredDateTime(QString::fromLatin1(text, length));
        if (d.isValid()) return d;
        break;
    }
    case timestamptzOid: {
        const QDateTime d = zonedDateTime(text, length);
        if (d.isValid()) return d;
        break;
    }
    case byteaOid: {
        size_t size = 0;
        // bytea arrives escaped; PQunescapeBytea returns a fresh buffer, which is copied and then
        // freed with PQfreemem as libpq requires.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        if (!bytes) throw DbError("out of memory reading a binary value");
        QByteArray b(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return b;
    }
    default: return QString::fromUtf8(text, length);
    }
    // A date the program cannot hold (infinity, before year 1): as a text would be.
    return toFieldType(QString::fromLatin1(text, length), FieldType::DateTime);
}

// The atomic counter keeps each prepared statement's number distinct even when several threads
// prepare at once.
QByteArray statementName() {
    static std::atomic<int> counter{0};
    return "vellumark_" + QByteArray::number(++counter);
}
}

namespace {
// A character of a name or keyword: one before a quote or a '$' makes it part
// of the word rather than the start of a quoted text.
bool inWord(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || (c & 0x80); }

// One past the end of the quoted text whose opening quote is at i: a doubled
// quote stands for itself; with escapes, a backslash takes the character after it.
qsizetype quotedEnd(const QByteArray &t, qsizetype i, char quote, bool escapes) {
    // Starts just past the opening quote. Example: for 'it''s' the doubled quote is stepped over
    // and the end is one past the final quote.
    for (++i; i < t.size(); ++i) {
        // The backslash and the character after it are skipped together, so E'a\'b' does not end
        // at the escaped quote.
        if (escapes && t[i] == '\\') ++i;
        else if (t[i] == quote) {
            if (i + 1 >= t.size() || t[i + 1] != quote) return i + 1;
            ++i;
        }
    }
    // An unclosed quote runs to the end of the text.
    return t.size();
}

// One past the end of the block comment opening at i; block comments nest.
qsizetype commentEnd(const QByteArray &t, qsizetype i) {
    int depth = 0;
    while (i + 1 < t.size()) {
        if (t[i] == '/' && t[i + 1] == '*') ++depth;
        else if (t[i] == '*' && t[i + 1] == '/') --depth;
        else {
            ++i;
            continue;
        }
        i += 2;
        if (depth == 0) return i;
    }
    return t.size();
}

// The opening tag of a dollar quote at i ("$$", "$body$"); empty when none opens there.
QByteArray dollarTag(const QByteArray &t, qsizetype i) {
    qsizetype j = i + 1;
    if (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) return {};  // $1 is a parameter
    while (j < t.size() && t[j] != '$' && inWord(t[j])) ++j;
    // The tag runs from the opening '$' over word characters to the next '$'; any other character
    // first means no tag, so "$a b$" opens nothing.
    return j < t.size() && t[j] == '$' ? t.mid(i, j - i + 1) : QByteArray();
}

// One past the end of the quoted text or comment opening at i, as the server
// reads them; i when none opens there. An unclosed one runs to the end.
qsizetype passed(const QByteArray &t, qsizetype i) {
    const char c = t[i];
    const char next = i + 1 < t.size() ? t[i + 1] : 0;
    // A quote or '$' right after a word character belongs to that word, so nothing opens there.
    const bool afterWord = i > 0 && inWord(t[i - 1]);
    // Plain texts and quoted names have no backslash escapes, only doubled quotes.
    if (c == '\'' || c == '"') return quotedEnd(t, i, c, false);
    if ((c == 'E' || c == 'e') && next == '\'' && !afterWord) return quotedEnd(t, i + 1, '\'', true);
    if (c == '-' && next == '-') {
        const qsizetype end = t.indexOf('\n', i);
        // A line comment stops before its newline, which the caller copies as an ordinary
        // character.
        return end < 0 ? t.size() : end;
    }
    if (c == '/' && next == '*') return commentEnd(t, i);
    if (c == '$' && !afterWord) {
        const QByteArray tag = dollarTag(t, i);
        // A '$' that opens no tag is left for the caller to copy as a character.
        if (tag.isEmpty()) return i;
        // The close is searched for after the opening tag, so the opening is never taken as its
        // own close.
        const qsizetype end = t.indexOf(tag, i + tag.size());
        return end < 0 ? t.size() : end + tag.size();
    }
    return i;
}
}

QByteArray PgStatement::numbered(const QString &sql, int *marks) {
    // Walks the UTF-8 bytes, copying quoted texts and comments whole and replacing every other '?'
    // by the next number. Example: SELECT '?', ? WHERE a = ? becomes SELECT '?', $1 WHERE a = $2
    // with marks 2.
    const QByteArray text = sql.toUtf8();
    QByteArray out;
    // Extra room for the placeholders, each longer than the '?' it replaces.
    out.reserve(text.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (const qsizetype end = passed(text, i); end > i) {
            out += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (text[i] == '?') out += '$' + QByteArray::number(++n);
        else out += text[i];
        ++i;
    }
    *marks = n;
    return out;
}

QString PgStatement::refusal(PGconn *conn, const PGresult *result) {
    // A missing result or an empty message falls back to the connection's message.
    const char *message = result ? PQresultErrorMessage(result) : "";
    QString text = QString::fromUtf8(*message ? message : PQerrorMessage(conn));
    const char *code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // The five-character SQLSTATE follows the message directly, in parentheses.
    if (code) text += QStringLiteral("(%1)").arg(QString::fromLatin1(code));
    return text;
}

PgStatement::PgStatement(PGconn *conn, const QString &sql, bool kept)
    : conn_(conn), sql_(sql) {
    // Numbered in every case: a statement sent with each run uses the rewritten text as well.
    text_ = numbered(sql, &marks_);
    if (!kept) return;
    name_ = statementName();
    // No parameter types are given, so the server infers each $n's type from its use.
    PGresult *r = PQprepare(conn_, name_.constData(), text_.constData(), 0, nullptr);
    // fail clears the result and throws, so the PQclear below runs only on success.
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r);
    PQclear(r);
}

// PQclear ignores a null result, so a statement that never ran needs no check.
PgStatement::~PgStatement() { PQclear(result_); }

void PgStatement::fail(PGresult *result) const {
    // A figure too wide for its column is told as the bind refuses one.
    const char *code = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (code && std::strcmp(code, "22003") == 0) {
        // The result is cleared before every throw because nothing holds it afterwards.
        PQclear(result);
        throw DbError(StoredDecimal::refusal(), sql_);
    }
    const QString message = refusal(conn_, result);
    PQclear(result);
    refuseStatement(message, sql_);
}

void PgStatement::run(const QVariantList &params) {
    // Frees any earlier result first, so a failed run leaves result_ null and no rows to read.
    finish();
    // A mismatch between values and marks is refused before anything is sent.
    if (params.size() != marks_)
        throw DbError(QString("%1 values for %2 marks").arg(params.size()).arg(marks_), sql_);
    // texts owns each value's bytes and values and lengths point into it, so it must live until
    // the call below returns.
    std::vector<QByteArray> texts(size_t(params.size()));
    std::vector<const char *> values(size_t(params.size()), nullptr);
    std::vector<int> lengths(size_t(params.size()), 0), formats(size_t(params.size()), 0);
    for (size_t i = 0; i < size_t(params.size()); ++i) {
        const QVariant &v = params[qsizetype(i)];
        // A null keeps its null pointer, which libpq sends as SQL NULL.
        if (isNullValue(v)) continue;
        // Bytes go as they are; the server reads them by the column's type.
        if (v.metaType().id() == QMetaType::QByteArray) {
            texts[i] = v.toByteArray();
            // Format 1 sends the bytes as binary with their length instead of as escaped text.
            formats[i] = 1;
        } else {
            // The bind checks get 1-based positions, matching the $n numbers.
            if (v.metaType().id() == QMetaType::QString) checkBoundText(v.toString(), int(i) + 1, sql_);
            else if (v.metaType() == QMetaType::fromType<Decimal>())
                checkBoundDecimal(v.value<Decimal>(), int(i) + 1, sql_);
            texts[i] = valueText(v);
        }
        values[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    // The final 0 asks for text results, which valueOf parses; an unprepared statement sends its
    // numbered text with the values each time.
    PGresult *r = name_.isEmpty()
        ? PQexecParams(conn_, text_.constData(), int(values.size()), nullptr, values.data(), lengths.data(),
                       formats.data(), 0)
        : PQexecPrepared(conn_, name_.constData(), int(values.size()), values.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(r);
    result_ = r;
    // PQcmdTuples gives an empty string for commands that count no rows, which atoi reads as 0.
    changes_ = std::atoi(PQcmdTuples(r));
    types_.resize(size_t(PQnfields(r)));
    // Kept for readRows and scanRows; their count is the result's column count.
    for (size_t i = 0; i < types_.size(); ++i) types_[i] = PQftype(r, int(i));
}

QVector<FieldDef> PgStatement::fields(QVector<bool> &known) const {
    QVector<FieldDef> f;
    f.reserve(qsizetype(types_.size()));
    for (size_t i = 0; i < types_.size(); ++i) f << FieldDef{QString::fromUtf8(PQfname(result_, int(i))), typeOf(types_[i])};
    // Every column carries the server's type, so all are marked known and RowStream::settle has
    // nothing to convert.
    known = QVector<bool>(f.size(), true);
    return f;
}

bool PgStatement::readRows(QVector<PacketRow> &rows, qsizetype maxRows) {
    // Before any run result_ is null, which reads as no rows.
    const int count = result_ ? PQntuples(result_) : 0;
    const int columns = int(types_.size());
    // maxRows caps the size of rows, counting rows the caller put there already, and a negative
    // value reads to the end: with 3 rows passed in and maxRows 10, at most 7 are added.
    while ((maxRows < 0 || rows.size() < maxRows) && row_ < count) {
        PacketRow row;
        row.values.resize(columns);
        for (int i = 0; i < columns; ++i)
            if (!PQgetisnull(result_, row_, i)) row.values[i] = valueOf(result_, row_, i, types_[size_t(i)]);
        rows.append(std::move(row));
        ++row_;
    }
    // True once every row has been read, also when the result had none.
    return row_ >= count;
}

void PgStatement::scanRows(const std::function<void(const ResultRow &)> &take) {
    // One Row object is reused for every row and only its row field moves, so take must not keep
    // the reference beyond its call.
    class Row : public ResultRow {
    public:
        Row(const PGresult *r, const std::vector<unsigned> &types) : r_(r), types_(types) {}
        bool isNull(int column) const override { return PQgetisnull(r_, row, checked(column)); }
        qlonglong integer(int column) const override {
            const Oid type = types_[size_t(checked(column))];
            // The column is checked before the null test, and a null reads as 0.
            if (isNull(column)) return 0;
            // Integer columns parse their text directly; other types convert from their typed
            // value.
            if (type == int2Oid || type == int4Oid || type == int8Oid || type == oidOid)
                return std::strtoll(PQgetvalue(r_, row, column), nullptr, 10);
            return toFieldType(valueOf(r_, row, column, type), FieldType::Integer).toLongLong();
        }
        Decimal decimal(int column) const override {
            const Oid type = types_[size_t(checked(column))];
            if (isNull(column)) return {};
            if (type == numericOid) return decimalOf(PQgetvalue(r_, row, column), PQgetlength(r_, row, column));
            return toFieldType(valueOf(r_, row, column, type), FieldType::Decimal).value<Decimal>();
        }
        QString text(int column) const override {
            const Oid type = types_[size_t(checked(column))];
            if (isNull(column)) return {};
            // Text columns return their UTF-8 text without going through a typed value.
            if (typeOf(type) == FieldType::Text)
                return QString::fromUtf8(PQgetvalue(r_, row, column), PQgetlength(r_, row, column));
            return toFieldType(valueOf(r_, row, column, type), FieldType::Text).toString();
        }
        int row = 0;

    private:
        int checked(int column) const {
            if (column < 0 || size_t(column) >= types_.size()) throw DbError("no such column in the result");
            return column;
        }
        const PGresult *r_;
        // Refers to the statement's own types, so it is valid only while the statement is.
        const std::vector<unsigned> &types_;
    };
    // With no result (nothing ran, or finish was called) take is never called.
    if (!result_) return;
    Row row(result_, types_);
    // Resumes from row_ and leaves it at the end, so a later readRows finds nothing left.
    for (const int count = PQntuples(result_); row_ < count; ++row_) {
        row.row = row_;
        take(row);
    }
}

void PgStatement::finish() {
    // Returns the statement to its state before a run; the prepared name and numbered text stay
    // for the next run.
    PQclear(result_);
    result_ = nullptr;
    types_.clear();
    row_ = 0;
    changes_ = 0;
}
