#pragma once
#include "SchemaModel.h"

#include <QStringList>

class Connection;
class Dialect;

// A column's name as the statements that make, read and fill a described
// table write it: quoted when it is in lower case, so that a pool column that
// is also a keyword (exa, "except") is taken as a name; a name in mixed case
// is left as the program's statements write it. Refused unless plain.
QString columnIdent(const QString &name);
// The described columns of a table, so written, separated by commas.
QString columnList(const TableDef &table);

// CREATE TABLE of a described table on the engine; schema qualifies its name
// ("master"), ifMissing leaves a table that exists as it is.
QString createTableSql(const Dialect &dialect, const TableDef &table, const QString &schema = {},
                       bool ifMissing = false);
QStringList createIndexSql(const Dialect &dialect, const TableDef &table);
// ALTER TABLE that gives a described table one of its columns.
QString addColumnSql(const Dialect &dialect, const TableDef &table, const ColumnDef &column);
QString createViewSql(const SchemaDef &schema, const ViewDef &view);

// The tables made in the current database, with what their types need first.
void createTables(Connection &con, const QVector<TableDef> &tables);
// Their indexes, then the views of the schema.
void createIndexesAndViews(Connection &con, const QVector<TableDef> &tables, const SchemaDef &schema);
// Rows given for every column of the table, in its order, inserted a batch per statement.
void insertRows(Connection &con, const TableDef &table, const QVector<QVector<QVariant>> &rows);
