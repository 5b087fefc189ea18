#pragma once
#include <QStringList>

class Connection;

// What keeps the current database from being read as an account set, one
// line each: a table of the schema or of extraTables that is missing or no
// plain table, and every trigger, virtual table or object of another kind
// than tables, views and their indexes. Empty when its tables can be read as
// data and nothing of it runs.
QStringList unreadableObjects(Connection &con, const QStringList &extraTables = {});

// The same, and every object beyond the account set's own (the schema's
// tables and views, the bill-number pool, their indexes and identity
// sequences) or that another user made: empty only for what the program
// makes as an account set, or for a database that holds nothing at all.
QStringList foreignObjects(Connection &con);
