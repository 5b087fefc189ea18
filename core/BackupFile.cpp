#include "BackupFile.h"

#include "AccountSetCopy.h"
#include "AccountSetMarks.h"
#include "Clock.h"
#include "Connection.h"

#include <QFileInfo>

namespace {
const char *const kKind = "vellumark account set";
const char *const kVersion = "2";
const char *const kVersionWithoutChecksum = "1";
// backupinfo holds a few rows; a file with more is none of ours.
constexpr int kInfoRows = 100;

BackupRefused notABackup(const QString &path, const QString &why) {
    return BackupRefused(QStringLiteral("不是帐套备份文件：%1\n%2请选择用“备份帐套”做成的备份文件。").arg(path, why));
}

// Reads the description of the backup; the file holds nothing but plain tables of an account set by now.
QByteArray readInfo(Connection &file, const QString &path) {
    const DataPacket info = file.select("SELECT name, value FROM backupinfo", {}, kInfoRows + 1);
    if (info.rowCount() > kInfoRows) throw notABackup(path, QString());
    QString kind, version, checksum;
    for (const PacketRow &r : info.rows) {
        if (r.values[0].toString() == "kind") kind = r.values[1].toString();
        if (r.values[0].toString() == "version") version = r.values[1].toString();
        if (r.values[0].toString() == "checksum") checksum = r.values[1].toString();
    }
    if (kind != kKind) throw notABackup(path, QString());
    if (version == kVersionWithoutChecksum) return {};
    if (version != kVersion)
        throw BackupRefused(QStringLiteral("这个备份文件的版本（%1）本程序无法读取：%2\n请用做成它的程序还原，或换一个备份文件。")
                          .arg(version.left(20), path));
    if (checksum.isEmpty()) throw damagedBackup(path);
    return checksum.toLatin1();
}

// Every table restored is counted and every value it holds measured, without
// holding any: the engine refuses to load a value over the bound.
void requireBounds(Connection &file, const QString &path) {
    for (const TableDef &t : tablesOf(file)) {
        QStringList sizes;
        for (const QString &c : t.columnNames()) {
            if (!Dialect::isSafeIdentifier(c)) throw notABackup(path, QString());
            sizes << QString("max(length(CAST(%1 AS BLOB)))").arg(c);
        }
        const QString overBounds = QStringLiteral("表 %1 的行数超过 %2 行，或其中有大于 %3 字节的值。")
                                       .arg(t.name)
                                       .arg(kBackupMaxTableRows)
                                       .arg(kBackupMaxValueBytes);
        DataPacket p;
        try {
            p = file.select("SELECT count(*), " + sizes.join(", ") + " FROM " + t.name);
        } catch (const DbError &) {
            throw notABackup(path, overBounds);
        }
        const QVector<QVariant> r = p.rowCount() ? p.rows[0].values : QVector<QVariant>();
        bool over = r.value(0).toLongLong() > kBackupMaxTableRows;
        for (qsizetype i = 1; i < r.size(); ++i) over = over || r[i].toLongLong() > kBackupMaxValueBytes;
        if (over) throw notABackup(path, overBounds);
    }
}
}

void markAsBackup(Connection &file, const QString &dbname, Engine source, const QByteArray &checksum) {
    // A failure throws and the backup file is not made; the counts are not needed.
    (void)file.exec("CREATE TABLE backupinfo (name varchar(50) NOT NULL PRIMARY KEY, value varchar(200))");
    (void)file.exec("INSERT INTO backupinfo (name, value) VALUES (?, ?), (?, ?), (?, ?), (?, ?), (?, ?), (?, ?)",
              {"kind", kKind, "version", kVersion, "dbname", dbname.toLower(), "engine",
               source == Engine::SQLite ? "SQLite" : "PostgreSQL", "made",
               clockNow().toString("yyyy-MM-dd hh:mm:ss"), "checksum", QString::fromLatin1(checksum)});
}

BackupRefused damagedBackup(const QString &path) {
    return BackupRefused(QStringLiteral("帐套备份文件已损坏：%1\n其中的数据与备份时的不符，请换一个完好的备份文件。").arg(path));
}

QByteArray openBackup(Connection &file, const QString &path, bool writable) {
    if (QFileInfo(path).size() > kBackupMaxFileBytes)
        throw notABackup(path, QStringLiteral("文件大于 %1 GB。").arg(kBackupMaxFileBytes >> 30));
    try {
        file.openFile(path, !writable);
        file.readAsData(kBackupMaxValueBytes);
        if (!unreadableObjects(file, {"backupinfo"}).isEmpty()) throw notABackup(path, QString());
        const DataPacket check = file.select("PRAGMA quick_check", {}, 1);
        if (!check.rowCount() || check.rows[0].values[0].toString() != "ok")
            throw notABackup(path, QStringLiteral("文件已损坏或不完整。"));
        requireBounds(file, path);
        return readInfo(file, path);
    } catch (const BackupRefused &) {
        throw;
    } catch (const DbError &) {
        // The engine's own words (not a database, a damaged page, a value too big) are no help to a clerk.
        throw notABackup(path, QStringLiteral("文件已损坏、不完整，或根本不是备份文件。"));
    }
}
