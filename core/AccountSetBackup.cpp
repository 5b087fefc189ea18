#include "AccountSetBackup.h"

#include "AccountSet.h"
#include "AccountSetCopy.h"
#include "BackupFile.h"
#include "BillTypeCode.h"
#include "Connection.h"
#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace {
const QString partInfix = ".part-";

// An empty file of the owner's only, beside the backup file, for the backup
// being written. Parts that an interrupted backup of that file left are removed.
QString partFile(const QString &file) {
    const QFileInfo target(file);
    const QDir folder = target.dir();
    for (const QString &left : folder.entryList({target.fileName() + partInfix + "*"}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(left));
    QTemporaryFile part(file + partInfix + "XXXXXX");
    part.setAutoRemove(false);
    if (!part.open()) throw DbError("无法写入备份文件 " + file + "：" + part.errorString());
    return part.fileName();
}

void writeFile(Connection &con, const QString &dbname, const QString &part) {
    Connection out;
    if (con.dialect().copyToFile(con, part)) {
        out.openFile(part);
        out.beginTransaction();
    } else {
        out.openFile(part);
        out.beginTransaction();
        con.beginReadSnapshot();
        copyAccountSet(con, out);
        con.commit();
    }
    // The checksum is of the rows as the file holds them, read as a restore reads them.
    markAsBackup(out, dbname, con.engine(), accountSetChecksum(out));
    out.commit();
}

void requireValidBillTypeCodes(Connection &con) {
    for (const PacketRow &r : con.select("SELECT code FROM billtype ORDER BY fid").rows)
        if (!isValidBillTypeCode(r.values[0].toString()))
            throw DbError("a bill type of the backup has an unusable code: " + r.values[0].toString());
}
}

void writeBackup(Connection &con, const QString &dbname, const QString &file) {
    if (con.inTransaction()) throw DbError("cannot back up inside a transaction");
    const QString previous = con.currentDatabase();
    const QString part = partFile(file);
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
    const QByteArray expected = requireBackup(in, file);
    in.beginReadSnapshot();
    makeAccountSetDatabase(con, dbname, [&] {
        const QByteArray found = copyAccountSet(in, con);
        if (!expected.isEmpty() && found != expected)
            throw DbError("the rows of the backup do not match its checksum: " + file);
        requireValidBillTypeCodes(con);
        if (finish) finish();
    });
    in.commit();
}
