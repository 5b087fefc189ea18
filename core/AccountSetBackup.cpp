#include "AccountSetBackup.h"

#include "AccountSet.h"
#include "AccountSetCopy.h"
#include "BackupFile.h"
#include "Connection.h"
#include "DbError.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>

namespace {
// A name of no file yet, beside the backup file, for the backup being written.
QString partName(const QString &file) {
    QTemporaryFile part(file + ".part-XXXXXX");
    if (!part.open()) throw DbError("无法写入备份文件 " + file + "：" + part.errorString());
    return part.fileName();
}

void writeFile(Connection &con, const QString &dbname, const QString &part) {
    Connection out;
    if (con.engine() == Engine::SQLite) {
        con.exec("VACUUM INTO ?", {part});
        out.openFile(part);
        out.beginTransaction();
    } else {
        out.openFile(part);
        out.beginTransaction();
        con.beginReadSnapshot();
        copyAccountSet(con, out);
        con.commit();
    }
    markAsBackup(out, dbname, con.engine());
    out.commit();
}
}

void writeBackup(Connection &con, const QString &dbname, const QString &file) {
    if (con.inTransaction()) throw DbError("cannot back up inside a transaction");
    const QString previous = con.currentDatabase();
    const QString part = partName(file);
    try {
        con.switchDatabase(dbname);
        writeFile(con, dbname, part);
        con.switchDatabase(previous);
        // A backup holds the users' password hashes: for its owner's eyes only.
        if (!QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner))
            throw DbError("无法限制文件的访问权限：" + part);
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0)
            throw DbError("无法替换文件：" + file);
    } catch (...) {
        QFile::remove(part);
        con.rollback();
        con.switchDatabase(previous);
        throw;
    }
}

void restoreBackup(Connection &con, const QString &file, const QString &dbname,
                   const std::function<void()> &finish) {
    Connection in;
    in.openFile(file, true);
    requireBackup(in, file);
    in.beginReadSnapshot();
    makeAccountSetDatabase(con, dbname, [&] {
        copyAccountSet(in, con);
        if (finish) finish();
    });
    in.commit();
}
