/*
 * Times one batch of row writes made straight through sqlite3 or libpq, on a connection of its
 * own. The constructor picks SqliteFloor, a per-account-set file in the settings folder, or
 * PostgresFloor, a server connection whose search path starts with the lowercased set name. run
 * opens a transaction with the engine's own begin text and passes each (sql, values) pair to
 * write, which prepares each distinct statement text once and reuses it. It then commits, or rolls
 * back and rethrows. Values go over as text through textOf unless they are null or integers.
 */
#include "EngineFloor.h"

#include "Decimal.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace {
// A value as the text an engine reads it from: decimals from their units,
// date-times as stored.
std::string textOf(const QVariant &v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const int64_t units = v.value<Decimal>().units();
        // The magnitude is computed this way so that INT64_MIN does not overflow. For example,
        // units -12345 gives a = 12345, which prints as "-1.2345" with four decimal places.
        const uint64_t a = units < 0 ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", units < 0 ? "-" : "", (unsigned long long)(a / 10000),
                      (unsigned long long)(a % 10000));
        return buffer;
    }
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        char buffer[32];
        // Only whole seconds are written; milliseconds and the time zone are dropped.
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.date().year(), d.date().month(),
                      d.date().day(), d.time().hour(), d.time().minute(), d.time().second());
        return buffer;
    }
    // Only PostgresFloor reaches this, because SqliteFloor binds bools as integers before textOf
    // is called.
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? "1" : "0";
    return v.toString().toStdString();
}

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// The statement as a write alone: one that gives back what it wrote
// (RETURNING) writes the same rows without reading them back.
std::string writeOnly(const QString &sql) {
    // The word must have a space on both sides, so a RETURNING after a line break is kept. For
    // example, "insert into t values (?) returning fid" becomes "insert into t values (?)".
    const qsizetype returning = sql.lastIndexOf(QLatin1String(" returning "), -1, Qt::CaseInsensitive);
    return (returning < 0 ? sql : sql.left(returning)).toStdString();
}

bool isInteger(const QVariant &v) {
    const int id = v.metaType().id();
    // These are the types SqliteFloor binds with sqlite3_bind_int64; every other type, ULongLong
    // included, is bound as text.
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::Bool;
}
}

struct EngineFloor::Engine {
    virtual ~Engine() = default;
    virtual void exec(const std::string &sql) = 0;
    virtual void write(const QString &sql, const QVariantList &values) = 0;
    virtual const char *begin() const = 0;
};

namespace {
class SqliteFloor : public EngineFloor::Engine {
public:
    explicit SqliteFloor(const std::string &file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("floor: cannot open " + file);
        // A lock held by another connection, such as the program's own, is waited on for up to 30
        // s instead of failing at once as busy.
        sqlite3_busy_timeout(db_, 30000);
        exec("PRAGMA journal_mode=WAL");
    }
    ~SqliteFloor() override {
        for (auto &[sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    void exec(const std::string &sql) override {
        char *error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string e = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error("floor: " + e + ": " + sql);
        }
    }
    void write(const QString &sql, const QVariantList &values) override {
        // operator[] inserts a null entry on first use, and the reference lets the prepare fill
        // that entry. If the prepare throws, the null entry stays and the next call tries again.
        sqlite3_stmt *&stmt = statements_[sql];
        if (!stmt) {
            const std::string text = writeOnly(sql);
            if (sqlite3_prepare_v3(db_, text.data(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
                != SQLITE_OK)
                throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
        }
        // Parameters are numbered from 1. sqlite3_reset keeps bindings, so any parameter past
        // values.size() holds the previous call's value.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            if (isNull(v)) sqlite3_bind_null(stmt, i + 1);
            else if (isInteger(v)) sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            else {
                const std::string t = textOf(v);
                // SQLITE_TRANSIENT makes SQLite copy the text, since t is destroyed at the end of
                // this block.
                sqlite3_bind_text(stmt, i + 1, t.data(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(stmt);
        // The reset comes before the check so the cached statement can be reused even after a
        // failed step.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
    }
    // IMMEDIATE takes the write lock at the start, so the lock wait falls on the begin and not on
    // the first write.
    const char *begin() const override { return "BEGIN IMMEDIATE"; }

private:
    sqlite3 *db_ = nullptr;
    std::map<QString, sqlite3_stmt *> statements_;
};

class PostgresFloor : public EngineFloor::Engine {
public:
    PostgresFloor(const std::string &conninfo, const std::string &schema) {
        pg_ = PQconnectdb(conninfo.c_str());
        if (PQstatus(pg_) != CONNECTION_OK) throw std::runtime_error(std::string("floor: ") + PQerrorMessage(pg_));
        exec("SET search_path TO " + schema + ", public");
    }
    ~PostgresFloor() override { PQfinish(pg_); }
    void exec(const std::string &sql) override { check(PQexec(pg_, sql.c_str()), sql); }
    void write(const QString &sql, const QVariantList &values) override {
        auto found = statements_.find(sql);
        if (found == statements_.end()) {
            // The names run floor0, floor1, and so on. They stay unique because cached entries are
            // never removed.
            const std::string name = "floor" + std::to_string(statements_.size());
            check(PQprepare(pg_, name.c_str(), numbered(writeOnly(sql)).c_str(), 0, nullptr), name);
            found = statements_.emplace(sql, name).first;
        }
        std::vector<std::string> texts(size_t(values.size()));
        std::vector<const char *> params(size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            // A null leaves its pointer nullptr, which libpq sends as SQL NULL. The texts vector
            // keeps the other pointers valid until the execute.
            if (isNull(values[i])) continue;
            texts[size_t(i)] = textOf(values[i]);
            params[size_t(i)] = texts[size_t(i)].c_str();
        }
        check(PQexecPrepared(pg_, found->second.c_str(), int(params.size()), params.data(), nullptr, nullptr, 0),
              found->second);
    }
    const char *begin() const override { return "BEGIN"; }

private:
    // '?' marks as $1, $2, …, outside quoted text.
    static std::string numbered(const std::string &sql) {
        std::string out;
        int n = 0;
        bool quoted = false;
        for (const char c : sql) {
            // A doubled quote toggles twice, so the state carries on unchanged. For example, "a=?
            // and b='?'" becomes "a=$1 and b='?'".
            if (c == '\'') quoted = !quoted;
            if (c == '?' && !quoted) out += "$" + std::to_string(++n);
            else out += c;
        }
        return out;
    }
    void check(PGresult *r, const std::string &what) {
        const ExecStatusType s = PQresultStatus(r);
        // The message is copied first because PQclear frees the result that owns it.
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) throw std::runtime_error("floor: " + error + ": " + what);
    }

    PGconn *pg_ = nullptr;
    std::map<QString, std::string> statements_;
};
}

EngineFloor::EngineFloor(const ConnectionSettings &settings, const QString &accountSet) {
    if (settings.engine == ::Engine::SQLite) {
        engine_ = std::make_unique<SqliteFloor>(
            QDir(settings.folder).filePath(accountSet.toLower() + ".sqlite").toStdString());
        return;
    }
    std::string conninfo = "host=" + settings.host.toStdString() + " port=" + std::to_string(settings.port)
                         + " dbname=" + settings.database.toStdString() + " user=" + settings.user.toStdString();
    if (settings.usePassword) conninfo += " password=" + settings.password.toStdString();
    engine_ = std::make_unique<PostgresFloor>(conninfo, accountSet.toLower().toStdString());
}

EngineFloor::~EngineFloor() = default;

double EngineFloor::run(const Writes &writes) {
    QElapsedTimer t;
    t.start();
    // The begin is outside the try, so a failed begin throws without a ROLLBACK.
    engine_->exec(engine_->begin());
    try {
        for (const auto &[sql, values] : writes) engine_->write(sql, values);
    } catch (...) {
        // If the ROLLBACK itself fails, its exception replaces the original one.
        engine_->exec("ROLLBACK");
        throw;
    }
    engine_->exec("COMMIT");
    // The figure covers the begin, every write and the commit.
    return double(t.nsecsElapsed()) / 1e9;
}

void EngineFloor::emptyLog() {
    // This does nothing on PostgreSQL. On SQLite, TRUNCATE also shrinks the log file to zero
    // bytes.
    if (dynamic_cast<SqliteFloor *>(engine_.get())) engine_->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}
