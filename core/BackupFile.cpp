#include "BackupFile.h"

#include "Clock.h"
#include "Connection.h"
#include "DbError.h"

namespace {
const char *const kKind = "vellumark account set";
const char *const kVersion = "2";
const char *const kVersionWithoutChecksum = "1";
}

void markAsBackup(Connection &file, const QString &dbname, Engine source, const QByteArray &checksum) {
    file.exec("CREATE TABLE backupinfo (name varchar(50) NOT NULL PRIMARY KEY, value varchar(200))");
    file.exec("INSERT INTO backupinfo (name, value) VALUES (?, ?), (?, ?), (?, ?), (?, ?), (?, ?), (?, ?)",
              {"kind", kKind, "version", kVersion, "dbname", dbname.toLower(), "engine",
               source == Engine::SQLite ? "SQLite" : "PostgreSQL", "made",
               clockNow().toString("yyyy-MM-dd hh:mm:ss"), "checksum", QString::fromLatin1(checksum)});
}

QByteArray requireBackup(Connection &file, const QString &path) {
    DataPacket info;
    try {
        if (file.tableExists("backupinfo")) info = file.select("SELECT name, value FROM backupinfo");
    } catch (const DbError &e) {
        throw DbError("不是帐套备份文件：" + path + " (" + e.message() + ")");
    }
    QString kind, version, checksum;
    for (const PacketRow &r : info.rows) {
        if (r.values[0].toString() == "kind") kind = r.values[1].toString();
        if (r.values[0].toString() == "version") version = r.values[1].toString();
        if (r.values[0].toString() == "checksum") checksum = r.values[1].toString();
    }
    if (kind != kKind) throw DbError("不是帐套备份文件：" + path);
    if (version == kVersionWithoutChecksum) return {};
    if (version != kVersion) throw DbError("无法读取版本为 " + version + " 的备份文件：" + path);
    if (checksum.isEmpty()) throw DbError("备份文件没有数据校验和：" + path);
    return checksum.toLatin1();
}
