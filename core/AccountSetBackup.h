#pragma once
#include <QString>
#include <functional>

class Connection;

// Writes the account-set database dbname to a backup file (see BackupFile.h)
// that either engine restores. A file of that name is replaced only once the
// backup is complete. The current database stays current. The file's name is
// taken as it is: no character in it is a pattern.
void writeBackup(Connection &con, const QString &dbname, const QString &file);

// Restores a backup file as the new account-set database dbname, with every
// row as it was backed up and every row counter past the highest id restored,
// then runs finish() in the same transaction with dbname current. A name in
// use is refused; a failure leaves no database behind. marked: the database
// carries the mark of a restore under way (AccountSetMarks.h) until its rows
// are all in, so that what a crash leaves is removed at the next start.
void restoreBackup(Connection &con, const QString &file, const QString &dbname,
                   const std::function<void()> &finish = {}, bool marked = false);
