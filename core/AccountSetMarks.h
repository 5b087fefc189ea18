#pragma once
#include "SchemaModel.h"

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// What the program makes and may remove again by itself, at the next start:
// a database being restored. It is made under a name of its own and carries a
// mark table, written and committed before any of the backup's rows, until
// its restore is complete. Only a database with both is what a restore left.

// The table that marks a database as being restored.
const TableDef &leftoverMarkTable();

// An unused name for a database being restored; on a server it carries the
// session that restores it.
QString leftoverName(Connection &con);
// True for a name that leftoverName gives (a name no account set may have).
bool hasLeftoverName(const QString &name);

// Marks the current database as being restored by this session (its own transaction).
void markAsLeftover(Connection &con);
// Removes the mark from the current database, in the caller's transaction.
void unmarkLeftover(Connection &con);
// The session that marked the current database ("" on an engine without
// sessions), or nothing when the database carries no mark of the program's.
std::optional<QString> leftoverSession(Connection &con);

// On an engine of files, a database being restored is marked from before it
// is made until it has taken the place of the set restored, or is gone, by a
// file of its own beside it (<file>-restoring), and held by the connection
// meanwhile: what a restore cut short at any point leaves, whole or in part,
// carries the mark. Nothing on a server, whose restores are marked inside
// their databases only.
void markRestoring(Connection &con, const QString &name);
// Removes the mark and the hold: the database is in its place or gone.
void unmarkRestoring(Connection &con, const QString &name);
// The names of the databases that carry the mark, the database there or not.
QStringList markedRestoring(Connection &con);
