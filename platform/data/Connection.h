#pragma once
#include "DataPacket.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct pg_conn;
class NativeStatement;
class ResultRow;
class StatementRun;

// A statement text that its caller keeps for good (a static): a connection
// finds the statement it prepared for it by the statement's number, never by
// hashing its text.
class Statement {
public:
    explicit Statement(QString sql);
    const QString &sql() const { return sql_; }
    int number() const { return number_; }

private:
    QString sql_;
    int number_;
};

struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString folder;                // SQLite: the folder of the database files
    QString host;                  // PostgreSQL: the server
    int port = 5432;
    QString database = "vellumark";
    QString user;
    QString password;
    bool usePassword = false;      // false: the server decides (peer, .pgpass, GSS)
    QString sslMode = "prefer";
    int connectTimeout = 15;       // seconds
};

// One connection to the server: the master database and the account-set
// databases on it, one transaction at a time. Where the engines differ it
// asks its dialect (SqliteDialect, PostgresDialect).
class RowStream;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionSettings &settings);  // throws DbError; master becomes current
    // Opens one SQLite database file on its own, made when missing unless
    // read only: no master and no other databases to switch to (backup files).
    void openFile(const QString &file, bool readOnly = false);
    // On a file of the embedded engine that another made: its schema runs no
    // function that is not harmless, and a value longer than bytes is refused
    // when a row holding it is read, before it is held in memory.
    void readAsData(int maxValueBytes);
    void close();
    bool isOpen() const { return open_; }
    const ConnectionSettings &settings() const { return settings_; }
    Engine engine() const { return settings_.engine; }
    const Dialect &dialect() const { return *dialect_; }

    // Makes a database current: an account set by name, master for "" or "master".
    void switchDatabase(const QString &name);
    QString currentDatabase() const { return current_; }  // lower case; "master" for master
    // The file of the current account-set database on an embedded engine; empty on a server.
    QString databaseFile() const;
    // The file of the account-set database name on an embedded engine; empty on a server.
    QString databaseFile(const QString &name) const;
    bool databaseExists(const QString &name);
    QStringList databases();  // the names of every database but master, lower case
    void createDatabase(const QString &name);  // an empty account-set database
    // Never the current one; SQLite: refused while another connection has it open.
    void dropDatabase(const QString &name);
    // Puts the database from in the place of the database to in one step: to
    // then holds what from held, and from is gone. Neither may be current.
    // SQLite: refused while another connection has to open. A crash part-way
    // is finished or undone when the folder is next opened.
    void replaceDatabase(const QString &from, const QString &to);

    // One transaction at a time; the data module's callers hold it in a
    // scope object that rolls back unless committed.
    void beginTransaction();
    // A transaction whose reads all see the database as it was at its start.
    void beginReadSnapshot();
    // Throws DbError when the commit failed: the engine's refusal (nothing
    // stored, the transaction ended), or the connection lost on the way,
    // when the server may have stored the work or not.
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // Work that rolls back whole at its first failure does not need each
    // statement undone alone; it may turn that off for its transaction.
    void setStatementSavepoints(bool on) { savepoints_ = on; }

    // Runs a statement; values bind to its '?' marks. Gives the rows it changed.
    // Inside a transaction a failed statement is undone alone and the
    // transaction stays usable, on both engines. A statement with values is
    // prepared once on the connection and run again with new values.
    [[nodiscard]] int exec(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns rows; at most maxRows of them when >= 0.
    DataPacket select(const QString &sql, const QVariantList &params = {}, int maxRows = -1);
    // The same for a kept statement, prepared once on this connection.
    [[nodiscard]] int exec(const Statement &statement, const QVariantList &params = {});
    DataPacket select(const Statement &statement, const QVariantList &params = {}, int maxRows = -1);
    // A kept statement that changes rows and gives back what it wrote (its
    // RETURNING columns): run as a write, its rows read as a select's.
    [[nodiscard]] DataPacket written(const Statement &statement, const QVariantList &params = {});
    // Runs a select and hands each of its rows to take where the engine holds
    // it, without making values: long reads of ids and sums.
    void scan(const QString &sql, const std::function<void(const ResultRow &)> &take);

    // Column names of a table of the current database, in their order.
    QStringList columns(const QString &table);
    // A table, or a view too when views count.
    bool tableExists(const QString &table, bool views = true);
    // Every object of the current database (see Dialect::CatalogueObject).
    QVector<Dialect::CatalogueObject> catalogue();

    // The last id that the server numbering of a table's identity column gave
    // or took over (0 when none): the next one it gives is greater.
    qlonglong lastIdentity(const QString &table, const QString &column);
    // Makes the numbering continue past lastId; it never goes back.
    void continueIdentity(const QString &table, const QString &column, qlonglong lastId);

    // Called with the name of a set the connection's lost session held
    // shared when it finds that the set was restored or removed elsewhere
    // before the session was opened anew (Dialect::lostToOthers); the set is
    // then refused (SetReplaced) until it is held shared again.
    void setSetLostHandler(std::function<void(const QString &)> handler) { setLost_ = std::move(handler); }

    // Called with the text of every statement sent (tests count them).
    void setStatementObserver(std::function<void(const QString &)> observer) { observer_ = std::move(observer); }
    // Called with every statement run by exec and the values bound to it
    // (the benchmark replays the writes of posting).
    void setWriteObserver(std::function<void(const QString &, const QVariantList &)> observer) {
        writeObserver_ = std::move(observer);
    }

private:
    // The engine's own work runs on the handle and state of the connection.
    friend class SqliteDialect;
    friend class PostgresDialect;
    friend class RowStream;

    // Runs the work of a statement. Outside a transaction a read runs again
    // on a connection opened anew when the server was lost; a write never
    // does, since the server may have stored it before its reply was lost:
    // it fails with that said instead.
    template <class Work> auto guarded(const QString &sql, Work work) -> decltype(work());
    // Runs work outside a transaction; when the server connection was lost
    // (a restarted server), or never came up, it is opened again on the same
    // settings and database, and the work runs once more. Only for work that
    // stores nothing, or nothing that can have reached the server.
    template <class Work> auto reconnecting(Work work) -> decltype(work());
    // Runs work outside a transaction once, on a connection opened anew when
    // it was known lost before.
    template <class Work> auto once(Work work) -> decltype(work());
    bool serverLost();
    void reopen();
    // A new session after a write lost its reply, so that what comes next
    // does not meet the dead one.
    void reopenAfterLoss();
    void requireServer() const;
    // Makes the connection's dialect that of an engine; one of the same engine is kept.
    void useEngine(Engine engine);
    // Runs a statement of the connection's own (transactions, session settings) through the driver.
    void raw(const QString &sql);
    // A statement prepared once and kept, on the engine's own handle.
    struct Prepared {
        std::unique_ptr<NativeStatement> native;
        Prepared();
        Prepared(Prepared &&) noexcept;
        ~Prepared();
    };
    // The statement prepared for this text, prepared now when it is new.
    Prepared &prepared(const QString &sql);
    Prepared &prepared(const Statement &statement);
    // A statement on the engine's handle: kept, or for one run.
    std::unique_ptr<NativeStatement> prepare(const QString &sql, bool kept = true);
    // Forgets every kept statement; on a server, its session forgets them
    // too, at once or, inside a failed transaction, after its rollback.
    void forgetPrepared();
    // What the session owes once a transaction was rolled back.
    void afterRollback();
    // Runs the select of a row stream and makes it the open one.
    void openStream(RowStream &stream, const QVariantList &params);
    // Reads the rest of an open row stream into it: the engine is needed now.
    void bufferStream();
    // Converts a column's values to its type; one the engine did not type
    // (known false) takes the type of its values first.
    static void typeColumn(DataPacket &p, int col, bool known);
    // Runs the statement: with values on its kept prepared statement (kept
    // given), without on once. The result is in run.
    void run(const QString &sql, const QVariantList &params, Prepared *kept, StatementRun &run);
    // The fields of a run's result; known as for typeColumn.
    Prepared *keptFor(const QString &sql, const QVariantList &params, const Statement *statement);
    int execRun(const QString &sql, const QVariantList &params, const Statement *statement);
    DataPacket selectRun(const QString &sql, const QVariantList &params, int maxRows, const Statement *statement);

    QString name_;
    QSqlDatabase db_;
    ConnectionSettings settings_;
    std::unique_ptr<Dialect> dialect_;
    QString current_;
    bool open_ = false;
    bool configured_ = false;  // open() was given server settings
    bool singleFile_ = false;
    bool inTransaction_ = false;
    bool savepoints_ = true;
    std::function<void(const QString &)> observer_;
    std::function<void(const QString &)> setLost_;
    std::function<void(const QString &, const QVariantList &)> writeObserver_;
    struct TextHash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    std::unordered_map<QString, Prepared, TextHash> prepared_;
    std::vector<std::optional<Prepared>> numbered_;  // by Statement::number
    sqlite3 *sqlite_ = nullptr;  // the engine's own handle of a SQLite connection
    pg_conn *pg_ = nullptr;      // the session of a PostgreSQL connection, shared with the Qt driver
    bool pgPrepared_ = false;    // the session holds statements prepared by pg_
    bool forgetAfterRollback_ = false;  // they were forgotten inside a failed transaction
    RowStream *stream_ = nullptr;  // a stream whose rows the engine still holds
};
