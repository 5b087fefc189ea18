#pragma once
#include "SchemaModel.h"

#include <QStringList>

// The tables, indexes, views and seed rows of every account-set database.
const SchemaDef &accountSetSchema();

// The account-set list materialdblist of the master database.
const TableDef &masterListTable();

// The bill-number pool billtypelist with its pool columns (im<code>, ex<code>).
TableDef billtypelistTable(const QStringList &poolColumns);

// The caption the program shows for a column of that name (Tablefield), when
// every table that describes one gives it the same; "" when none does.
QString columnTitle(const QString &column);
