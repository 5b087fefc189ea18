#pragma once
#include <QString>
#include <functional>

class Connection;

// Writes the account-set database dbname to a backup file (see BackupFile.h)
// that either engine restores. A file of that name is replaced only once the
// backup is complete. The current database stays current.
void writeBackup(Connection &con, const QString &dbname, const QString &file);

// Restores a backup file as the new account-set database dbname, with every
// row and the numbering of every identity column as they were backed up, then
// runs finish() in the same transaction with dbname current. A name in use is
// refused; a failure leaves no database behind.
void restoreBackup(Connection &con, const QString &file, const QString &dbname,
                   const std::function<void()> &finish = {});
