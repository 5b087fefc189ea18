#include "SqliteDialect.h"

#include "Connection.h"
#include "DatabaseLock.h"
#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <unistd.h>

namespace {
QString sqlText(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }

constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QStringList companions{"-wal", "-shm"};

// Makes an empty file of the owner's only where none is, so that the engine
// opens it with that access instead of making it world-readable.
void ownFile(const QString &file) {
    if (QFile::exists(file)) return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(ownerOnly))
        throw DbError("cannot create " + file + ": " + f.errorString());
}

void moveIfThere(const QString &from, const QString &to) {
    if (!QFile::exists(from)) return;
    QFile::remove(to);
    if (!QFile::rename(from, to)) throw DbError("cannot rename " + from + " to " + to);
}

void removeWithCompanions(const QString &file) {
    for (const QString &suffix : QStringList{QString()} + companions)
        if (QFile::exists(file + suffix) && !QFile::remove(file + suffix)) throw DbError("cannot remove " + file + suffix);
}

}

SqliteDialect::SqliteDialect() = default;

SqliteDialect::~SqliteDialect() = default;

QString SqliteDialect::textType(const QString &column, int size, bool ignoreCase) const {
    return QString("varchar(%1)").arg(size) + (ignoreCase ? " COLLATE NOCASE" : "") + lengthCheck(column, size, "length");
}

QString SqliteDialect::identityColumn(const QString &primaryKey) const {
    const QString key = primaryKey.isEmpty() ? QString() : " CONSTRAINT " + checkedIdent(primaryKey);
    return "INTEGER NOT NULL" + key + " PRIMARY KEY AUTOINCREMENT";
}

QString SqliteDialect::file(const Connection &con, const QString &name) {
    return QDir(con.settings_.folder).filePath(name.toLower() + ".sqlite");
}

QString SqliteDialect::schema(const Connection &con) { return con.current_ == "master" ? "master" : "main"; }

bool SqliteDialect::copyToFile(Connection &con, const QString &file) const {
    // A failure throws; the statement changes no rows to count.
    (void)con.exec("VACUUM INTO ?", {file});
    return true;
}

void SqliteDialect::open(Connection &con) {
    const QString &folder = con.settings_.folder;
    if (!QDir().mkpath(folder)) throw DbError("无法创建数据库文件夹：" + folder);
    // The folder and its files hold password hashes and every figure: the owner's only.
    QFile::setPermissions(folder, ownerFolder);
    const QDir dir(folder);
    for (const QString &f : dir.entryList({"*.sqlite*"}, QDir::Files)) QFile::setPermissions(dir.filePath(f), ownerOnly);
    recoverFolder(con);
    openFile(con, ":memory:");
}

void SqliteDialect::closed() { hold_.reset(); }

void SqliteDialect::openFile(Connection &con, const QString &mainFile, bool readOnly) {
    con.forgetPrepared();
    con.sqlite_ = nullptr;
    if (con.db_.isValid()) {
        con.db_.close();
        con.db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(con.name_);
    }
    con.db_ = QSqlDatabase::addDatabase("QSQLITE", con.name_);
    con.db_.setDatabaseName(mainFile);
    con.db_.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=30000") + (readOnly ? ";QSQLITE_OPEN_READONLY" : ""));
    if (!con.db_.open()) throw EngineError(con.db_.lastError().text());
    // Statements are prepared and run on the engine's own handle of the
    // driver's connection, so they share its transaction.
    const QVariant handle = con.db_.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        con.sqlite_ = *static_cast<sqlite3 *const *>(handle.constData());
    if (con.singleFile_) return;
    // A long transaction (a closing) keeps the pages it wrote in memory: pages
    // spilled into the write-ahead log are found again by a search through the
    // whole log, which grows with it and makes the work grow faster than its rows.
    con.raw("PRAGMA cache_size=-131072");
    if (mainFile != ":memory:") con.raw("PRAGMA journal_mode=WAL");
    ownFile(file(con, "master"));
    con.raw("ATTACH DATABASE " + sqlText(file(con, "master")) + " AS master");
    con.raw("PRAGMA master.journal_mode=WAL");
}

void SqliteDialect::switchTo(Connection &con, const QString &target) {
    const bool master = target == "master";
    // The hold on the new database is taken before it is opened, the old one
    // given up only once its file is closed.
    std::unique_ptr<DatabaseLock> hold =
        master ? nullptr : std::make_unique<DatabaseLock>(file(con, target), DatabaseLock::Shared);
    try {
        openFile(con, master ? ":memory:" : file(con, target));
    } catch (...) {
        hold_.reset();
        con.current_.clear();
        con.open_ = false;
        throw;
    }
    hold_ = std::move(hold);
}

bool SqliteDialect::databaseExists(Connection &con, const QString &name) { return QFile::exists(file(con, name)); }

QStringList SqliteDialect::databases(Connection &con) {
    QStringList names;
    for (const QString &f : QDir(con.settings_.folder).entryList({"*.sqlite"}, QDir::Files)) {
        const QString name = f.chopped(QString(".sqlite").size());
        if (name != "master" && isValidDatabaseName(name)) names << name;
    }
    return names;
}

void SqliteDialect::createDatabase(Connection &con, const QString &name) {
    ownFile(file(con, name));
    const QString connName = con.name_ + "_create";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connName);
        db.setDatabaseName(file(con, name));
        bool ok = db.open();
        QString error = db.lastError().text();
        if (ok) {
            QSqlQuery q(db);
            ok = q.exec("PRAGMA journal_mode=WAL");
            if (!ok) error = q.lastError().text();
        }
        db.close();
        if (!ok) {
            QSqlDatabase::removeDatabase(connName);
            throw EngineError(error);
        }
    }
    QSqlDatabase::removeDatabase(connName);
}

void SqliteDialect::dropDatabase(Connection &con, const QString &name) {
    const QString f = file(con, name);
    DatabaseLock alone(f, DatabaseLock::Exclusive);
    removeWithCompanions(f);
    alone.removeFile();
}

// The new file takes the old one's name in one rename. Before it, the old
// file is kept under a second name (a hard link) with its log, and a journal
// names both, so that a crash at any point is finished or undone by
// recoverFolder. Refused while another connection has either open.
void SqliteDialect::replaceDatabase(Connection &con, const QString &from, const QString &to) {
    const QString source = file(con, from);
    const QString target = file(con, to);
    const QString kept = target + "-replaced";
    const DatabaseLock targetAlone(target, DatabaseLock::Exclusive);
    DatabaseLock sourceAlone(source, DatabaseLock::Exclusive);
    if (QFileInfo(source + "-wal").size() > 0) throw DbError("the database " + from + " was not closed cleanly");
    QSaveFile journal(target + "-replace");
    if (!journal.open(QIODevice::WriteOnly) || journal.write(from.toUtf8()) < 0 || !journal.commit())
        throw DbError("cannot write " + journal.fileName() + ": " + journal.errorString());
    if (QFile::exists(target)) {
        QFile::remove(kept);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0)
            throw DbError("cannot keep " + target + " while it is replaced");
        for (const QString &suffix : companions) moveIfThere(target + suffix, kept + suffix);
    }
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        for (const QString &suffix : companions) moveIfThere(kept + suffix, target + suffix);
        QFile::remove(kept);
        QFile::remove(journal.fileName());
        throw DbError("cannot replace " + target);
    }
    for (const QString &suffix : companions) QFile::remove(source + suffix);
    sourceAlone.removeFile();
    removeWithCompanions(kept);
    QFile::remove(journal.fileName());
}

// Ends what a crash interrupted: a replacement whose new file has not taken
// the old one's name yet is undone (the old file and its log come back, the
// new file goes), one that had is finished. A database in use is left alone.
void SqliteDialect::recoverFolder(Connection &con) {
    const QDir folder(con.settings_.folder);
    for (const QString &name : folder.entryList({"*.sqlite-replace"}, QDir::Files)) {
        const QString journalFile = folder.filePath(name);
        const QString target = journalFile.chopped(QString("-replace").size());
        const auto alone = DatabaseLock::tryExclusive(target);
        if (!alone) continue;
        QFile journal(journalFile);
        if (!journal.open(QIODevice::ReadOnly)) continue;
        const QString from = QString::fromUtf8(journal.readAll()).trimmed();
        journal.close();
        const QString kept = target + "-replaced";
        if (isValidDatabaseName(from) && QFile::exists(file(con, from))) {
            if (!QFile::exists(target) && QFile::exists(kept)) QFile::rename(kept, target);
            for (const QString &suffix : companions)
                if (!QFile::exists(target + suffix)) moveIfThere(kept + suffix, target + suffix);
            if (const auto sourceAlone = DatabaseLock::tryExclusive(file(con, from))) {
                removeWithCompanions(file(con, from));
                sourceAlone->removeFile();
            }
        }
        removeWithCompanions(kept);
        QFile::remove(journalFile);
    }
}

QStringList SqliteDialect::columns(Connection &con, const QString &table) {
    QStringList names;
    for (const PacketRow &r : con.select("SELECT name FROM pragma_table_info(?, ?)", {table.toLower(), schema(con)}).rows)
        names << r.values[0].toString();
    return names;
}

bool SqliteDialect::tableExists(Connection &con, const QString &table, bool views) {
    return con.select("SELECT 1 FROM " + schema(con) + ".sqlite_master WHERE type IN ('table', ?) AND lower(name) = ?",
                      {views ? "view" : "table", table.toLower()})
               .rowCount()
        > 0;
}

qlonglong SqliteDialect::lastIdentity(Connection &con, const QString &table, const QString &) {
    const DataPacket p =
        con.select("SELECT seq FROM " + schema(con) + ".sqlite_sequence WHERE lower(name) = ?", {table.toLower()});
    return p.rowCount() ? p.rows[0].values[0].toLongLong() : 0;
}

void SqliteDialect::setIdentity(Connection &con, const QString &table, const QString &, qlonglong lastId) {
    const QString s = schema(con);
    if (con.exec("UPDATE " + s + ".sqlite_sequence SET seq = ? WHERE lower(name) = ?", {lastId, table.toLower()}) > 0)
        return;
    // The engine finds its counter under the table's name as it was created.
    const DataPacket name =
        con.select("SELECT name FROM " + s + ".sqlite_master WHERE type = 'table' AND lower(name) = ?", {table.toLower()});
    if (!name.rowCount()) throw DbError("no table " + table);
    // A failure throws; the one row inserted needs no count.
    (void)con.exec("INSERT INTO " + s + ".sqlite_sequence (name, seq) VALUES (?, ?)", {name.rows[0].values[0], lastId});
}

QVector<Dialect::CatalogueObject> SqliteDialect::catalogue(Connection &con) {
    QVector<CatalogueObject> objects;
    // The engine's own tables (sqlite_sequence, sqlite_stat1, automatic indexes) are no objects of the database.
    for (const PacketRow &r : con.select("SELECT type, name, tbl_name, sql FROM " + schema(con)
                                         + ".sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                                  .rows) {
        QString kind = r.values[0].toString();
        const bool virtualTable = r.values[3].toString().simplified().startsWith("CREATE VIRTUAL", Qt::CaseInsensitive);
        if ((kind == "table" && virtualTable) || !QStringList{"table", "view", "index", "trigger"}.contains(kind))
            kind = "other";
        objects.append({kind, r.values[1].toString(), kind == "table" || kind == "view" ? QString() : r.values[2].toString(), true});
    }
    return objects;
}

// Triggers check every row a statement writes, before it is written. A
// statement that removes parent rows and the rows naming them removes the
// naming ones first.
QStringList SqliteDialect::referenceChecks(const ReferenceCheck &c) const {
    const QString t = checkedIdent(c.table), col = checkedIdent(c.column), p = checkedIdent(c.parent);
    const QString missing = "NOT EXISTS (SELECT 1 FROM " + p + " WHERE fid = NEW." + col + ")";
    const QString used = "EXISTS (SELECT 1 FROM " + t + " WHERE " + col + " = OLD.fid)";
    const auto raise = [](const QString &name, const QString &text) {
        return " BEGIN SELECT RAISE(ABORT, " + referenceRefusalLiteral(name, text) + "); END";
    };
    const QString named = QString(c.named).arg("NEW." + col);
    const QStringList n = referenceCheckObjects(c);
    return {
        "CREATE TRIGGER " + n[0] + " BEFORE INSERT ON " + t + " FOR EACH ROW WHEN (" + named + ") AND " + missing
            + raise(c.name, c.missingText),
        "CREATE TRIGGER " + n[1] + " BEFORE UPDATE OF " + col + " ON " + t + " FOR EACH ROW WHEN NEW." + col
            + " IS NOT OLD." + col + " AND (" + named + ") AND " + missing + raise(c.name, c.missingText),
        "CREATE TRIGGER " + n[2] + " BEFORE DELETE ON " + p + " FOR EACH ROW WHEN " + used
            + raise(c.name, c.inUseText),
        "CREATE TRIGGER " + n[3] + " BEFORE UPDATE OF fid ON " + p + " FOR EACH ROW WHEN NEW.fid IS NOT OLD.fid AND "
            + used + raise(c.name, c.inUseText),
    };
}

QStringList SqliteDialect::dropReferenceChecks(const ReferenceCheck &c) const {
    QStringList sql;
    for (const QString &n : referenceCheckObjects(c)) sql << "DROP TRIGGER IF EXISTS " + n;
    return sql;
}

QStringList SqliteDialect::referenceCheckObjects(const ReferenceCheck &c) const {
    const QString n = checkedIdent(c.name);
    return {n + "_ins", n + "_upd", n + "_del", n + "_key"};
}

QStringList SqliteDialect::formerReferenceCheckObjects(const ReferenceCheck &) const { return {}; }
