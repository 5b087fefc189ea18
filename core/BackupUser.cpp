/*
 * Replaces a user's password hash in a backup file within one transaction: the file's rows are
 * first checked against its stored checksum, then the hash is written and the checksum is
 * recomputed over the changed rows, and any throw rolls all of it back.
 */
#include "BackupUser.h"

#include "AccountSetCopy.h"
#include "BackupFile.h"
#include "Connection.h"
#include "DbError.h"
#include "PasswordHash.h"

void setBackupUserPassword(const QString &file, const QString &uname, const QString &password) {
    Connection con;
    const QByteArray checksum = openBackup(con, file, true);
    con.beginTransaction();
    try {
        // A damaged file is not sealed again with a checksum of its own.
        if (!checksum.isEmpty() && accountSetChecksum(con) != checksum)
            throw damagedBackup(file);
        if (con.exec("update userpw set password=? where lower(uname)=lower(?)", {HashUserPassword(password), uname}) != 1)
            throw DbError("the backup " + file + " has no single user " + uname);
        // A version-1 file, whose checksum is empty, gets no checksum written.
        if (!checksum.isEmpty()
            && con.exec("update backupinfo set value=? where name='checksum'",
                        {QString::fromLatin1(accountSetChecksum(con))})
                   != 1)
            throw damagedBackup(file);
        con.commit();
    } catch (...) {
        con.rollback();
        throw;
    }
}
