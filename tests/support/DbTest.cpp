/*
 * Provides the engines that database tests run on and a fresh database for each test. On SQLite
 * the database is a folder in the temporary program folder. On PostgreSQL it is a database created
 * and dropped through an admin connection built from the VELLUMARK_TEST_PG settings. DbTest::SetUp
 * builds the folder, recorder, database and connection in that order, and TearDown frees them in
 * reverse, so the connection closes before its database is dropped.
 */
#include "DbTest.h"

#include "AccountSet.h"
#include "References.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <stdexcept>

namespace {
// host=... port=... dbname=... user=... password=...
QMap<QString, QString> pgParameters() {
    QMap<QString, QString> p;
    // Space-separated key=value pairs: "host=db port=5433" gives host db and port 5433. A part
    // with no '=' or starting with one is skipped, and everything after the first '=' is the
    // value.
    for (const QString &part : qEnvironmentVariable("VELLUMARK_TEST_PG").split(' ', Qt::SkipEmptyParts)) {
        const auto eq = part.indexOf('=');
        if (eq > 0) p[part.left(eq)] = part.mid(eq + 1);
    }
    return p;
}

void adminExec(const QString &sql) {
    const auto p = pgParameters();
    const QString name = "vellumark_test_admin";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
        db.setHostName(p.value("host", "127.0.0.1"));
        db.setPort(p.value("port", "5432").toInt());
        db.setDatabaseName(p.value("dbname", "postgres"));
        db.setUserName(p.value("user"));
        db.setPassword(p.value("password"));
        if (!db.open()) throw std::runtime_error(("cannot reach the test server: " + db.lastError().text()).toStdString());
        QSqlQuery q(db);
        if (!q.exec(sql)) throw std::runtime_error((q.lastError().text() + ": " + sql).toStdString());
    }
    QSqlDatabase::removeDatabase(name);
}
}

std::vector<Engine> testEngines() { return {Engine::SQLite, Engine::PostgreSQL}; }

std::vector<Engine> availableEngines() {
    std::vector<Engine> e{Engine::SQLite};
    // PostgreSQL is reachable only when the environment variable is set, even to a value that
    // parses to no pairs.
    if (!qEnvironmentVariableIsEmpty("VELLUMARK_TEST_PG")) e.push_back(Engine::PostgreSQL);
    return e;
}

std::string engineName(const ::testing::TestParamInfo<Engine> &info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void PrintTo(Engine engine, std::ostream *os) { *os << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL"); }

FreshDatabase::FreshDatabase(Engine engine, const QString &programFolder) {
    settings_.engine = engine;
    if (engine == Engine::SQLite) {
        settings_.folder = programFolder + "Database";
        return;
    }
    if (qEnvironmentVariableIsEmpty("VELLUMARK_TEST_PG"))
        throw std::runtime_error("PostgreSQL case without a server: set VELLUMARK_TEST_PG to a libpq connection "
                                 "string (scripts/pg-throwaway does)");
    // The process id and an atomic counter keep names unique across parallel test processes and
    // across threads in one process.
    static std::atomic<int> counter{0};
    pgDatabase_ = QString("vt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    // Drops a database that a crashed run with the same name may have left.
    adminExec("DROP DATABASE IF EXISTS " + pgDatabase_);
    adminExec("CREATE DATABASE " + pgDatabase_);
    const auto p = pgParameters();
    settings_.host = p.value("host", "127.0.0.1");
    settings_.port = p.value("port", "5432").toInt();
    settings_.user = p.value("user");
    settings_.password = p.value("password");
    // A password key given with an empty value still turns password use on.
    settings_.usePassword = p.contains("password");
    settings_.database = pgDatabase_;
}

FreshDatabase::~FreshDatabase() {
    // pgDatabase_ is empty on SQLite, so only PostgreSQL drops anything here. FORCE removes
    // connections still open.
    if (!pgDatabase_.isEmpty()) adminExec("DROP DATABASE IF EXISTS " + pgDatabase_ + " WITH (FORCE)");
}

void DbTest::SetUp() {
    folder = std::make_unique<TempProgramFolder>();
    messages = std::make_unique<MessageRecorder>();
    // The database settings need the folder path, so the folder is made first.
    database = std::make_unique<FreshDatabase>(engine(), folder->path());
    con = std::make_unique<Connection>();
    con->open(database->settings());
}

void DbTest::TearDown() {
    con.reset();
    database.reset();
    messages.reset();
    folder.reset();
}

QString DbTest::freshAccountSet(const QString &name) {
    createAccountSet(*con, name);
    con->switchDatabase(name);
    return name;
}

QString DbTest::uncheckedAccountSet(const QString &name) {
    freshAccountSet(name);
    // Drops the engine's reference checks after the schema is made, so rows with dangling
    // references can be inserted.
    dropReferenceChecks(*con);
    return name;
}
