/*
 * Builds the SQL that makes described tables, their indexes and views, and runs it on a
 * Connection, along with batched inserts of rows. Every table, schema, index and constraint name
 * goes through plainName, which throws DbError unless the dialect calls it a safe identifier.
 * Column names go through columnIdent, which also quotes lower-case names. columnSql writes one
 * column definition and is shared by CREATE TABLE and ALTER TABLE ADD COLUMN. The dialect's
 * prerequisites run before any table, and views are made after the indexes.
 */
#include "SchemaDdl.h"

#include "Connection.h"
#include "DbError.h"

namespace {
// Returns the name itself, so a checked name can sit inside a concatenation; any name that fails
// the check throws before it reaches SQL text.
const QString &plainName(const QString &name) {
    if (!Dialect::isSafeIdentifier(name)) throw DbError("not an identifier: " + name);
    return name;
}

QString columnSql(const Dialect &dialect, const TableDef &table, const ColumnDef &c) {
    // Only the table's key column gets the constraint name; for every other column this is empty,
    // so no PRIMARY KEY clause is added.
    const QString key = c.name == table.keyColumn ? table.primaryKey : QString();
    // An identity column takes its whole type and key from the dialect and skips NOT NULL and
    // DEFAULT.
    if (c.identity) return columnIdent(c.name) + ' ' + dialect.identityColumn(key);
    QString sql = columnIdent(c.name) + ' ';
    switch (c.kind) {
    // "int" rather than "integer": to SQLite a key column "integer" would be
    // numbered when left out, and a key without an identity must be given.
    case ColumnKind::Integer: sql += "int"; break;
    case ColumnKind::SmallInt:
    case ColumnKind::Flag: sql += "smallint"; break;
    case ColumnKind::Decimal: sql += "numeric(18,4)"; break;
    case ColumnKind::DateTime: sql += dialect.dateTimeType(); break;
    case ColumnKind::Text: sql += dialect.textType(c.name, c.size, !c.exactCase); break;
    }
    if (c.notNull) sql += " NOT NULL";
    if (!c.defaultValue.isEmpty()) sql += " DEFAULT " + c.defaultValue;
    if (!key.isEmpty()) sql += " CONSTRAINT " + plainName(key) + " PRIMARY KEY";
    return sql;
}
}

QString columnIdent(const QString &name) {
    // Mixed-case names stay bare: "Fid" is written Fid, while "exa" is written "exa" in double
    // quotes.
    return name == name.toLower() ? '"' + plainName(name) + '"' : plainName(name);
}

QString columnList(const TableDef &table) {
    QStringList names;
    for (const ColumnDef &c : table.columns) names << columnIdent(c.name);
    return names.join(", ");
}

QString createTableSql(const Dialect &dialect, const TableDef &table, const QString &schema, bool ifMissing) {
    QStringList columns;
    for (const ColumnDef &c : table.columns) columns << columnSql(dialect, table, c);
    return QString("CREATE TABLE ") + (ifMissing ? "IF NOT EXISTS " : "")
        + (schema.isEmpty() ? QString() : plainName(schema) + '.') + plainName(table.name) + " (" + columns.join(", ")
        + ')';
}

QString addColumnSql(const Dialect &dialect, const TableDef &table, const ColumnDef &column) {
    return "ALTER TABLE " + plainName(table.name) + " ADD COLUMN " + columnSql(dialect, table, column);
}

QStringList createIndexSql(const Dialect &dialect, const TableDef &table) {
    QStringList sql;
    for (const IndexDef &i : table.indexes) {
        QStringList columns;
        // A multi-column index lists its columns separated by commas; each is checked on its own,
        // and nullsFirst applies to every column in the list.
        for (const QString &c : i.column.split(','))
            columns << (i.nullsFirst ? dialect.nullsFirstIndexColumn(plainName(c)) : plainName(c));
        sql << QString(i.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + plainName(i.name) + " ON " + plainName(table.name) + " (" + columns.join(", ") + ')';
    }
    return sql;
}

QString createViewSql(const SchemaDef &schema, const ViewDef &view) {
    QStringList outputs;
    for (const ViewDef::Output &o : view.outputs) {
        // An explicit column is written as table.column as given; only "*" is expanded from the
        // schema, and a table missing from it throws.
        if (o.column != "*") {
            outputs << o.table + '.' + o.column;
            continue;
        }
        const TableDef *t = schema.table(o.table);
        if (!t) throw DbError("view " + view.name + " names no described table " + o.table);
        for (const ColumnDef &c : t->columns) outputs << o.table + '.' + c.name;
    }
    // view.from, joins included, is appended as written.
    return "CREATE VIEW " + plainName(view.name) + " AS SELECT " + outputs.join(", ") + " FROM " + view.from;
}

void createTables(Connection &con, const QVector<TableDef> &tables) {
    // Table, index and view statements change no rows; a failure throws.
    for (const QString &sql : con.dialect().ddlPrerequisites()) (void)con.exec(sql);
    for (const TableDef &t : tables) (void)con.exec(createTableSql(con.dialect(), t));
}

void createIndexesAndViews(Connection &con, const QVector<TableDef> &tables, const SchemaDef &schema) {
    for (const TableDef &t : tables)
        for (const QString &sql : createIndexSql(con.dialect(), t)) (void)con.exec(sql);
    for (const ViewDef &v : schema.views) (void)con.exec(createViewSql(schema, v));
}

void insertRows(Connection &con, const TableDef &table, const QVector<QVector<QVariant>> &rows) {
    const int width = int(table.columns.size());
    const QString marks = '(' + QStringList(width, "?").join(", ") + ')';
    const QString head = "INSERT INTO " + plainName(table.name) + " (" + columnList(table) + ") VALUES ";
    // Keeps each statement at about 500 parameters or fewer: with 12 columns, 500/12 gives 41 rows
    // per statement. A table wider than 500 columns still inserts one row per statement.
    const int perStatement = std::max(1, 500 / width);
    for (int first = 0; first < rows.size(); first += perStatement) {
        const int count = std::min<int>(perStatement, int(rows.size()) - first);
        QVariantList values;
        for (int r = first; r < first + count; ++r) {
            // A row of the wrong width throws, and the rows of earlier statements stay inserted.
            if (rows[r].size() != width) throw DbError("a row of " + table.name + " does not match its columns");
            values += QVariantList(rows[r].begin(), rows[r].end());
        }
        // The count exec returns is compared with the rows in this batch, and a short count
        // throws.
        if (con.exec(head + QStringList(count, marks).join(", "), values) != count)
            throw DbError("the rows of " + table.name + " were not all inserted");
    }
}
