#pragma once
#include "DbError.h"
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
// What a backup file may hold at most, checked before its rows are read: the
// whole file, the rows of one table, one value.
constexpr qint64 kBackupMaxFileBytes = qint64(4) << 30;
constexpr qlonglong kBackupMaxTableRows = 5'000'000;
constexpr int kBackupMaxValueBytes = 1 << 20;

// Opens the backup file path on file (read-only unless writable) and refuses,
// with "不是帐套备份文件：path" and what to do, a file that is none: laid out
// otherwise than a backup (BackupSchema.h, checked before anything in the
// file is evaluated), damaged, over the bounds, with an integer out of its
// column's range or an id or counter at its end, or of a version this
// program does not read.
// Gives the checksum of its rows (empty for a version-1 file, which has none).
QByteArray openBackup(Connection &file, const QString &path, bool writable = false);

// The refusal of a file that is no backup this program restores.
class BackupRefused : public DbError {
public:
    using DbError::DbError;
};

// The refusal of a file whose rows do not match its checksum.
BackupRefused damagedBackup(const QString &path);
