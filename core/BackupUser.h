#pragma once
#include <QString>

// Gives a user of the account set held in a backup file a new password: its
// hash replaces the stored one, so the password itself is never kept. Throws
// DbError when the file is no backup or holds no user of that name.
void setBackupUserPassword(const QString &file, const QString &uname, const QString &password);
