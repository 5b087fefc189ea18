#include "AccountSetBackup.h"

#include "AccountSet.h"
#include "AccountSetCopy.h"
#include "AccountSetMarks.h"
#include "BackupFile.h"
#include "BillTypeCode.h"
#include "Connection.h"
#include "DbError.h"
#include "OwnFile.h"
#include "References.h"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {
// The engine's journal beside a part while its transaction is open.
const QString kJournal = QStringLiteral("-journal");

// A refusal of the file class in the words it gives.
template <class Work> void ownFiles(Work work) {
    try {
        work();
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}

// An empty file of the owner's only, beside the backup file, for the backup
// being written, named with the mark of the program's temporary files. Parts
// with that mark that an interrupted backup of that file left are removed,
// with the journals the engine kept beside them.
QString partFile(const QString &file) {
    const QFileInfo target(file);
    // The part's name is the file's and the mark: both must fit the file system's limit of a name.
    const long nameMax = pathconf(QFile::encodeName(target.path()).constData(), _PC_NAME_MAX);
    const qsizetype room = (nameMax > 0 ? nameMax : 255) - OwnFile::kTemporaryExtraBytes;
    if (QFile::encodeName(target.fileName()).size() > room)
        throw DbError(QStringLiteral("备份文件名太长：文件系统只容得下 %1 个字节（一个汉字占3个字节）的名字，"
                                     "请换一个短些的文件名！")
                          .arg(room));
    OwnFile::removeTemporaries(file, {kJournal});
    return OwnFile::makeTemporary(file);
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
        if (!OwnFile::restrictMode(part, QFile::ReadOwner | QFile::WriteOwner))
            throw DbError("无法限制文件的访问权限：" + part);
        OwnFile::replace(part, file);
    } catch (...) {
        try {
            ownFiles([&] {
                OwnFile::remove(part + kJournal);
                OwnFile::remove(part);
            });
        } catch (const DbError &) {
            // What failed first is what the user is told; a part that stays
            // carries the mark, and the next backup of the file removes it.
        }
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
            QByteArray found;
            try {
                found = copyAccountSet(in, con);
            } catch (const EngineError &) {
                throw;
            } catch (const DbError &e) {
                // The program's own refusal of what the file holds: with the file.
                if (!e.statement().isEmpty()) throw;
                throw BackupRefused(QStringLiteral("帐套备份文件 %1 不能还原：%2").arg(file, e.message()));
            }
            if (!expected.isEmpty() && found != expected) throw damagedBackup(file);
            createReferenceChecks(con, dbname);
            requireValidBillTypeCodes(con);
            if (finish) finish();
            if (marked) unmarkLeftover(con);
        },
        marked ? std::function<void()>([&] { markAsLeftover(con); }) : std::function<void()>());
    in.commit();
}
