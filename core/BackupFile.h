#pragma once
#include "Dialect.h"

#include <QString>

class Connection;

// A backup file is a SQLite database holding the tables of one account set
// and the table backupinfo, which says what the file holds (name, value):
// kind, version, dbname (the database backed up), engine (its engine) and
// made (when).

// Writes backupinfo into a file that holds the tables of the account set dbname.
void markAsBackup(Connection &file, const QString &dbname, Engine source);
// Refuses a file that is no account-set backup of a version this program reads.
void requireBackup(Connection &file, const QString &path);
