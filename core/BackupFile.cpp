#include "BackupFile.h"

#include "AccountSetCopy.h"
#include "BackupSchema.h"
#include "Clock.h"
#include "Connection.h"
#include "OwnFile.h"
#include "NativeStatement.h"
#include "PasswordHash.h"
#include "SchemaDdl.h"

#include <QFileInfo>
#include <limits>

namespace {
const char *const kKind = "vellumark account set";
const char *const kVersion = "2";
const char *const kVersionWithoutChecksum = "1";
// backupinfo holds a few rows; a file with more is none of ours.
constexpr int kInfoRows = 100;

BackupRefused notABackup(const QString &path, const QString &why) {
    return BackupRefused(QStringLiteral("不是帐套备份文件：%1\n%2请选择用“备份帐套”做成的备份文件。").arg(path, why));
}

// What keeps a file's layout from a backup's, the first few of it.
QString layoutFaults(const QStringList &faults) {
    constexpr int kShown = 5;
    QString text = faults.mid(0, kShown).join(QStringLiteral("；"));
    if (faults.size() > kShown) text += QStringLiteral("；等 %1 处").arg(faults.size());
    return QStringLiteral("它不是按帐套备份的样子做的：") + text + QStringLiteral("。");
}

// Reads the description of the backup; the file holds nothing but plain tables of an account set by now.
QByteArray readInfo(Connection &file, const QString &path) {
    const DataPacket info = file.select("SELECT name, value FROM backupinfo", {}, kInfoRows + 1);
    if (info.rowCount() > kInfoRows)
        throw notABackup(path, QStringLiteral("表 backupinfo 有多于 %1 行，备份文件的说明只有几行。").arg(kInfoRows));
    QString kind, version, checksum;
    for (const PacketRow &r : info.rows) {
        if (r.values[0].toString() == "kind") kind = r.values[1].toString();
        if (r.values[0].toString() == "version") version = r.values[1].toString();
        if (r.values[0].toString() == "checksum") checksum = r.values[1].toString();
    }
    if (kind != kKind)
        throw notABackup(path, kind.isEmpty() ? QStringLiteral("表 backupinfo 没有说明它是什么文件。")
                                              : QStringLiteral("表 backupinfo 说明它是“%1”，不是本程序的帐套备份。")
                                                    .arg(kind.left(50)));
    if (version == kVersionWithoutChecksum) return {};
    if (version != kVersion)
        throw BackupRefused(QStringLiteral("这个备份文件的版本（%1）本程序无法读取：%2\n请用做成它的程序还原，或换一个备份文件。")
                          .arg(version.left(20), path));
    if (checksum.isEmpty()) throw damagedBackup(path);
    return checksum.toLatin1();
}

// Every table restored is counted and every value it holds measured, without
// holding any: the engine refuses to load a value over the bound. Integer
// columns hold integers their type stores on both engines, and no id or
// counter is at the end of its range, where the next one could not be stored.
void requireBounds(Connection &file, const QString &path) {
    constexpr qlonglong kIntMax = std::numeric_limits<qint32>::max();
    constexpr qlonglong kSmallMax = std::numeric_limits<qint16>::max();
    for (const TableDef &t : tablesOf(file)) {
        const QString overBounds = QStringLiteral("表 %1 的行数超过 %2 行，或其中有大于 %3 字节的值。")
                                       .arg(t.name)
                                       .arg(kBackupMaxTableRows)
                                       .arg(kBackupMaxValueBytes);
        auto isInteger = [](const ColumnDef &c) {
            return c.kind == ColumnKind::Integer || c.kind == ColumnKind::SmallInt || c.kind == ColumnKind::Flag;
        };
        // An integer's size is its type's; a value of another type in its column is refused.
        QStringList parts;
        for (const ColumnDef &c : t.columns) {
            const QString name = columnIdent(c.name);
            parts << (isInteger(c) ? QString("min(%1), max(%1), sum(typeof(%1) NOT IN ('integer', 'null'))").arg(name)
                                   : QString("max(length(CAST(%1 AS BLOB)))").arg(name));
        }
        DataPacket p;
        try {
            // The rows are counted first: a table over the bound is not read through.
            if (file.select("SELECT count(*) AS n FROM " + t.name).value(0, "n").toLongLong() > kBackupMaxTableRows)
                throw notABackup(path, overBounds);
            p = file.select("SELECT " + parts.join(", ") + " FROM " + t.name);
        } catch (const DbError &) {
            throw notABackup(path, overBounds);
        }
        if (!p.rowCount()) throw notABackup(path, overBounds);
        const QVector<QVariant> &r = p.rows[0].values;
        int at = 0;
        for (const ColumnDef &c : t.columns) {
            if (!isInteger(c)) {
                if (r[at++].toLongLong() > kBackupMaxValueBytes) throw notABackup(path, overBounds);
                continue;
            }
            const qlonglong limit = c.kind == ColumnKind::Integer ? kIntMax : kSmallMax;
            const QVariant low = r[at++], high = r[at++];
            const bool other = r[at++].toLongLong() > 0;
            const bool outside = (!isNullValue(low) && low.toLongLong() < -limit - 1)
                || (!isNullValue(high) && high.toLongLong() > limit);
            if (other || outside)
                throw notABackup(path, QStringLiteral("表 %1 的字段 %2 中有不是整数或超出范围的值。").arg(t.name, c.name));
            // The ids the server or a counter numbers, and the counters themselves.
            const bool numbered = c.identity || !c.counter.isEmpty()
                || (t.name == "IDlist" && c.name.compare("id", Qt::CaseInsensitive) == 0);
            if (numbered && !isNullValue(high) && high.toLongLong() >= kIntMax)
                throw notABackup(path, QStringLiteral("表 %1 的编号已到上限 %2，其后的编号无法存放。").arg(t.name).arg(kIntMax));
        }
        if (const ColumnDef *id = t.identityColumn(); id && file.lastIdentity(t.name, id->name) >= kIntMax)
            throw notABackup(path, QStringLiteral("表 %1 的编号已到上限 %2，其后的编号无法存放。").arg(t.name).arg(kIntMax));
    }
}

// Every password hash of the file is one of the program's own: a login or a
// deletion never verifies a hash of parameters that another made.
void requireOwnHashes(Connection &file, const QString &path) {
    bool foreign = false;
    file.scan("SELECT password FROM userpw",
              [&](const ResultRow &r) { foreign = foreign || isForeignPasswordHash(r.text(0)); });
    if (foreign) throw notABackup(path, QStringLiteral("其中有不是本程序做成的用户密码。"));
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
    // A link or a special file is refused before the engine opens it by name.
    try {
        OwnFile::check(path);
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
    if (QFileInfo(path).size() == 0) throw notABackup(path, QStringLiteral("文件是空的。"));
    if (QFileInfo(path).size() > kBackupMaxFileBytes)
        throw notABackup(path, QStringLiteral("文件大于 %1 GB。").arg(kBackupMaxFileBytes >> 30));
    try {
        file.openFile(path, !writable);
        file.readAsData(kBackupMaxValueBytes);
        // What the file declares comes first: the check below reads every row.
        if (const QStringList faults = BackupSchema(BackupSchema::Use::BackupFile).faults(file); !faults.isEmpty())
            throw notABackup(path, layoutFaults(faults));
        // The file's own check constraints are never evaluated; its rows meet the schema's when they are inserted.
        // A pragma's failure throws; it changes no row.
        (void)file.exec("PRAGMA ignore_check_constraints = ON");
        const DataPacket check = file.select("PRAGMA quick_check", {}, 1);
        (void)file.exec("PRAGMA ignore_check_constraints = OFF");
        if (!check.rowCount() || check.rows[0].values[0].toString() != "ok")
            throw notABackup(path, QStringLiteral("文件已损坏或不完整。"));
        requireBounds(file, path);
        requireOwnHashes(file, path);
        return readInfo(file, path);
    } catch (const BackupRefused &) {
        throw;
    } catch (const std::exception &) {
        // The engine's own words (not a database, a damaged page, a value too big, a value that is not of
        // its column's type) are no help to a clerk.
        throw notABackup(path, QStringLiteral("文件已损坏、不完整，或根本不是备份文件。"));
    }
}
