#pragma once
#include "SchemaModel.h"

#include <QByteArray>

class Connection;

// The tables of the account set current on from: the schema's (without the
// added columns that an earlier version's set or backup lacks), and the
// bill-number pool with its columns when it is a table.
QVector<TableDef> tablesOf(Connection &from);

// Copies the account set that is current on from into the current, empty
// database of to, on either engine: its tables with every row and the
// numbering of their identity columns, the bill-number pool when there is one,
// then the indexes and views; the copy has every column of the schema. Only the schema's own tables and columns are
// read; a table the schema names must be a table, never a view. Gives the
// checksum of the rows read.
QByteArray copyAccountSet(Connection &from, Connection &to);

// The checksum of every row of the account set current on from, read as
// copyAccountSet reads them: a flipped byte anywhere in a value changes it.
QByteArray accountSetChecksum(Connection &from);
