/*
 * Chooses the dialect class for an engine and keeps the engine-independent parts: identifier
 * checks and quoting, the naming of length and reference checks, and reading engine refusals back
 * into errors. A length check is named len_ plus its column, and a reference refusal carries its
 * name and text as name[text], so that tooLongColumn and referenceRefusal can recover them from
 * the engine's message. refuseStatement uses both to turn a refusal into the user's words.
 */
#include "Dialect.h"

#include "DbError.h"
#include "EngineRefusal.h"
#include "PostgresDialect.h"
#include "SqliteDialect.h"

#include <QRegularExpression>
#include <stdexcept>

Dialect::~Dialect() = default;

// Every engine other than PostgreSQL gets the SQLite dialect.
std::unique_ptr<Dialect> Dialect::make(Engine engine) {
    if (engine == Engine::PostgreSQL) return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

const QString &Dialect::checkedIdent(const QString &name) {
    if (!isSafeIdentifier(name)) throw std::invalid_argument(("not an identifier: " + name).toStdString());
    return name;
}

// Lower-cased inside the quotes, so "Items" and "items" both give "items".
QString Dialect::quoteIdent(const QString &name) const { return '"' + checkedIdent(name).toLower() + '"'; }

QString Dialect::limit(int rows) const { return " LIMIT " + QString::number(rows); }

QString Dialect::lengthCheckPrefix() { return "len_"; }

// Both engines refuse a text longer than its column through a check named
// after the column, so that the refusal says which column it was.
QString Dialect::lengthCheck(const QString &column, int size, const QString &lengthFunction) {
    // For column name, size 40 and function length this gives " CONSTRAINT len_name CHECK
    // (length(name) <= 40)", with the column unquoted.
    return QString(" CONSTRAINT %1%2 CHECK (%3(%2) <= %4)")
        .arg(lengthCheckPrefix(), checkedIdent(column), lengthFunction)
        .arg(size);
}

QString Dialect::tooLongColumn(const QString &engineMessage) {
    // Only the first len_ word of the message counts.
    static const QRegularExpression re("\\blen_([A-Za-z_][A-Za-z0-9_]*)");
    const QRegularExpressionMatch m = re.match(engineMessage);
    return m.hasMatch() ? m.captured(1) : QString();
}

// PostgreSQL's refusals end with their SQLSTATE (PgStatement), 55P03 for a
// lock not had in time; SQLite's busy and locked refusals keep their English text.
bool Dialect::lockTimedOut(const QString &engineMessage) {
    return engineMessage.contains(QStringLiteral("(55P03)")) || engineMessage.contains(QStringLiteral("database is locked"))
        || engineMessage.contains(QStringLiteral("database table is locked"));
}

bool Dialect::deadlocked(const QString &engineMessage) {
    return engineMessage.contains(QStringLiteral("(40P01)")) || engineMessage.contains(QStringLiteral("(40001)"));
}

// A reference check refuses with its name and its text in brackets, so
// that the text is told from the engine's own words around it.
QString Dialect::referenceRefusalLiteral(const QString &name, const QString &text) {
    // For name ref_item and text It's used, this gives 'ref_item[It''s used]'. Doubling the quote
    // keeps the literal valid SQL.
    QString quoted = checkedIdent(name) + '[' + text + ']';
    return '\'' + quoted.replace('\'', "''") + '\'';
}

QString Dialect::referenceRefusal(const QString &engineMessage) {
    // Only names beginning ref_ are read back, and the text ends at its first ']'.
    static const QRegularExpression re("\\bref_[A-Za-z0-9_]+\\[([^\\]]*)\\]");
    const QRegularExpressionMatch m = re.match(engineMessage);
    return m.hasMatch() ? m.captured(1) : QString();
}

namespace {
std::function<QString(const QString &)> &columnTitles() {
    // Empty until setColumnTitles is called, so columnTitle gives "" before then.
    static std::function<QString(const QString &)> titles;
    return titles;
}
}

void Dialect::setColumnTitles(std::function<QString(const QString &)> titles) { columnTitles() = std::move(titles); }

QString Dialect::columnTitle(const QString &column) { return columnTitles() ? columnTitles()(column) : QString(); }

// A reference refusal is checked before a too-long column, and each becomes a plain DbError. Only
// a message matching neither becomes an EngineError in the engine's own words.
void refuseStatement(const QString &engineMessage, const QString &sql) {
    const QString reference = Dialect::referenceRefusal(engineMessage);
    if (!reference.isEmpty()) throw DbError(reference, sql);
    if (const QString tooLong = Dialect::tooLongColumn(engineMessage); !tooLong.isEmpty()) {
        const QString title = Dialect::columnTitle(tooLong);
        throw DbError(title.isEmpty() ? QStringLiteral("字段 %1 的内容太长！").arg(tooLong)
                                      : QStringLiteral("字段“%1”的内容太长！").arg(title),
                      sql);
    }
    throw EngineError(engineMessage, sql);
}

bool Dialect::isSafeIdentifier(const QString &name) {
    // At most 63 characters: one leading character and up to 62 more.
    static const QRegularExpression re("\\A[A-Za-z_][A-Za-z0-9_]{0,62}\\z");
    return re.match(name).hasMatch();
}

bool Dialect::isValidDatabaseName(const QString &name) {
    static const QRegularExpression re("\\A[A-Za-z][A-Za-z0-9_]{0,49}\\z");
    // At most 50 characters, and the reserved names are excluded in any case.
    return re.match(name).hasMatch() && !isReservedDatabaseName(name);
}

bool Dialect::isReservedDatabaseName(const QString &name) {
    const QString lower = name.toLower();
    return lower == "master" || lower == "public" || lower == "information_schema" || lower.startsWith("pg_");
}
