#include "Connection.h"

#include "DbError.h"
#include "Decimal.h"
#include "SqliteDialect.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace {
QString uniqueName() {
    static std::atomic<int> counter{0};
    return "vellumark_connection_" + QString::number(++counter);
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

Connection::Connection() : name_(uniqueName()), dialect_(Dialect::make(Engine::SQLite)) {}

Connection::~Connection() {
    close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

void Connection::open(const ConnectionSettings &settings) {
    close();
    settings_ = settings;
    configured_ = true;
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
    static_cast<SqliteDialect &>(*dialect_).openFile(*this, file, readOnly);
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
    dialect_->closed();
    open_ = false;
    configured_ = false;
    singleFile_ = false;
    inTransaction_ = false;
    current_.clear();
}

void Connection::raw(const QString &sql) {
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw DbError(q.lastError().text(), sql);
}

bool Connection::serverLost() {
    if (!configured_ || singleFile_ || !dialect_->reconnects() || inTransaction_) return false;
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
    if (!master && !Dialect::isValidDatabaseName(name)) throw DbError("数据库名不合规定：" + name);
    const QString target = master ? QString("master") : name.toLower();
    if (!open_ && !serverLost()) throw DbError("没有连接数据库");
    if (target == current_ && open_) return;
    if (inTransaction_) throw DbError("cannot change the database inside a transaction");
    reconnecting([&] {
        if (target == current_) return;
        if (!master && !databaseExists(target)) throw DbError("数据库不存在：" + name);
        dialect_->switchTo(*this, target);
        current_ = target;
    });
}

bool Connection::databaseExists(const QString &name) {
    requireServer();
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
        raw(dialect_->beginWrite());
    });
    inTransaction_ = true;
}

void Connection::beginReadSnapshot() {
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
    const bool savepoint = savepoints_ && dialect_->failureEndsTransaction();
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
    if (!ok) {
        const QString error = q.lastError().text();
        const QString tooLong = Dialect::tooLongColumn(error);
        if (!tooLong.isEmpty()) throw DbError(QStringLiteral("字段 %1 的内容太长！").arg(tooLong), sql);
        throw DbError(error, sql);
    }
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
        dialect_->prepareRead(q);
        run(q, sql, params);
        DataPacket p;
        const QSqlRecord rec = q.record();
        QVector<bool> known;
        p.fields = dialect_->resultFields(q, known);
        while ((maxRows < 0 || p.rows.size() < maxRows) && q.next()) {
            PacketRow row;
            row.values.resize(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                if (!q.isNull(i)) row.values[i] = q.value(i);
            p.rows << row;
        }
        // A read that stops on an error (a damaged file, a lost server) is no result.
        if (q.lastError().isValid()) throw DbError(q.lastError().text(), sql);
        q.finish();
        for (int i = 0; i < p.fields.size(); ++i) {
            if (!known[i]) p.fields[i].type = typeOfValues(p.rows, i);
            for (PacketRow &r : p.rows) r.values[i] = toFieldType(r.values[i], p.fields[i].type);
        }
        return p;
    });
}

QStringList Connection::columns(const QString &table) { return dialect_->columns(*this, table); }

bool Connection::tableExists(const QString &table, bool views) { return dialect_->tableExists(*this, table, views); }

qlonglong Connection::lastIdentity(const QString &table, const QString &column) {
    return dialect_->lastIdentity(*this, table, column);
}

void Connection::continueIdentity(const QString &table, const QString &column, qlonglong lastId) {
    if (lastId > lastIdentity(table, column)) dialect_->setIdentity(*this, table, column, lastId);
}
