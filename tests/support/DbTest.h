#pragma once
#include "Connection.h"
#include "MessageRecorder.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>
#include <memory>

// The engines the database tests run on: always both, so that a cached test
// list never hides or fakes the PostgreSQL cases. A PostgreSQL case fails when
// VELLUMARK_TEST_PG holds no libpq connection string.
std::vector<Engine> testEngines();
// The engines reachable in this run (SQLite, and PostgreSQL when
// VELLUMARK_TEST_PG is set): what the benchmarks and the soak measure.
std::vector<Engine> availableEngines();
std::string engineName(const ::testing::TestParamInfo<Engine> &info);
void PrintTo(Engine engine, std::ostream *os);

// Settings of a fresh, empty database on the engine, in the program folder:
// SQLite gets its own Database folder, PostgreSQL a database of its own that
// is dropped when the object goes.
class FreshDatabase {
public:
    FreshDatabase(Engine engine, const QString &programFolder);
    ~FreshDatabase();
    const ConnectionSettings &settings() const { return settings_; }

private:
    ConnectionSettings settings_;
    QString pgDatabase_;
};

// A test body run once per engine, in a temporary program folder, with an
// open connection and a recorder for message boxes.
class DbTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    Engine engine() const { return GetParam(); }
    // A new account set made from the schema with its seed rows, made the
    // current database; gives its name.
    QString freshAccountSet(const QString &name = "acc");
    // The same as an earlier version made it, its references kept by no
    // check of the engine: made-up rows of every table go in as they are.
    QString uncheckedAccountSet(const QString &name = "acc");

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<FreshDatabase> database;
    std::unique_ptr<Connection> con;
    std::unique_ptr<MessageRecorder> messages;
};

// Runs a statement of a test's fixture whose count the test does not look at:
// a failure throws, which fails the test.
inline void runsql(Connection &c, const QString &sql, const QVariantList &params = {}) { (void)c.exec(sql, params); }
inline void runsql(Connection &c, const Statement &statement, const QVariantList &params = {}) {
    (void)c.exec(statement, params);
}

#define VELLUMARK_ON_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(testEngines()), engineName)
