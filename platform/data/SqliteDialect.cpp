#include "SqliteDialect.h"

#include "Connection.h"
#include "DatabaseLock.h"
#include "DbError.h"
#include "OwnFile.h"
#include "SetInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <optional>

namespace {
QString sqlText(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }

constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
// The files the engine keeps beside a database in the connection's mode.
const QStringList companions{"-wal", "-shm"};
// Every file the engine may make beside a database by its name.
const QStringList engineCompanions{"-wal", "-shm", "-journal"};

// The work on the folder's files, a refusal of the file class in the words it gives.
template <class Work> auto ownFiles(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const OwnFileRefused &e) {
        throw DbError(QString::fromUtf8(e.what()));
    }
}

// Refuses what stands in the place of a file that the engine opens, writes or
// makes beside the database file by their names: the engine opens them only
// once the file class has checked them. The database file itself is made
// empty and the owner's only when it is missing and may be made.
void checkEngineFiles(const QString &file, bool readOnly) {
    ownFiles([&] {
        if (readOnly) OwnFile::check(file);
        else OwnFile::makeEmpty(file, ownerOnly);
        for (const QString &suffix : engineCompanions) OwnFile::checkWritable(file + suffix);
    });
}

void moveIfThere(const QString &from, const QString &to) {
    ownFiles([&] {
        if (OwnFile::checkWritable(from)) OwnFile::rename(from, to);
    });
}

// Removes a database file with its companions. Everything is checked before
// anything goes, so that a refusal leaves the database whole; a file the
// program kept under a second name while it was replaced (namedTwice) may
// have two.
void removeWithCompanions(const QString &file, bool namedTwice = false) {
    ownFiles([&] {
        if (namedTwice) (void)OwnFile::exists(file);
        else OwnFile::checkWritable(file);
        for (const QString &suffix : engineCompanions) OwnFile::checkWritable(file + suffix);
        for (const QString &suffix : engineCompanions) OwnFile::remove(file + suffix);
        OwnFile::remove(file);
    });
}

bool isThere(const QString &file) {
    return ownFiles([&] { return OwnFile::checkWritable(file); });
}

// The same for a database file that a replacement cut short may have left
// under two names, the program's own.
bool isThereNamedTwice(const QString &file) {
    return ownFiles([&] { return OwnFile::exists(file); });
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
    // The folders it is in are made as they are found; the folder itself and
    // its files hold password hashes and every figure: the owner's only.
    const QString above = QFileInfo(QDir::cleanPath(folder)).path();
    if (!QDir().mkpath(above)) throw DbError("无法创建数据库文件夹：" + above);
    ownFiles([&] { OwnFile::makeFolder(folder, ownerFolder); });
    const QDir dir(folder);
    for (const QString &f : dir.entryList({"*.sqlite*"}, QDir::Files | QDir::System))
        ownFiles([&] { return OwnFile::restrictMode(dir.filePath(f), ownerOnly); });
    recoverFolder(con);
    openFile(con, ":memory:");
}

void SqliteDialect::closed() { holds_.clear(); }

void SqliteDialect::openFile(Connection &con, const QString &mainFile, bool readOnly) {
    con.forgetPrepared();
    con.sqlite_ = nullptr;
    if (con.db_.isValid()) {
        con.db_.close();
        con.db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(con.name_);
    }
    if (mainFile != ":memory:") checkEngineFiles(mainFile, readOnly);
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
    checkEngineFiles(file(con, "master"), false);
    con.raw("ATTACH DATABASE " + sqlText(file(con, "master")) + " AS master");
    con.raw("PRAGMA master.journal_mode=WAL");
}

void SqliteDialect::switchTo(Connection &con, const QString &target) {
    const bool master = target == "master";
    const QString previous = con.current_;
    // The hold on the new database is taken before it is opened, the old one
    // given up only once its file is closed. What is refused in the folder
    // leaves the connection on the database it was on.
    if (!master) {
        holdsOf(con, target, DatabaseLock::Shared).current = true;
        try {
            checkEngineFiles(file(con, target), false);
        } catch (...) {
            giveUp(target, &SetHolds::current);
            throw;
        }
    }
    try {
        openFile(con, master ? ":memory:" : file(con, target));
    } catch (...) {
        for (const QString &name : {target, previous}) giveUp(name, &SetHolds::current);
        con.current_.clear();
        con.open_ = false;
        throw;
    }
    if (previous != target) giveUp(previous, &SetHolds::current);
}

SqliteDialect::SetHolds &SqliteDialect::holdsOf(Connection &con, const QString &name, DatabaseLock::Kind kind) const {
    const auto found = holds_.find(name);
    if (found == holds_.end()) {
        auto lock = std::make_unique<DatabaseLock>(file(con, name), kind);
        return holds_.emplace(name, SetHolds{std::move(lock)}).first->second;
    }
    if (kind == DatabaseLock::Exclusive) found->second.lock->change(kind);
    return found->second;
}

void SqliteDialect::giveUp(const QString &name, bool SetHolds::*hold) const {
    const auto found = holds_.find(name);
    if (found == holds_.end()) return;
    found->second.*hold = false;
    settle(name);
}

void SqliteDialect::settle(const QString &name) const {
    const auto found = holds_.find(name);
    if (found == holds_.end()) return;
    SetHolds &h = found->second;
    if (h.alone > 0) return;
    if (!h.current && !h.login) holds_.erase(found);
    else h.lock->change(DatabaseLock::Shared);
}

void SqliteDialect::holdShared(Connection &con, const QString &name) const {
    holdsOf(con, name.toLower(), DatabaseLock::Shared).login = true;
}

void SqliteDialect::releaseShared(Connection &, const QString &name) const { giveUp(name.toLower(), &SetHolds::login); }

bool SqliteDialect::holdsShared(const QString &name) const {
    const auto found = holds_.find(name.toLower());
    return found != holds_.end() && found->second.login;
}

void SqliteDialect::holdAlone(Connection &con, const QString &name) const {
    ++holdsOf(con, name.toLower(), DatabaseLock::Exclusive).alone;
}

void SqliteDialect::releaseAlone(Connection &, const QString &name) const {
    const auto found = holds_.find(name.toLower());
    if (found == holds_.end()) return;
    if (found->second.alone > 0) --found->second.alone;
    settle(name.toLower());
}

bool SqliteDialect::databaseExists(Connection &con, const QString &name) { return isThere(file(con, name)); }

QStringList SqliteDialect::databases(Connection &con) {
    QStringList names;
    for (const QString &f : QDir(con.settings_.folder).entryList({"*.sqlite"}, QDir::Files)) {
        const QString name = f.chopped(QString(".sqlite").size());
        if (name != "master" && isValidDatabaseName(name)) names << name;
    }
    return names;
}

void SqliteDialect::createDatabase(Connection &con, const QString &name) {
    const QString f = file(con, name);
    if (!ownFiles([&] { return OwnFile::makeEmpty(f, ownerOnly); })) throw DbError("数据库已经存在：" + name);
    checkEngineFiles(f, false);
    const QString connName = con.name_ + "_create";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connName);
        db.setDatabaseName(f);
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

// Holds a set alone for the scope of a replacement or a removal, with the
// connection's own holds on it: refused while another connection holds it.
class SqliteDialect::Alone {
public:
    Alone(const SqliteDialect &dialect, Connection &con, const QString &name)
        : dialect_(dialect), name_(name.toLower()) {
        dialect_.holdAlone(con, name_);
    }
    ~Alone() {
        const auto found = dialect_.holds_.find(name_);
        if (found == dialect_.holds_.end()) return;
        --found->second.alone;
        dialect_.settle(name_);
    }
    Alone(const Alone &) = delete;
    Alone &operator=(const Alone &) = delete;

private:
    const SqliteDialect &dialect_;
    QString name_;
};

void SqliteDialect::forget(const QString &name) const {
    const auto found = holds_.find(name);
    if (found == holds_.end()) return;
    found->second.lock->removeFile();
    holds_.erase(found);
}

void SqliteDialect::dropDatabase(Connection &con, const QString &name) {
    const Alone alone(*this, con, name);
    removeWithCompanions(file(con, name));
    forget(name.toLower());
}

// The new file takes the old one's name in one rename. Before it, the old
// file is kept under a second name (a hard link) with its log, and a journal
// names both, so that a crash at any point is finished or undone by
// recoverFolder. Refused while another connection holds either.
void SqliteDialect::replaceDatabase(Connection &con, const QString &from, const QString &to) {
    const QString source = file(con, from);
    const QString target = file(con, to);
    const QString kept = target + "-replaced";
    const QString journal = target + "-replace";
    const Alone targetAlone(*this, con, to);
    const Alone sourceAlone(*this, con, from);
    ownFiles([&] {
        for (const QString &f : {source, target, kept})
            for (const QString &suffix : QStringList{QString()} + engineCompanions) OwnFile::checkWritable(f + suffix);
        OwnFile::checkWritable(journal);
    });
    if (QFileInfo(source + "-wal").size() > 0) throw DbError("the database " + from + " was not closed cleanly");
    ownFiles([&] { OwnFile::save(journal, from.toUtf8(), ownerOnly); });
    if (isThere(target)) {
        ownFiles([&] {
            OwnFile::remove(kept);
            OwnFile::addName(target, kept);
        });
        for (const QString &suffix : companions) moveIfThere(target + suffix, kept + suffix);
    }
    try {
        ownFiles([&] { OwnFile::rename(source, target); });
    } catch (...) {
        for (const QString &suffix : companions) moveIfThere(kept + suffix, target + suffix);
        ownFiles([&] {
            OwnFile::remove(kept);
            OwnFile::remove(journal);
        });
        throw;
    }
    ownFiles([&] {
        for (const QString &suffix : engineCompanions) OwnFile::remove(source + suffix);
    });
    forget(from);
    removeWithCompanions(kept, true);
    ownFiles([&] { OwnFile::remove(journal); });
}

// Ends what a crash interrupted: a replacement whose new file has not taken
// the old one's name yet is undone (the old file and its log come back, the
// new file goes), one that had is finished. A database in use is left alone,
// and so is a journal that is no file of the program's.
void SqliteDialect::recoverFolder(Connection &con) {
    const QDir folder(con.settings_.folder);
    for (const QString &name : folder.entryList({"*.sqlite-replace"}, QDir::Files | QDir::System)) {
        const QString journalFile = folder.filePath(name);
        const QString target = journalFile.chopped(QString("-replace").size());
        std::optional<QByteArray> journal;
        try {
            journal = OwnFile::read(journalFile, 256);
        } catch (const OwnFileRefused &) {
            continue;
        }
        if (!journal) continue;
        const auto alone = DatabaseLock::tryExclusive(target);
        if (!alone) continue;
        const QString from = QString::fromUtf8(*journal).trimmed();
        const QString kept = target + "-replaced";
        if (isValidDatabaseName(from) && isThere(file(con, from))) {
            if (!isThereNamedTwice(target) && isThereNamedTwice(kept)) ownFiles([&] { OwnFile::rename(kept, target); });
            for (const QString &suffix : companions)
                if (!isThere(target + suffix)) moveIfThere(kept + suffix, target + suffix);
            if (const auto sourceAlone = DatabaseLock::tryExclusive(file(con, from))) {
                removeWithCompanions(file(con, from));
                sourceAlone->removeFile();
            }
        }
        removeWithCompanions(kept, true);
        ownFiles([&] { OwnFile::remove(journalFile); });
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
