#include "BackupUser.h"

#include "BackupFile.h"
#include "Connection.h"
#include "DbError.h"
#include "PasswordHash.h"

void setBackupUserPassword(const QString &file, const QString &uname, const QString &password) {
    Connection con;
    con.openFile(file);
    requireBackup(con, file);
    con.beginTransaction();
    try {
        if (con.exec("update userpw set password=? where lower(uname)=lower(?)", {HashUserPassword(password), uname}) != 1)
            throw DbError("the backup " + file + " has no single user " + uname);
        con.commit();
    } catch (...) {
        con.rollback();
        throw;
    }
}
