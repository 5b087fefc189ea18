/*
 * Marks databases that a restore is building, so that a later start can tell them from everything
 * else. Each such database gets a name with the restore prefix and a random number, and a one-row
 * mark table holding the token and the session. On engines of files it also gets a token file
 * beside its file, and the connection holds the database shared meanwhile. markAsLeftover commits
 * the mark in its own transaction, while unmarkLeftover drops it within the caller's.
 * unmarkRestoring releases the hold that markRestoring took, so the two go in that order.
 */
#include "AccountSetMarks.h"

#include "Connection.h"
#include "DbError.h"
#include "OwnFile.h"
#include "SchemaDdl.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>

namespace {
const QString kPrefix = "restore_";
// The mark's one row holds this: a table of that name that someone else made does not.
const QString kToken = "vellumark: a restore not yet complete";
const QString kMarkSuffix = "-restoring";

// The mark file of a database of an engine of files; "" on a server.
QString markFile(Connection &con, const QString &name) {
    const QString file = con.databaseFile(name);
    return file.isEmpty() ? QString() : file + kMarkSuffix;
}

void refusedAsDbError(const std::function<void()> &work) {
    try {
        work();
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}
}

// Draws random 64-bit numbers written in base 36 until one names no existing database; a session
// tag, when the dialect gives one, sits between prefix and number, as prefix + tag + "_" + digits.
QString leftoverName(Connection &con) {
    QString session = con.dialect().sessionTag(con);
    if (!session.isEmpty()) session += "_";
    for (;;) {
        const QString name = kPrefix + session + QString::number(QRandomGenerator::global()->generate64(), 36);
        if (!con.databaseExists(name)) return name;
    }
}

const TableDef &leftoverMarkTable() {
    static const TableDef table{"vellumark_restoring",
                                {{"token", ColumnKind::Text, 100, true}, {"session", ColumnKind::Text, 50}},
                                {},
                                "token"};
    return table;
}

// The test ignores case, so a name such as "RESTORE_x" counts as well.
bool hasLeftoverName(const QString &name) { return name.startsWith(kPrefix, Qt::CaseInsensitive); }

void markAsLeftover(Connection &con) {
    con.beginTransaction();
    try {
        createTables(con, {leftoverMarkTable()});
        insertRows(con, leftoverMarkTable(), {{kToken, con.dialect().sessionTag(con)}});
        con.commit();
    } catch (...) {
        con.rollback();
        throw;
    }
}

// A failure throws.
void unmarkLeftover(Connection &con) { (void)con.exec("DROP TABLE " + leftoverMarkTable().name); }

std::optional<QString> leftoverSession(Connection &con) {
    const TableDef &mark = leftoverMarkTable();
    if (!con.tableExists(mark.name, false)) return std::nullopt;
    const DataPacket rows = con.select("SELECT " + columnList(mark) + " FROM " + mark.name, {}, 2);
    // Only exactly one row carrying the token counts as the program's mark; an empty table, more
    // rows or another text give nothing.
    if (rows.rowCount() != 1 || rows.rows[0].values[0].toString() != kToken) return std::nullopt;
    return rows.rows[0].values[1].toString();
}

void markRestoring(Connection &con, const QString &name) {
    const QString file = markFile(con, name);
    if (file.isEmpty()) return;
    // The hold is taken before the file is written and given back when writing fails, so a failed
    // mark leaves no hold behind.
    con.dialect().holdShared(con, name);
    try {
        refusedAsDbError([&] { OwnFile::save(file, kToken.toUtf8(), QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    } catch (...) {
        con.dialect().releaseShared(con, name);
        throw;
    }
}

void unmarkRestoring(Connection &con, const QString &name) {
    const QString file = markFile(con, name);
    if (file.isEmpty()) return;
    // The file goes before the hold: when removing it throws, the hold stays.
    refusedAsDbError([&] { OwnFile::remove(file); });
    con.dialect().releaseShared(con, name);
}

QStringList markedRestoring(Connection &con) {
    // The file of the bare prefix only serves to find the folder the database files lie in; a
    // server gives "" and so no names.
    const QString probe = con.databaseFile(kPrefix);
    if (probe.isEmpty()) return {};
    QStringList names;
    const QDir folder = QFileInfo(probe).dir();
    for (const QString &f : folder.entryList({kPrefix + "*.sqlite" + kMarkSuffix}, QDir::Files | QDir::System)) {
        // Cutting ".sqlite-restoring" off the file name leaves the database name.
        const QString name = f.chopped(QString(".sqlite" + kMarkSuffix).size());
        if (!Dialect::isValidDatabaseName(name) || !hasLeftoverName(name)) continue;
        std::optional<QByteArray> mark;
        try {
            mark = OwnFile::read(folder.filePath(f), 256);
        } catch (const OwnFileRefused &) {
            // The same goes for a file whose content is not exactly the token, which is skipped
            // below.
            continue;  // no mark of the program's
        }
        if (mark && QString::fromUtf8(*mark) == kToken) names << name;
    }
    return names;
}
