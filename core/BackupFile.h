#pragma once
#include "Dialect.h"

#include <QByteArray>
#include <QString>

class Connection;

// A backup file is a SQLite database holding the tables of one account set
// and the table backupinfo, which says what the file holds (name, value):
// kind, version, dbname (the database backed up), engine (its engine), made
// (when) and, from version 2 on, checksum (of every row, see accountSetChecksum).

// Writes backupinfo into a file that holds the tables of the account set dbname.
void markAsBackup(Connection &file, const QString &dbname, Engine source, const QByteArray &checksum);
// Refuses a file that is no account-set backup of a version this program
// reads; gives the checksum of its rows (empty for a version-1 file, which has none).
QByteArray requireBackup(Connection &file, const QString &path);
