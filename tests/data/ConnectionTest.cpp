/*
 * Runs Connection, on each engine the tests are instantiated for, through database naming and
 * separation, the typing of selected values, statements with bound values reused across databases
 * and changed tables, failures inside transactions, and read snapshots. Other tests, on SQLite
 * alone, build on disk the state a crash would leave partway through replacing a database file,
 * and check that the files are open to their owner only. One test without a database checks how
 * SSL mode values are refused. A second Connection opened with the same settings writes to, or
 * holds open, a database alongside con.
 */
#include "DbError.h"
#include "DbTest.h"
#include "Decimal.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

#include <QDateTime>

class ConnectionTest : public DbTest {};
VELLUMARK_ON_ENGINES(ConnectionTest);

TEST_P(ConnectionTest, TypesValuesAndKeepsNullApartFromEmpty) {
    // Database names are folded to lower case: created as Acc_One, reached as ACC_ONE, reported as
    // acc_one.
    con->createDatabase("Acc_One");
    con->switchDatabase("ACC_ONE");
    EXPECT_EQ(con->currentDatabase(), "acc_one");
    runsql(*con, "CREATE TABLE t (fid integer, qty numeric(18,4), name varchar(20), bdate timestamp, flag smallint)");
    runsql(*con, "INSERT INTO t VALUES (?, ?, ?, ?, ?)",
              {7, QVariant::fromValue(*Decimal::parse("12345678.1234")), "", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), 1});
    // The second row names only fid, so its other columns are null.
    runsql(*con, "INSERT INTO t (fid) VALUES (8)");
    const DataPacket p = con->select("SELECT fid, qty, name, bdate, flag FROM t ORDER BY fid");
    ASSERT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.fields[0].type, FieldType::Integer);
    EXPECT_EQ(p.fields[1].type, FieldType::Decimal);
    EXPECT_EQ(p.fields[3].type, FieldType::DateTime);
    // Fields are looked up by name without regard to case, and the decimal comes back with all
    // four places.
    EXPECT_EQ(p.value(0, "QTY").value<Decimal>().toString(), "12345678.1234");
    EXPECT_EQ(p.value(0, "bdate").toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(p.value(0, "flag").toLongLong(), 1);
    // An empty text stays apart from null: row 0's name is empty, row 1's is null.
    EXPECT_FALSE(isNullValue(p.value(0, "name")));
    EXPECT_EQ(p.value(0, "name").toString(), "");
    EXPECT_TRUE(isNullValue(p.value(1, "name")));
    EXPECT_TRUE(isNullValue(p.value(1, "qty")));
    // An aggregate over a numeric column is typed Decimal too.
    const DataPacket sum = con->select("SELECT sum(qty) AS s FROM t");
    EXPECT_EQ(sum.fields[0].type, FieldType::Decimal);
    // The table name is matched without regard to case, and the columns come back lower case in
    // their declared order.
    EXPECT_EQ(con->columns("T"), QStringList({"fid", "qty", "name", "bdate", "flag"}));
    EXPECT_TRUE(con->tableExists("t"));
}

// Values bound to a kept statement come back as they were: integers past a
// double's precision, decimals at the fourth place, bytes with zeros, nulls;
// marks inside quoted text and comments are no marks.
TEST_P(ConnectionTest, BoundValuesComeBackExactlyAndQuotedMarksStayText) {
    con->createDatabase("acc");
    con->switchDatabase("acc");
    const QString bytes = con->engine() == Engine::PostgreSQL ? "bytea" : "blob";
    runsql(*con, "CREATE TABLE t (fid bigint primary key, qty numeric(18,4), name varchar(20), bdate timestamp, data " + bytes + ")");
    // The text after -- and the '?' inside quotes are not marks, so the five marks take the five
    // values; name stores the bound text joined to a literal ?.
    const QString insert = "INSERT INTO t (fid, qty, name, bdate, data) -- which? all of them\n VALUES (?, ?, ? || '?', ?, ?)";
    // Bytes holding a zero, 0xff, a quote and a ? must come back unchanged.
    const QByteArray data("a\0\xff'?", 5);
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 59, 58), Qt::UTC);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so an exact match shows the
    // integer is bound and read as an integer.
    runsql(*con, insert, {9007199254740993LL, QVariant::fromValue(*Decimal::parse("-12345678.0001")), "x'", when, data});
    runsql(*con, insert, {2, QVariant(), "", QVariant(), QVariant()});
    // Only fid > ? is a mark, and with 1 bound both rows qualify; both names end in ?, and
    // ordering by fid puts fid 2 first, so row 1 is the large one.
    const DataPacket p = con->select("SELECT fid, qty, name, bdate, data FROM t WHERE name LIKE '%?' AND fid > ? ORDER BY fid", {1});
    ASSERT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.fields[4].type, FieldType::Blob);
    EXPECT_EQ(p.value(1, "fid").toLongLong(), 9007199254740993LL);
    EXPECT_EQ(p.value(1, "qty").value<Decimal>(), *Decimal::parse("-12345678.0001"));
    EXPECT_EQ(p.value(1, "name").toString(), "x'?");
    EXPECT_EQ(p.value(1, "bdate").toDateTime(), when);
    EXPECT_EQ(p.value(1, "data").toByteArray(), data);
    EXPECT_TRUE(isNullValue(p.value(0, "qty")));
    // An empty text joined to '?' gives ?, and the nulls bound for the other columns read back as
    // null.
    EXPECT_EQ(p.value(0, "name").toString(), "?");
    EXPECT_TRUE(isNullValue(p.value(0, "bdate")));
    EXPECT_TRUE(isNullValue(p.value(0, "data")));
}

TEST_P(ConnectionTest, FailedStatementInsideTransactionLeavesItUsable) {
    con->createDatabase("acc");
    con->switchDatabase("acc");
    runsql(*con, "CREATE TABLE t (fid integer primary key)");
    con->beginTransaction();
    runsql(*con, "INSERT INTO t VALUES (1)");
    // A duplicate key and an unknown table both throw without ending the transaction, so the
    // insert of 2 that follows still counts.
    EXPECT_THROW((void)con->exec("INSERT INTO t VALUES (1)"), DbError);
    EXPECT_THROW(con->select("SELECT nothing FROM nowhere"), DbError);
    runsql(*con, "INSERT INTO t VALUES (2)");
    // Changing database inside an open transaction is refused.
    EXPECT_THROW(con->switchDatabase("master"), DbError);
    con->commit();
    // Commit keeps 1 and 2, and the rollback below discards 3.
    EXPECT_EQ(con->select("SELECT count(*) AS n FROM t").value(0, "n").toLongLong(), 2);
    con->beginTransaction();
    runsql(*con, "INSERT INTO t VALUES (3)");
    con->rollback();
    EXPECT_EQ(con->select("SELECT count(*) AS n FROM t").value(0, "n").toLongLong(), 2);
}

TEST_P(ConnectionTest, AStatementWithValuesRunsAgainOnItsOwnDatabaseAndOnTablesMadeAnew) {
    const QString insert = "INSERT INTO t (fid, name) VALUES (?, ?)";
    const QString named = "SELECT * FROM t WHERE fid = ?";
    // The same insert text runs in two databases whose t lists its columns in different orders;
    // the columns are named, so each database gets fid 1 with its own name.
    for (const QString &db : {"a1", "b1"}) {
        con->createDatabase(db);
        con->switchDatabase(db);
        runsql(*con, db == "a1" ? "CREATE TABLE t (fid integer primary key, name varchar(20))"
                             : "CREATE TABLE t (name varchar(20), fid integer primary key)");
        runsql(*con, insert, {1, db});
    }
    con->switchDatabase("a1");
    EXPECT_EQ(con->select(named, {1}).value(0, "name").toString(), "a1");
    con->switchDatabase("b1");
    EXPECT_EQ(con->select(named, {1}).value(0, "name").toString(), "b1");

    // A refused run leaves the statement usable, inside a transaction too.
    con->beginTransaction();
    // fid 1 is taken, so this run is refused, and the same statement then inserts 2 inside the
    // same transaction.
    EXPECT_THROW((void)con->exec(insert, {1, "again"}), DbError);
    runsql(*con, insert, {2, "two"});
    con->commit();
    EXPECT_EQ(con->select(named, {2}).value(0, "name").toString(), "two");

    runsql(*con, "DROP TABLE t");
    // t is dropped and made again with an extra column; the kept statements must follow the new
    // table, and select * reports three fields.
    runsql(*con, "CREATE TABLE t (fid integer primary key, name varchar(20), extra integer)");
    runsql(*con, insert, {3, "new"});
    const DataPacket p = con->select(named, {3});
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.fields.size(), 3);
    EXPECT_EQ(p.value(0, "name").toString(), "new");
}

TEST_P(ConnectionTest, DatabasesAreSeparateAndNamesChecked) {
    con->createDatabase("a1");
    con->createDatabase("b1");
    // Names that differ only by case are duplicates.
    EXPECT_THROW(con->createDatabase("A1"), DbError);
    // Refused: a leading digit, a hyphen, a bracket, the reserved master, a space, an empty name,
    // and a line break at either end.
    for (const char *bad : {"1a", "a-b", "a]b", "master", "a b", "", "acc\n", "acc\r\n", "\nacc"}) EXPECT_THROW(con->createDatabase(bad), DbError) << bad;
    EXPECT_THROW(con->switchDatabase("nosuch"), DbError);
    con->switchDatabase("a1");
    runsql(*con, "CREATE TABLE t (x integer)");
    con->switchDatabase("b1");
    EXPECT_FALSE(con->tableExists("t"));
    // A name qualified with master creates the table there even while b1 is current.
    runsql(*con, "CREATE TABLE master.materialdblist (fid integer)");
    // An empty name switches to master.
    con->switchDatabase("");
    EXPECT_EQ(con->currentDatabase(), "master");
    EXPECT_TRUE(con->tableExists("materialdblist"));
    con->dropDatabase("a1");
    EXPECT_FALSE(con->databaseExists("a1"));
    // databaseExists ignores case as well.
    EXPECT_TRUE(con->databaseExists("B1"));
}

TEST_P(ConnectionTest, ReadSnapshotKeepsSeeingTheDatabaseAsItWas) {
    con->createDatabase("acc");
    con->switchDatabase("acc");
    runsql(*con, "CREATE TABLE t (x integer)");
    runsql(*con, "INSERT INTO t VALUES (1)");
    Connection writer;
    writer.open(database->settings());
    writer.switchDatabase("acc");
    const QString count = "SELECT count(*) AS n FROM t";
    // The snapshot fixes what con reads until commit, so the writer's committed row 2 stays unseen
    // until then.
    con->beginReadSnapshot();
    EXPECT_EQ(con->select(count).value(0, "n").toLongLong(), 1);
    runsql(writer, "INSERT INTO t VALUES (2)");
    EXPECT_EQ(con->select(count).value(0, "n").toLongLong(), 1);
    con->commit();
    EXPECT_EQ(con->select(count).value(0, "n").toLongLong(), 2);
}

TEST(ConnectionSettingsTest, TakesOnlyTheServersOwnSslModes) {
    ConnectionSettings settings;
    settings.engine = Engine::PostgreSQL;
    settings.host = "127.0.0.1";
    settings.port = 1;
    // Values carrying extra options, extra words, an unknown mode or nothing at all must be
    // refused; the message must start with unknown SSL mode, so a failure to reach port 1 does not
    // pass the test.
    for (const char *bad : {"prefer;options=-c search_path=evil", "prefer options", "nonsense", ""}) {
        settings.sslMode = bad;
        Connection con;
        try {
            con.open(settings);
            ADD_FAILURE() << bad;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith("unknown SSL mode")) << bad << ": " << e.message().toStdString();
        }
    }
}

TEST_P(ConnectionTest, ADatabaseOpenElsewhereIsNeitherReplacedNorDropped) {
    for (const char *name : {"acc", "fresh"}) {
        con->createDatabase(name);
        con->switchDatabase(name);
        runsql(*con, "CREATE TABLE t (x integer)");
        // acc holds 1 and fresh holds 2, so a read shows which file stands under the name acc.
        runsql(*con, QString("INSERT INTO t VALUES (%1)").arg(name == QString("acc") ? 1 : 2));
    }
    con->switchDatabase("master");
    Connection other;
    other.open(database->settings());
    other.switchDatabase("acc");
    // On SQLite, while another connection has acc open, replacing or dropping it is refused and
    // both databases stay as they were.
    if (engine() == Engine::SQLite) {
        EXPECT_THROW(con->replaceDatabase("fresh", "acc"), DbError);
        EXPECT_THROW(con->dropDatabase("acc"), DbError);
        EXPECT_TRUE(con->databaseExists("fresh"));
        EXPECT_EQ(other.select("SELECT x FROM t").value(0, "x").toLongLong(), 1);
        // Once the other connection leaves acc, the replace below can go through.
        other.switchDatabase("master");
    }
    // Replacing moves fresh's contents under the name acc: fresh no longer exists and acc reads 2.
    con->replaceDatabase("fresh", "acc");
    EXPECT_FALSE(con->databaseExists("fresh"));
    con->switchDatabase("acc");
    EXPECT_EQ(con->select("SELECT x FROM t").value(0, "x").toLongLong(), 2);
}

// A crash after each step of replacing a file: the next opening of the folder
// finishes or undoes it, and the account set is never lost.
TEST(SqliteReplaceRecovery, ACrashAtAnyStepLeavesTheOldOrTheNewDatabase) {
    const struct {
        const char *step;
        int expected;  // the value the account set holds afterwards
    } steps[] = {{"journal", 1}, {"linked", 1}, {"renamed", 2}};
    for (const auto &c : steps) {
        TempProgramFolder folder;
        ConnectionSettings settings;
        settings.folder = folder.path() + "Database/";
        {
            Connection con;
            con.open(settings);
            for (const char *name : {"acc", "restore_x"}) {
                con.createDatabase(name);
                con.switchDatabase(name);
                runsql(con, "CREATE TABLE t (x integer)");
                runsql(con, QString("INSERT INTO t VALUES (%1)").arg(name == QString("acc") ? 1 : 2));
            }
            con.switchDatabase("master");
        }
        const QString target = settings.folder + "acc.sqlite";
        const QString step = c.step;
        // The journal beside acc.sqlite names the database being moved in.
        QFile journal(target + "-replace");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write("restore_x");
        journal.close();
        if (step != "journal") {
            // link gives the old file a second name and returns 0 on success.
            ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(target + "-replaced").constData()), 0);
        }
        if (step == "renamed") {
            QFile::remove(target);
            ASSERT_TRUE(QFile::rename(settings.folder + "restore_x.sqlite", target));
        }
        // Opening the folder again must finish or undo the replace: restore_x is gone and no file
        // whose name holds -replace remains.
        Connection after;
        after.open(settings);
        after.switchDatabase("acc");
        EXPECT_EQ(after.select("SELECT x FROM t").value(0, "x").toLongLong(), c.expected) << c.step;
        after.switchDatabase("master");
        EXPECT_FALSE(after.databaseExists("restore_x")) << c.step;
        EXPECT_EQ(QDir(settings.folder).entryList({"*-replace*"}, QDir::Files), QStringList()) << c.step;
    }
}

TEST(SqliteFileAccess, DatabaseFilesAndTheirFolderAreTheOwnersOnly) {
    TempProgramFolder folder;
    ConnectionSettings settings;
    settings.folder = folder.path() + "Database/";
    Connection con;
    con.open(settings);
    con.createDatabase("acc");
    con.switchDatabase("acc");
    runsql(con, "CREATE TABLE t (x integer)");
    // 0x0077 covers every group and other bit of QFile::Permissions, so the folder is open to its
    // owner only.
    EXPECT_EQ(QFile::permissions(settings.folder) & 0x0077, 0);
    // Each file is checked for group or other read and write access.
    for (const QString &f : QDir(settings.folder).entryList(QDir::Files))
        EXPECT_EQ(QFile::permissions(settings.folder + f) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
            << f.toStdString();
}
