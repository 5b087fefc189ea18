#include "Connection.h"

#include "DbError.h"
#include "Decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>
#include <sqlite3.h>

namespace {
QString uniqueName() {
    static std::atomic<int> counter{0};
    return "vellumark_connection_" + QString::number(++counter);
}

QString sqlText(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }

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
        if (!QDir().mkpath(settings.folder)) throw DbError("cannot create the database folder " + settings.folder);
        openSqlite(":memory:");
    } else {
        db_ = QSqlDatabase::addDatabase("QPSQL", name_);
        db_.setHostName(settings.host);
        db_.setPort(settings.port);
        db_.setDatabaseName(settings.database);
        db_.setUserName(settings.user);
        if (settings.usePassword) db_.setPassword(settings.password);
        db_.setConnectOptions("connect_timeout=" + QString::number(std::max(1, settings.connectTimeout))
                              + ";sslmode=" + settings.sslMode);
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
    if (readOnly && !QFileInfo(file).isFile()) throw DbError("no database file " + file);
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
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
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
    if (!master && !Dialect::isValidDatabaseName(name)) throw DbError("invalid database name: " + name);
    const QString target = master ? QString("master") : name.toLower();
    if (!open_ && !serverLost()) throw DbError("not connected");
    if (target == current_ && open_) return;
    if (inTransaction_) throw DbError("cannot change the database inside a transaction");
    reconnecting([&] {
        if (target == current_) return;
        if (!master && !databaseExists(target)) throw DbError("database does not exist: " + name);
        if (engine() == Engine::SQLite) {
            openSqlite(master ? ":memory:" : sqliteFile(target));
        } else {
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
    if (!Dialect::isValidDatabaseName(name)) throw DbError("invalid database name: " + name);
    if (databaseExists(name)) throw DbError("database already exists: " + name);
    if (engine() == Engine::PostgreSQL) {
        raw("CREATE SCHEMA " + dialect_.quoteIdent(name));
        return;
    }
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
    if (!Dialect::isValidDatabaseName(name)) throw DbError("invalid database name: " + name);
    if (name.toLower() == current_) throw DbError("cannot drop the current database: " + name);
    if (engine() == Engine::PostgreSQL) {
        raw("DROP SCHEMA " + dialect_.quoteIdent(name) + " CASCADE");
        return;
    }
    const QString file = sqliteFile(name);
    for (const QString &suffix : {QString(), QString("-wal"), QString("-shm")})
        if (QFile::exists(file + suffix) && !QFile::remove(file + suffix))
            throw DbError("cannot remove " + file + suffix);
}

void Connection::renameDatabase(const QString &from, const QString &to) {
    requireServer();
    for (const QString &name : {from, to}) {
        if (!Dialect::isValidDatabaseName(name)) throw DbError("invalid database name: " + name);
        if (name.toLower() == current_) throw DbError("cannot rename the current database: " + name);
    }
    if (inTransaction_) throw DbError("cannot rename a database inside a transaction");
    if (!databaseExists(from)) throw DbError("database does not exist: " + from);
    if (databaseExists(to)) throw DbError("database already exists: " + to);
    if (engine() == Engine::PostgreSQL) {
        raw("ALTER SCHEMA " + dialect_.quoteIdent(from) + " RENAME TO " + dialect_.quoteIdent(to));
        return;
    }
    // The write-ahead log and its index, when a file has them, go along with it.
    const QString source = sqliteFile(from);
    const QString target = sqliteFile(to);
    for (const QString &suffix : {QString("-wal"), QString("-shm"), QString()})
        if (QFile::exists(source + suffix) && !QFile::rename(source + suffix, target + suffix))
            throw DbError("cannot rename " + source + suffix);
}

void Connection::beginTransaction() {
    if (inTransaction_) throw DbError("a transaction is already open");
    reconnecting([&] {
        if (!open_) throw DbError("not connected");
        raw(engine() == Engine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN");
    });
    inTransaction_ = true;
}

void Connection::beginReadSnapshot() {
    if (!open_) throw DbError("not connected");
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
    if (!open_ && !serverLost()) throw DbError("not connected", sql);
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
void run(QSqlQuery &q, const QString &sql, const QVariantList &params) {
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &p : params) q.addBindValue(bindable(p));
            ok = q.exec();
        }
    }
    if (!ok) throw DbError(q.lastError().text(), sql);
}
}

int Connection::exec(const QString &sql, const QVariantList &params) {
    return guarded(sql, [&] {
        QSqlQuery q(db_);
        run(q, sql, params);
        return q.numRowsAffected();
    });
}

DataPacket Connection::select(const QString &sql, const QVariantList &params, int maxRows) {
    return guarded(sql, [&] {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (engine() == Engine::PostgreSQL) q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        run(q, sql, params);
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
        q.finish();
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

bool Connection::tableExists(const QString &table) {
    const DataPacket p = engine() == Engine::SQLite
        ? select("SELECT 1 FROM " + sqliteSchema() + ".sqlite_master WHERE type IN ('table', 'view') AND lower(name) = ?",
                 {table.toLower()})
        : select("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema() AND table_name = ?",
                 {table.toLower()});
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
