#pragma once
#include "Connection.h"
#include "SchemaModel.h"

// Row n of a described table with a value of its kind in every column; a
// sparse row leaves every column null that may be. The identity column is
// left to the server.
void insertSample(Connection &con, const TableDef &table, int n, bool sparse = false);
// Only the columns that must be given, but for the one named without.
void insertRequired(Connection &con, const TableDef &table, const QString &without = {});
// The rows of a table, in key order, equal in both databases: names, types and values.
void expectSameRows(Connection &a, Connection &b, const TableDef &table);
