/*
 * Runs SQL on one connection to PostgreSQL or SQLite, leaving engine-specific work to a Dialect.
 * Every statement goes through guarded. Outside a transaction, a read is run again on a reopened
 * connection after the server is lost, while a write is not run again but reported as a LostWrite.
 * Inside a transaction, with savepoints on and a dialect whose failed statement ends the
 * transaction, each statement runs under a savepoint. Statements with parameters or a Statement
 * object are prepared once and kept by SQL text or by Statement number; switching database,
 * forgetting on a schema change, and closing drop them all. An open RowStream is read to its end
 * before any other statement runs.
 */
#include "Connection.h"

#include "DbError.h"
#include "RowStream.h"
#include "SetInUse.h"
#include "SqliteDialect.h"
#include "PgStatement.h"
#include "SqliteStatement.h"
#include "StatementRun.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// Reported when the server is lost during a write or a COMMIT, when it cannot be known whether the
// write was stored.
const QString kLostWrite = QStringLiteral("与数据库的连接在写入时中断，写入可能已经保存，也可能没有：请核对已存的数据！");

// Statements that only read, which may run again on a connection opened anew.
bool rereads(const QString &sql) {
    // Only the first word decides. "  select ..." counts as a read, while a statement starting
    // with WITH is treated as a write and is not run again.
    const QStringView head = QStringView(sql).trimmed();
    return head.left(6).compare(u"select", Qt::CaseInsensitive) == 0;
}

QString uniqueName() {
    // The counter is atomic, so connections made on different threads still get distinct names in
    // QSqlDatabase's registry.
    static std::atomic<int> counter{0};
    return "vellumark_connection_" + QString::number(++counter);
}

// The type of a column the engine did not declare, from the values it holds.
FieldType typeOfValues(const QVector<PacketRow> &rows, int col) {
    // Nulls are skipped, and the first non-null value that is not an integer decides: a double
    // gives Decimal, a byte array Blob, anything else Text. A column of integers and nulls is
    // Integer, and a column of only nulls is Text.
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

Statement::Statement(QString sql) : sql_(std::move(sql)) {
    static std::atomic<int> counter{0};
    // The number indexes numbered_ on each connection. It is counted across the whole process, so
    // numbered_ can have gaps.
    number_ = counter++;
}

Connection::Prepared::Prepared() = default;
Connection::Prepared::Prepared(Prepared &&) noexcept = default;
Connection::Prepared::~Prepared() = default;

Connection::Connection() : name_(uniqueName()), dialect_(Dialect::make(Engine::SQLite)) {}

Connection::~Connection() {
    close();
    // Every QSqlDatabase handle for the name is dropped before removeDatabase, which Qt expects.
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void Connection::open(const ConnectionSettings &settings) {
    close();
    settings_ = settings;
    configured_ = true;
    // A dialect of the same engine is kept, not made anew.
    useEngine(settings.engine);
    dialect_->open(*this);
    open_ = true;
    current_ = "master";
}

// Never replaced by one of the same engine: a reconnection opens again from
// inside the dialect's own work.
void Connection::useEngine(Engine engine) {
    if (dialect_->engine() != engine) dialect_ = Dialect::make(engine);
}

void Connection::openFile(const QString &file, bool readOnly) {
    close();
    if (readOnly && !QFileInfo(file).isFile()) throw DbError("数据库文件不存在：" + file);
    settings_ = ConnectionSettings();
    configured_ = false;
    useEngine(Engine::SQLite);
    singleFile_ = true;
    // The cast holds because useEngine has just made a SQLite dialect.
    static_cast<SqliteDialect &>(*dialect_).openFile(*this, file, readOnly);
    open_ = true;
    current_ = "main";
}

void Connection::readAsData(int maxValueBytes) {
    if (!sqlite_) throw DbError("only a file of the embedded engine is read as data");
    // Caps the length of any string or blob SQLite makes. trusted_schema OFF keeps views and
    // triggers in the file from calling functions that are not marked innocuous.
    sqlite3_limit(sqlite_, SQLITE_LIMIT_LENGTH, maxValueBytes);
    raw("PRAGMA trusted_schema = OFF");
}

QString Connection::databaseFile() const {
    // An empty result stands for every case with no file: another engine, a single opened file, a
    // closed connection, or master.
    if (engine() != Engine::SQLite || singleFile_ || !open_ || current_ == "master") return QString();
    return SqliteDialect::file(*this, current_);
}

QString Connection::databaseFile(const QString &name) const {
    if (engine() != Engine::SQLite || singleFile_ || !Dialect::isValidDatabaseName(name)) return QString();
    return SqliteDialect::file(*this, name);
}

void Connection::requireServer() const {
    if (singleFile_) throw DbError("a single database file has no other databases");
}

void Connection::close() {
    // An open stream is cut with a message, because its statement dies with the connection.
    if (RowStream *s = std::exchange(stream_, nullptr)) s->cut("数据库连接已关闭");
    // The session ends with its statements.
    pg_ = nullptr;
    // pg_ is already null here, so forgetPrepared drops only local statements and sends no
    // DEALLOCATE.
    forgetPrepared();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    sqlite_ = nullptr;
    dialect_->closed();
    open_ = false;
    configured_ = false;
    singleFile_ = false;
    inTransaction_ = false;
    forgetAfterRollback_ = false;
    current_.clear();
}

void Connection::bufferStream() {
    // Asks the open stream to take its remaining rows, so the connection is free for the next
    // statement.
    if (RowStream *s = std::exchange(stream_, nullptr)) s->readRest();
}

void Connection::raw(const QString &sql) {
    bufferStream();
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw EngineError(q.lastError().text(), sql);
}

bool Connection::serverLost() {
    // Only a connection opened from settings, to a dialect that reconnects and outside a
    // transaction, can count as lost. Inside a transaction a reopen would drop the transaction's
    // work.
    if (!configured_ || singleFile_ || !dialect_->reconnects() || inTransaction_) return false;
    if (!open_) return true;
    bufferStream();
    QSqlQuery probe(db_);
    // A failing SELECT 1 is taken to mean the server is lost.
    return !probe.exec("SELECT 1");
}

void Connection::reopen() {
    // The database is read before open, which clears current_ and sets it to master.
    const QString database = current_;
    open(settings_);
    if (!database.isEmpty() && database != "master") switchDatabase(database);
}

void Connection::reopenAfterLoss() {
    try {
        reopen();
    } catch (const DbError &) {
        // The loss is what the caller reports; the next operation opens the
        // connection again or fails with its own reason.
    }
}

template <class Work> auto Connection::once(Work work) -> decltype(work()) {
    // A connection closed by an earlier loss is opened again before the work runs.
    if (!open_ && serverLost()) reopen();
    try {
        return work();
    } catch (const DbError &e) {
        // The server may have stored the write before its reply was lost.
        if (!serverLost()) throw;
        reopenAfterLoss();
        // The failed write is not run again because it may have been stored; LostWrite carries its
        // statement.
        throw LostWrite(kLostWrite, e.statement());
    }
}

template <class Work> auto Connection::reconnecting(Work work) -> decltype(work()) {
    if (!open_ && serverLost()) reopen();
    try {
        return work();
    } catch (const DbError &) {
        if (!serverLost()) throw;
    }
    // A read that failed because the server was lost runs once more on a new connection, and a
    // second failure reaches the caller.
    reopen();
    return work();
}

void Connection::switchDatabase(const QString &name) {
    requireServer();
    const bool master = name.isEmpty() || name.compare("master", Qt::CaseInsensitive) == 0;
    // The current database was checked when it became current.
    if (open_ && (master ? current_ == "master" : name.compare(current_, Qt::CaseInsensitive) == 0)) return;
    if (!master && !Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    // Names are lower-cased, so "Sales" and "sales" name the same database.
    const QString target = master ? QString("master") : name.toLower();
    // A closed connection goes on only when serverLost says it can be reopened; reconnecting then
    // reopens it.
    if (!open_ && !serverLost()) throw DbError("没有连接数据库");
    if (inTransaction_) throw DbError("cannot change the database inside a transaction");
    reconnecting([&] {
        // Asked on every try: the session opened anew may have found the set replaced.
        if (!master && dialect_->lostToOthers(target)) {
            if (setLost_) setLost_(target);
            throw SetReplaced(target);
        }
        // A reopen inside reconnecting may already have switched to the target.
        if (target == current_) return;
        if (!master && !databaseExists(target)) throw DbError("数据库不存在：" + name);
        // Prepared statements belong to the old database's tables, so they are dropped before the
        // switch.
        forgetPrepared();
        dialect_->switchTo(*this, target);
        current_ = target;
    });
}

bool Connection::databaseExists(const QString &name) {
    requireServer();
    bufferStream();
    // An invalid name is reported as absent without asking the server.
    return Dialect::isValidDatabaseName(name) && dialect_->databaseExists(*this, name);
}

void Connection::createDatabase(const QString &name) {
    requireServer();
    if (!Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    if (databaseExists(name)) throw DbError("数据库已经存在：" + name);
    dialect_->createDatabase(*this, name);
}

void Connection::dropDatabase(const QString &name) {
    requireServer();
    if (!Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    // current_ is lower-case, so the name is lowered before the comparison.
    if (name.toLower() == current_) throw DbError("不能删除正在使用的数据库：" + name);
    dialect_->dropDatabase(*this, name);
}

void Connection::replaceDatabase(const QString &from, const QString &to) {
    requireServer();
    for (const QString &name : {from, to}) {
        if (!Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
        if (name.toLower() == current_) throw DbError("不能替换正在使用的数据库：" + name);
    }
    if (inTransaction_) throw DbError("cannot replace a database inside a transaction");
    if (!databaseExists(from)) throw DbError("数据库不存在：" + from);
    dialect_->replaceDatabase(*this, from.toLower(), to.toLower());
}

QStringList Connection::databases() {
    requireServer();
    return dialect_->databases(*this);
}

void Connection::beginTransaction() {
    if (inTransaction_) throw DbError("a transaction is already open");
    reconnecting([&] {
        if (!open_) throw DbError("没有连接数据库");
        // BEGIN may be run again on a new connection. inTransaction_ is set only after it
        // succeeded.
        raw(dialect_->beginWrite());
    });
    inTransaction_ = true;
}

void Connection::beginReadSnapshot() {
    // A closed connection is not reopened here, and a failure is not retried.
    if (!open_) throw DbError("没有连接数据库");
    if (inTransaction_) throw DbError("a transaction is already open");
    raw(dialect_->beginReadSnapshot());
    inTransaction_ = true;
}

void Connection::commit() {
    if (!inTransaction_) throw DbError("no transaction is open");
    try {
        raw("COMMIT");
    } catch (const DbError &) {
        // The flag is cleared first because serverLost answers false inside a transaction.
        inTransaction_ = false;
        // The server may have committed before its reply was lost.
        if (serverLost()) {
            reopenAfterLoss();
            throw LostWrite(kLostWrite, "COMMIT");
        }
        // A commit that the server refused committed nothing: end the transaction cleanly.
        QSqlQuery q(db_);
        // The result is ignored: either way no transaction is left open on the server.
        q.exec("ROLLBACK");
        afterRollback();
        throw;
    }
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_) return;
    // Cleared first, so a failing ROLLBACK still leaves no transaction recorded.
    inTransaction_ = false;
    try {
        raw("ROLLBACK");
    } catch (const DbError &) {
        // A server that is gone has rolled the transaction back itself.
        if (!serverLost()) throw;
        return;
    }
    afterRollback();
}

void Connection::afterRollback() {
    // Runs the forget that forgetPrepared put off while the transaction was failed.
    if (std::exchange(forgetAfterRollback_, false)) forgetPrepared();
}

template <class Work> auto Connection::guarded(const QString &sql, Work work) -> decltype(work()) {
    if (!open_ && !serverLost()) throw DbError("没有连接数据库", sql);
    // A stream is read off before the observer hears of the statement, so the observer sees
    // statements in the order they reach the engine.
    bufferStream();
    if (observer_) observer_(sql);
    if (!inTransaction_) return rereads(sql) ? reconnecting(work) : once(work);
    const bool savepoint = savepoints_ && dialect_->failureEndsTransaction();
    // Without a savepoint, a failure inside the transaction is left to the caller's rollback.
    if (!savepoint) return work();
    raw("SAVEPOINT vellumark_statement");
    try {
        auto result = work();
        raw("RELEASE SAVEPOINT vellumark_statement");
        return result;
    } catch (...) {
        // Rolling back to the savepoint and then releasing it undoes only this statement, keeps
        // the transaction usable, and frees the name for the next statement.
        raw("ROLLBACK TO SAVEPOINT vellumark_statement");
        raw("RELEASE SAVEPOINT vellumark_statement");
        throw;
    }
}

namespace {
// Statements whose text names tables or columns that may change under a
// prepared statement.
bool changesSchema(const QString &sql) {
    const QStringView head = QStringView(sql).trimmed();
    static const QStringView words[] = {u"create", u"drop", u"alter"};
    for (const QStringView word : words)
        if (head.left(word.size()).compare(word, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The cap on statements kept by SQL text; prepared() empties the whole cache when it is reached.
constexpr size_t keptStatements = 500;
}

void Connection::forgetPrepared() {
    bufferStream();
    prepared_.clear();
    numbered_.clear();
    // No session, or no kept server statements, leaves nothing to drop on the server.
    if (!pgPrepared_ || !pg_) {
        pgPrepared_ = false;
        return;
    }
    // A transaction that failed takes no statement until it ends: the session
    // forgets them after the rollback. Their names are never used again.
    if (PQtransactionStatus(pg_) == PQTRANS_INERROR) {
        forgetAfterRollback_ = true;
        return;
    }
    pgPrepared_ = false;
    PGresult *r = PQexec(pg_, "DEALLOCATE ALL");
    const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString refusal = done ? QString() : PgStatement::refusal(pg_, r);
    PQclear(r);
    if (!done) throw EngineError(refusal, "DEALLOCATE ALL");
}

std::unique_ptr<NativeStatement> Connection::prepare(const QString &sql, bool kept) {
    if (sqlite_) return std::make_unique<SqliteStatement>(sqlite_, sql);
    if (!pg_) throw DbError("没有连接数据库", sql);
    // Records that the server now holds kept statements that forgetPrepared must drop.
    pgPrepared_ = pgPrepared_ || kept;
    return std::make_unique<PgStatement>(pg_, sql, kept);
}

Connection::Prepared &Connection::prepared(const QString &sql) {
    const auto kept = prepared_.find(sql);
    if (kept != prepared_.end()) return kept->second;
    // At the cap the whole cache is emptied, and it refills from this statement on.
    if (prepared_.size() >= keptStatements) forgetPrepared();
    Prepared p;
    p.native = prepare(sql);
    return prepared_.emplace(sql, std::move(p)).first->second;
}

Connection::Prepared &Connection::prepared(const Statement &statement) {
    const size_t n = size_t(statement.number());
    // The vector grows to the Statement's number.
    if (n >= numbered_.size()) numbered_.resize(n + 1);
    std::optional<Prepared> &slot = numbered_[n];
    if (!slot) {
        Prepared p;
        p.native = prepare(statement.sql());
        slot.emplace(std::move(p));
    }
    return *slot;
}

void Connection::run(const QString &sql, const QVariantList &params, Prepared *kept, StatementRun &r) {
    // A schema change that runs without a kept statement forgets every prepared statement first,
    // since their tables or columns may change.
    if (!kept && changesSchema(sql)) forgetPrepared();
    // nativeOnce owns a one-off statement for the length of the run; a kept statement stays owned
    // by the cache.
    r.native = kept ? kept->native.get() : (r.nativeOnce = prepare(sql, false)).get();
    r.native->run(params);
}

int Connection::execRun(const QString &sql, const QVariantList &params, const Statement *statement) {
    // The write observer hears each write once, before it runs and whatever its outcome.
    if (writeObserver_) writeObserver_(sql, params);
    return guarded(sql, [&] {
        StatementRun r;
        run(sql, params, keptFor(sql, params, statement), r);
        return r.rowsAffected();
    });
}

DataPacket Connection::selectRun(const QString &sql, const QVariantList &params, int maxRows,
                                 const Statement *statement) {
    return guarded(sql, [&] {
        StatementRun r;
        run(sql, params, keptFor(sql, params, statement), r);
        DataPacket p;
        QVector<bool> known;
        // known marks the columns whose type the engine declared.
        p.fields = r.native->fields(known);
        r.readRows(p.rows, maxRows);
        // The engine's own statement has read each value of a known column in its type already.
        for (int i = 0; i < p.fields.size(); ++i)
            if (!known[i]) typeColumn(p, i, false);
        return p;
    });
}

// Resolved inside the guarded work: a reconnection forgets what was prepared.
Connection::Prepared *Connection::keptFor(const QString &sql, const QVariantList &params, const Statement *statement) {
    if (statement) return &prepared(*statement);
    // A plain SQL text with no parameters runs as a one-off statement and is not kept.
    return params.isEmpty() ? nullptr : &prepared(sql);
}

int Connection::exec(const QString &sql, const QVariantList &params) { return execRun(sql, params, nullptr); }

DataPacket Connection::select(const QString &sql, const QVariantList &params, int maxRows) {
    return selectRun(sql, params, maxRows, nullptr);
}

int Connection::exec(const Statement &statement, const QVariantList &params) {
    return execRun(statement.sql(), params, &statement);
}

DataPacket Connection::select(const Statement &statement, const QVariantList &params, int maxRows) {
    return selectRun(statement.sql(), params, maxRows, &statement);
}

DataPacket Connection::written(const Statement &statement, const QVariantList &params) {
    if (writeObserver_) writeObserver_(statement.sql(), params);
    return selectRun(statement.sql(), params, -1, &statement);
}

void Connection::scan(const QString &sql, const std::function<void(const ResultRow &)> &take) {
    guarded(sql, [&] {
        StatementRun r;
        // scan takes no parameters and always runs a one-off statement.
        run(sql, {}, nullptr, r);
        r.native->scanRows(take);
        return 0;
    });
}

void Connection::openStream(RowStream &stream, const QVariantList &params) {
    guarded(stream.sql_, [&] {
        run(stream.sql_, params, keptFor(stream.sql_, params, nullptr), stream.run_);
        stream.fields_ = stream.run_.native->fields(stream.known_);
        // The stream becomes the connection's open stream only after its statement has run. Its
        // StatementRun stays in the stream, so its rows are read later.
        stream_ = &stream;
        return 0;
    });
}

int StatementRun::rowsAffected() const { return native ? native->changes() : 0; }

bool StatementRun::readRows(QVector<PacketRow> &rows, qsizetype maxRows) { return native->readRows(rows, maxRows); }

void StatementRun::finish() {
    // The native statement is finished before nativeOnce releases it.
    if (native) native->finish();
    native = nullptr;
    nativeOnce.reset();
}

void Connection::typeColumn(DataPacket &p, int col, bool known) {
    // Every value in the column is then converted to the chosen type.
    if (!known) p.fields[col].type = typeOfValues(p.rows, col);
    for (PacketRow &r : p.rows) r.values[col] = toFieldType(r.values[col], p.fields[col].type);
}

QStringList Connection::columns(const QString &table) { return dialect_->columns(*this, table); }

bool Connection::tableExists(const QString &table, bool views) { return dialect_->tableExists(*this, table, views); }

QVector<Dialect::CatalogueObject> Connection::catalogue() { return dialect_->catalogue(*this); }

qlonglong Connection::lastIdentity(const QString &table, const QString &column) {
    return dialect_->lastIdentity(*this, table, column);
}

void Connection::continueIdentity(const QString &table, const QString &column, qlonglong lastId) {
    // The identity only moves forward: a lastId at or below the current one leaves it unchanged.
    if (lastId > lastIdentity(table, column)) dialect_->setIdentity(*this, table, column, lastId);
}
