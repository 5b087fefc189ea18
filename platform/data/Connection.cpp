#include "Connection.h"

#include "DatabaseLock.h"
#include "DbError.h"
#include "Decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <sqlite3.h>
#include <unistd.h>

namespace {
QString uniqueName() {
    static std::atomic<int> counter{0};
    return "vellumark_connection_" + QString::number(++counter);
}

QString sqlText(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }

constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto ownerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QStringList sqliteCompanions{"-wal", "-shm"};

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
    for (const QString &suffix : QStringList{QString()} + sqliteCompanions)
        if (QFile::exists(file + suffix) && !QFile::remove(file + suffix)) throw DbError("cannot remove " + file + suffix);
}

QVariant bindable(const QVariant &v) {
    if (isNullValue(v)) return QVariant(QMetaType::fromType<QString>());
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QDateTime: return v.toDateTime().toString("yyyy-MM-dd hh:mm:ss");
    case QMetaType::QDate: return v.toDate().toString("yyyy-MM-dd") + " 00:00:00";
    default: return v;
    }
}


FieldType sqliteDeclared(const char *decl, bool *known) {
    *known = decl != nullptr;
    const QString d = QString::fromUtf8(decl ? decl : "").toLower();
    if (d.contains("int")) return FieldType::Integer;
    if (d.contains("numeric") || d.contains("decimal") || d.contains("real") || d.contains("double")
        || d.contains("float") || d.contains("money"))
        return FieldType::Decimal;
    if (d.contains("bool") || d == "bit") return FieldType::Flag;
    if (d.contains("date") || d.contains("time")) return FieldType::DateTime;
    if (d.contains("blob")) return FieldType::Blob;
    *known = *known && !d.isEmpty();
    return FieldType::Text;
}

FieldType postgresType(const QSqlField &f) {
    switch (f.metaType().id()) {
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: return FieldType::Integer;
    case QMetaType::Double: case QMetaType::Float: return FieldType::Decimal;
    case QMetaType::Bool: return FieldType::Flag;
    case QMetaType::QDateTime: case QMetaType::QDate: case QMetaType::QTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::Text;
    }
}

// The type of a column the engine did not declare, from the values it holds.
FieldType typeOfValues(const QVector<PacketRow> &rows, int col) {
    bool integer = false;
    for (const PacketRow &r : rows) {
        const QVariant &v = r.values[col];
        if (isNullValue(v)) continue;
        const int id = v.metaType().id();
        if (id == QMetaType::Double) return FieldType::Decimal;
        if (id == QMetaType::LongLong || id == QMetaType::Int) integer = true;
        else if (id == QMetaType::QByteArray) return FieldType::Blob;
        else return FieldType::Text;
    }
    return integer ? FieldType::Integer : FieldType::Text;
}

}

Connection::Connection() : name_(uniqueName()) {}

Connection::~Connection() {
    close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void Connection::open(const ConnectionSettings &settings) {
    close();
    settings_ = settings;
    configured_ = true;
    dialect_ = Dialect(settings.engine);
    if (settings.engine == Engine::SQLite) {
        if (!QDir().mkpath(settings.folder)) throw DbError("无法创建数据库文件夹：" + settings.folder);
        // The folder and its files hold password hashes and every figure: the owner's only.
        QFile::setPermissions(settings.folder, ownerFolder);
        const QDir folder(settings.folder);
        for (const QString &f : folder.entryList({"*.sqlite*"}, QDir::Files)) QFile::setPermissions(folder.filePath(f), ownerOnly);
        recoverSqliteFolder();
        openSqlite(":memory:");
    } else {
        db_ = QSqlDatabase::addDatabase("QPSQL", name_);
        db_.setHostName(settings.host);
        db_.setPort(settings.port);
        db_.setDatabaseName(settings.database);
        db_.setUserName(settings.user);
        if (settings.usePassword) db_.setPassword(settings.password);
        // Only libpq's own modes: any other text could add options of its own.
        static const QStringList sslModes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
        const QString sslMode = settings.sslMode.trimmed().toLower();
        if (!sslModes.contains(sslMode)) throw DbError("unknown SSL mode: " + settings.sslMode);
        db_.setConnectOptions("connect_timeout=" + QString::number(std::max(1, settings.connectTimeout))
                              + ";sslmode=" + sslMode);
        if (!db_.open()) {
            const QString error = db_.lastError().text();
            db_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw DbError(error);
        }
        raw("SET standard_conforming_strings = on");
        raw("SET client_min_messages = warning");
        QSqlQuery q(db_);
        if (!q.exec("SELECT 1 FROM pg_namespace WHERE nspname = 'master'")) throw DbError(q.lastError().text());
        if (!q.next()) raw("CREATE SCHEMA master");
        raw("SET search_path TO master, public");
    }
    open_ = true;
    current_ = "master";
}

void Connection::openFile(const QString &file, bool readOnly) {
    close();
    if (readOnly && !QFileInfo(file).isFile()) throw DbError("数据库文件不存在：" + file);
    settings_ = ConnectionSettings();
    configured_ = false;
    dialect_ = Dialect(Engine::SQLite);
    singleFile_ = true;
    openSqlite(file, readOnly);
    open_ = true;
    current_ = "main";
}

void Connection::requireServer() const {
    if (singleFile_) throw DbError("a single database file has no other databases");
}

void Connection::close() {
    forgetPrepared();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    hold_.reset();
    open_ = false;
    configured_ = false;
    singleFile_ = false;
    inTransaction_ = false;
    current_.clear();
}

QString Connection::sqliteSchema() const { return current_ == "master" ? "master" : "main"; }

QString Connection::sqliteFile(const QString &name) const {
    return QDir(settings_.folder).filePath(name.toLower() + ".sqlite");
}

void Connection::openSqlite(const QString &mainFile, bool readOnly) {
    forgetPrepared();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    db_ = QSqlDatabase::addDatabase("QSQLITE", name_);
    db_.setDatabaseName(mainFile);
    db_.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=30000") + (readOnly ? ";QSQLITE_OPEN_READONLY" : ""));
    if (!db_.open()) throw DbError(db_.lastError().text());
    if (singleFile_) return;
    if (mainFile != ":memory:") raw("PRAGMA journal_mode=WAL");
    ownFile(sqliteFile("master"));
    raw("ATTACH DATABASE " + sqlText(sqliteFile("master")) + " AS master");
    raw("PRAGMA master.journal_mode=WAL");
}

void Connection::raw(const QString &sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw DbError(q.lastError().text(), sql);
}

bool Connection::serverLost() {
    if (!configured_ || singleFile_ || settings_.engine != Engine::PostgreSQL || inTransaction_) return false;
    if (!open_) return true;
    QSqlQuery probe(db_);
    return !probe.exec("SELECT 1");
}

void Connection::reopen() {
    const QString database = current_;
    open(settings_);
    if (!database.isEmpty() && database != "master") switchDatabase(database);
}

template <class Work> auto Connection::reconnecting(Work work) -> decltype(work()) {
    if (!open_ && serverLost()) reopen();
    try {
        return work();
    } catch (const DbError &) {
        if (!serverLost()) throw;
    }
    reopen();
    return work();
}

void Connection::switchDatabase(const QString &name) {
    requireServer();
    const bool master = name.isEmpty() || name.compare("master", Qt::CaseInsensitive) == 0;
    // The current database was checked when it became current.
    if (open_ && (master ? current_ == "master" : name.compare(current_, Qt::CaseInsensitive) == 0)) return;
    if (!master && !Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    const QString target = master ? QString("master") : name.toLower();
    if (!open_ && !serverLost()) throw DbError("没有连接数据库");
    if (inTransaction_) throw DbError("cannot change the database inside a transaction");
    reconnecting([&] {
        if (target == current_) return;
        if (!master && !databaseExists(target)) throw DbError("数据库不存在：" + name);
        if (engine() == Engine::SQLite) {
            // The hold on the new database is taken before it is opened, the old
            // one given up only once its file is closed.
            std::unique_ptr<DatabaseLock> hold =
                master ? nullptr : std::make_unique<DatabaseLock>(sqliteFile(target), DatabaseLock::Shared);
            try {
                openSqlite(master ? ":memory:" : sqliteFile(target));
            } catch (...) {
                hold_.reset();
                current_.clear();
                open_ = false;
                throw;
            }
            hold_ = std::move(hold);
        } else {
            forgetPrepared();
            raw("SET search_path TO " + (master ? QString("master") : dialect_.quoteIdent(target)) + ", public");
        }
        current_ = target;
    });
}

bool Connection::databaseExists(const QString &name) {
    requireServer();
    if (!Dialect::isValidDatabaseName(name)) return false;
    if (engine() == Engine::SQLite) return QFile::exists(sqliteFile(name));
    QSqlQuery q(db_);
    q.prepare("SELECT 1 FROM pg_namespace WHERE nspname = ?");
    q.addBindValue(name.toLower());
    if (!q.exec()) throw DbError(q.lastError().text());
    return q.next();
}

void Connection::createDatabase(const QString &name) {
    requireServer();
    if (!Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    if (databaseExists(name)) throw DbError("数据库已经存在：" + name);
    if (engine() == Engine::PostgreSQL) {
        raw("CREATE SCHEMA " + dialect_.quoteIdent(name));
        return;
    }
    ownFile(sqliteFile(name));
    const QString connName = name_ + "_create";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connName);
        db.setDatabaseName(sqliteFile(name));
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
            throw DbError(error);
        }
    }
    QSqlDatabase::removeDatabase(connName);
}

void Connection::dropDatabase(const QString &name) {
    requireServer();
    if (!Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    if (name.toLower() == current_) throw DbError("不能删除正在使用的数据库：" + name);
    if (engine() == Engine::PostgreSQL) {
        raw("DROP SCHEMA " + dialect_.quoteIdent(name) + " CASCADE");
        return;
    }
    const QString file = sqliteFile(name);
    DatabaseLock alone(file, DatabaseLock::Exclusive);
    removeWithCompanions(file);
    alone.removeFile();
}

void Connection::replaceDatabase(const QString &from, const QString &to) {
    requireServer();
    for (const QString &name : {from, to}) {
        if (!Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
        if (name.toLower() == current_) throw DbError("不能替换正在使用的数据库：" + name);
    }
    if (inTransaction_) throw DbError("cannot replace a database inside a transaction");
    if (!databaseExists(from)) throw DbError("数据库不存在：" + from);
    if (engine() == Engine::SQLite) {
        replaceSqliteDatabase(from.toLower(), to.toLower());
        return;
    }
    // One transaction: the server never shows the name without its database.
    beginTransaction();
    try {
        if (databaseExists(to)) raw("DROP SCHEMA " + dialect_.quoteIdent(to) + " CASCADE");
        raw("ALTER SCHEMA " + dialect_.quoteIdent(from) + " RENAME TO " + dialect_.quoteIdent(to));
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

// The new file takes the old one's name in one rename. Before it, the old
// file is kept under a second name (a hard link) with its log, and a journal
// names both, so that a crash at any point is finished or undone by
// recoverSqliteFolder.
void Connection::replaceSqliteDatabase(const QString &from, const QString &to) {
    const QString source = sqliteFile(from);
    const QString target = sqliteFile(to);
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
        for (const QString &suffix : sqliteCompanions) moveIfThere(target + suffix, kept + suffix);
    }
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        for (const QString &suffix : sqliteCompanions) moveIfThere(kept + suffix, target + suffix);
        QFile::remove(kept);
        QFile::remove(journal.fileName());
        throw DbError("cannot replace " + target);
    }
    for (const QString &suffix : sqliteCompanions) QFile::remove(source + suffix);
    sourceAlone.removeFile();
    removeWithCompanions(kept);
    QFile::remove(journal.fileName());
}

// Ends what a crash interrupted: a replacement whose new file has not taken
// the old one's name yet is undone (the old file and its log come back, the
// new file goes), one that had is finished. A database in use is left alone.
void Connection::recoverSqliteFolder() {
    const QDir folder(settings_.folder);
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
        if (Dialect::isValidDatabaseName(from) && QFile::exists(sqliteFile(from))) {
            if (!QFile::exists(target) && QFile::exists(kept)) QFile::rename(kept, target);
            for (const QString &suffix : sqliteCompanions)
                if (!QFile::exists(target + suffix)) moveIfThere(kept + suffix, target + suffix);
            if (const auto sourceAlone = DatabaseLock::tryExclusive(sqliteFile(from))) {
                removeWithCompanions(sqliteFile(from));
                sourceAlone->removeFile();
            }
        }
        removeWithCompanions(kept);
        QFile::remove(journalFile);
    }
}

QStringList Connection::databases() {
    requireServer();
    QStringList names;
    if (engine() == Engine::SQLite) {
        for (const QString &file : QDir(settings_.folder).entryList({"*.sqlite"}, QDir::Files)) {
            const QString name = file.chopped(QString(".sqlite").size());
            if (name != "master" && Dialect::isValidDatabaseName(name)) names << name;
        }
        return names;
    }
    for (const PacketRow &r : select("SELECT nspname FROM pg_namespace ORDER BY nspname").rows) {
        const QString name = r.values[0].toString();
        if (name != "master" && name != "public" && !name.startsWith("pg_") && name != "information_schema"
            && Dialect::isValidDatabaseName(name))
            names << name;
    }
    return names;
}

void Connection::beginTransaction() {
    if (inTransaction_) throw DbError("a transaction is already open");
    reconnecting([&] {
        if (!open_) throw DbError("没有连接数据库");
        raw(engine() == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    });
    inTransaction_ = true;
}

void Connection::beginReadSnapshot() {
    if (!open_) throw DbError("没有连接数据库");
    if (inTransaction_) throw DbError("a transaction is already open");
    raw(engine() == Engine::SQLite ? "BEGIN DEFERRED" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    inTransaction_ = true;
}

void Connection::commit() {
    if (!inTransaction_) throw DbError("no transaction is open");
    try {
        raw("COMMIT");
    } catch (const DbError &) {
        // A commit that failed committed nothing: end the transaction cleanly.
        QSqlQuery q(db_);
        q.exec("ROLLBACK");
        inTransaction_ = false;
        throw;
    }
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_) return;
    inTransaction_ = false;
    try {
        raw("ROLLBACK");
    } catch (const DbError &) {
        // A server that is gone has rolled the transaction back itself.
        if (!serverLost()) throw;
    }
}

template <class Work> auto Connection::guarded(const QString &sql, Work work) -> decltype(work()) {
    if (!open_ && !serverLost()) throw DbError("没有连接数据库", sql);
    if (observer_) observer_(sql);
    if (!inTransaction_) return reconnecting(work);
    const bool savepoint = savepoints_ && engine() == Engine::PostgreSQL;
    if (!savepoint) return work();
    raw("SAVEPOINT vellumark_statement");
    try {
        auto result = work();
        raw("RELEASE SAVEPOINT vellumark_statement");
        return result;
    } catch (...) {
        raw("ROLLBACK TO SAVEPOINT vellumark_statement");
        raw("RELEASE SAVEPOINT vellumark_statement");
        throw;
    }
}

namespace {
[[noreturn]] void fail(const QSqlQuery &q, const QString &sql) {
    const QString error = q.lastError().text();
    const QString tooLong = Dialect::tooLongColumn(error);
    if (!tooLong.isEmpty()) throw DbError(QStringLiteral("字段 %1 的内容太长！").arg(tooLong), sql);
    throw DbError(error, sql);
}

// Statements whose text names tables or columns that may change under a
// prepared statement.
bool changesSchema(const QString &sql) {
    const QStringView head = QStringView(sql).trimmed().left(6);
    return head.compare(u"create", Qt::CaseInsensitive) == 0 || head.left(4).compare(u"drop", Qt::CaseInsensitive) == 0
        || head.left(5).compare(u"alter", Qt::CaseInsensitive) == 0;
}

// Gives a kept statement back to its prepared state however its run ends.
struct Finished {
    QSqlQuery &q;
    ~Finished() { q.finish(); }
};

constexpr int keptStatements = 500;
}

QSqlQuery &Connection::prepared(const QString &sql) {
    const auto kept = prepared_.find(sql);
    if (kept != prepared_.end()) return kept->second;
    if (prepared_.size() >= keptStatements) forgetPrepared();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (engine() == Engine::PostgreSQL) q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) fail(q, sql);
    return prepared_.emplace(sql, std::move(q)).first->second;
}

QSqlQuery &Connection::run(const QString &sql, const QVariantList &params, std::optional<QSqlQuery> &once) {
    if (params.isEmpty()) {
        if (changesSchema(sql)) forgetPrepared();
        QSqlQuery &q = once.emplace(db_);
        q.setForwardOnly(true);
        if (engine() == Engine::PostgreSQL) q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql)) fail(q, sql);
        return q;
    }
    QSqlQuery &q = prepared(sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        const Finished done{q};
        fail(q, sql);
    }
    return q;
}

int Connection::exec(const QString &sql, const QVariantList &params) {
    if (writeObserver_) writeObserver_(sql, params);
    return guarded(sql, [&] {
        std::optional<QSqlQuery> once;
        QSqlQuery &q = run(sql, params, once);
        const Finished done{q};
        return q.numRowsAffected();
    });
}

DataPacket Connection::select(const QString &sql, const QVariantList &params, int maxRows) {
    return guarded(sql, [&] {
        std::optional<QSqlQuery> once;
        QSqlQuery &q = run(sql, params, once);
        const Finished done{q};
        DataPacket p;
        const QSqlRecord rec = q.record();
        QVector<bool> known(rec.count(), true);
        sqlite3_stmt *stmt = nullptr;
        if (engine() == Engine::SQLite) {
            const QVariant h = q.result()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt *const *>(h.constData());
        }
        for (int i = 0; i < rec.count(); ++i) {
            FieldDef f;
            f.name = rec.fieldName(i);
            if (engine() == Engine::PostgreSQL) {
                f.type = postgresType(rec.field(i));
            } else {
                bool k = false;
                f.type = sqliteDeclared(stmt ? sqlite3_column_decltype(stmt, i) : nullptr, &k);
                known[i] = k;
            }
            p.fields << f;
        }
        while ((maxRows < 0 || p.rows.size() < maxRows) && q.next()) {
            PacketRow row;
            row.values.resize(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                if (!q.isNull(i)) row.values[i] = q.value(i);
            p.rows << row;
        }
        // A read that stops on an error (a damaged file, a lost server) is no result.
        if (q.lastError().isValid()) throw DbError(q.lastError().text(), sql);
        for (int i = 0; i < p.fields.size(); ++i) {
            if (!known[i]) p.fields[i].type = typeOfValues(p.rows, i);
            for (PacketRow &r : p.rows) r.values[i] = toFieldType(r.values[i], p.fields[i].type);
        }
        return p;
    });
}

QStringList Connection::columns(const QString &table) {
    const DataPacket p = engine() == Engine::SQLite
        ? select("SELECT name FROM pragma_table_info(?, ?)", {table.toLower(), sqliteSchema()})
        : select("SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema() "
                 "AND table_name = ? ORDER BY ordinal_position",
                 {table.toLower()});
    QStringList names;
    for (const PacketRow &r : p.rows) names << r.values[0].toString();
    return names;
}

bool Connection::tableExists(const QString &table, bool views) {
    const DataPacket p = engine() == Engine::SQLite
        ? select("SELECT 1 FROM " + sqliteSchema() + ".sqlite_master WHERE type IN ('table', ?) AND lower(name) = ?",
                 {views ? "view" : "table", table.toLower()})
        : select("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?"
                 " AND table_type IN ('BASE TABLE', ?)",
                 {table.toLower(), views ? "VIEW" : "BASE TABLE"});
    return p.rowCount() > 0;
}

qlonglong Connection::lastIdentity(const QString &table, const QString &column) {
    if (engine() == Engine::SQLite) {
        const DataPacket p = select("SELECT seq FROM " + sqliteSchema() + ".sqlite_sequence WHERE lower(name) = ?",
                                    {table.toLower()});
        return p.rowCount() ? p.rows[0].values[0].toLongLong() : 0;
    }
    // A sequence that gave nothing yet reports null; its start less one then.
    const DataPacket p = select(
        "SELECT COALESCE(pg_sequence_last_value(s), (SELECT seqstart - 1 FROM pg_sequence WHERE seqrelid = s)) AS n "
        "FROM (SELECT pg_get_serial_sequence(?, ?)::regclass AS s) AS q",
        {table.toLower(), column.toLower()});
    if (!p.rowCount() || isNullValue(p.rows[0].values[0]))
        throw DbError("no identity column " + column + " in " + table);
    return p.rows[0].values[0].toLongLong();
}

void Connection::continueIdentity(const QString &table, const QString &column, qlonglong lastId) {
    if (lastId <= lastIdentity(table, column)) return;
    if (engine() == Engine::PostgreSQL) {
        select("SELECT setval(pg_get_serial_sequence(?, ?), ?)", {table.toLower(), column.toLower(), lastId});
        return;
    }
    const QString schema = sqliteSchema();
    if (exec("UPDATE " + schema + ".sqlite_sequence SET seq = ? WHERE lower(name) = ?", {lastId, table.toLower()}) > 0)
        return;
    // The engine finds its counter under the table's name as it was created.
    const DataPacket name = select("SELECT name FROM " + schema + ".sqlite_master WHERE type = 'table' AND lower(name) = ?",
                                   {table.toLower()});
    if (!name.rowCount()) throw DbError("no table " + table);
    exec("INSERT INTO " + schema + ".sqlite_sequence (name, seq) VALUES (?, ?)", {name.rows[0].values[0], lastId});
}
