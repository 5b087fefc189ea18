#include "AccountSetBackup.h"

#include "AccountSet.h"
#include "AccountSetCopy.h"
#include "AccountSetMarks.h"
#include "BackupFile.h"
#include "BillTypeCode.h"
#include "Connection.h"
#include "DbError.h"
#include "References.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace {
const QString partInfix = ".part-";
const QString partSuffix = "XXXXXX";  // made random by QTemporaryFile

// An empty file of the owner's only, beside the backup file, for the backup
// being written. Parts that an interrupted backup of that file left are removed.
QString partFile(const QString &file) {
    const QFileInfo target(file);
    const QDir folder = target.dir();
    // The part's name is the file's and a suffix: both must fit the file system's limit of a name.
    const long nameMax = pathconf(QFile::encodeName(folder.path()).constData(), _PC_NAME_MAX);
    const qsizetype room = (nameMax > 0 ? nameMax : 255) - partInfix.size() - 6;
    if (QFile::encodeName(target.fileName()).size() > room)
        throw DbError(QStringLiteral("备份文件名太长：文件系统只容得下 %1 个字节（一个汉字占3个字节）的名字，"
                                     "请换一个短些的文件名！")
                          .arg(room));
    // Found by the exact prefix and the length of the random part: the name as typed is no pattern.
    const QString prefix = target.fileName() + partInfix;
    for (const QString &left : folder.entryList(QDir::Files | QDir::Hidden))
        if (left.size() == prefix.size() + partSuffix.size() && left.startsWith(prefix)) QFile::remove(folder.filePath(left));
    QTemporaryFile part(file + partInfix + partSuffix);
    part.setAutoRemove(false);
    if (!part.open())
        throw DbError(QStringLiteral("无法写入备份文件 %1，请检查备份文件夹是否存在、可写，磁盘是否已满。").arg(file));
    return part.fileName();
}

void writeFile(Connection &con, const QString &dbname, const QString &part) {
    Connection out;
    if (con.dialect().copyToFile(con, part)) {
        out.openFile(part);
        out.beginTransaction();
        // A backup holds rows, never anything that runs: the set's checks are made again when it is restored.
        dropReferenceChecks(out);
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
            throw DbError(QStringLiteral("备份中票据类型的代码“%1”无法使用，请换一个备份文件。").arg(r.values[0].toString()));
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
                   const std::function<void()> &finish, bool marked) {
    Connection in;
    const QByteArray expected = openBackup(in, file);
    in.beginReadSnapshot();
    makeAccountSetDatabase(
        con, dbname,
        [&] {
            const QByteArray found = copyAccountSet(in, con);
            if (!expected.isEmpty() && found != expected) throw damagedBackup(file);
            createReferenceChecks(con, dbname);
            requireValidBillTypeCodes(con);
            if (finish) finish();
            if (marked) unmarkLeftover(con);
        },
        marked ? std::function<void()>([&] { markAsLeftover(con); }) : std::function<void()>());
    in.commit();
}
