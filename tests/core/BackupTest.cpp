#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "AccountSetCopy.h"
#include "AccountSetSchema.h"
#include "BackupFile.h"
#include "DbError.h"
#include "DbTest.h"
#include "PasswordHash.h"
#include "References.h"
#include "SampleRows.h"
#include "SchemaDdl.h"

#include <QDir>
#include <QFile>
#include <QProcess>

class BackupTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        backdata = folder->path() + "backdata/";
        QDir().mkpath(backdata);
    }

    // The account set "acc": every table with a full and a sparse row, a
    // bill-number pool, and a deleted last department id.
    void fillAccountSet() {
        uncheckedAccountSet("acc");
        int n = 0;
        for (const TableDef &t : accountSetSchema().tables) {
            insertSample(*con, t, ++n);
            insertSample(*con, t, ++n, true);
        }
        // The counters past every id, as the program keeps them.
        runsql(*con, "UPDATE IDlist SET id = 100000");
        runsql(*con, "UPDATE billtype SET code = 'c' || fid");
        // The pool column of the code "cept" is a keyword of both engines.
        runsql(*con, createTableSql(con->dialect(), billtypelistTable(poolColumns)));
        runsql(*con, "INSERT INTO billtypelist (ima) VALUES (1)");
        runsql(*con, "INSERT INTO billtypelist (\"except\") VALUES (1)");
        runsql(*con, "INSERT INTO dptlist (dptname) VALUES ('gone')");
        runsql(*con, "DELETE FROM dptlist WHERE dptname = 'gone'");
        con->switchDatabase("master");
    }

    Engine otherEngine() const {
        return engine() == Engine::SQLite ? Engine::PostgreSQL : Engine::SQLite;
    }

    qlonglong lastDepartment(Connection &c) {
        runsql(c, "INSERT INTO dptlist (dptname) VALUES ('next')");
        return c.select("SELECT max(fid) AS n FROM dptlist").value(0, "n").toLongLong();
    }

    // The account set "acc" with many departments, each with a remark that
    // names it, so that their rows span many pages of a backup file.
    void manyDepartments(int count) {
        freshAccountSet("acc");
        con->beginTransaction();
        for (int i = 1; i <= count; ++i)
            runsql(*con, "INSERT INTO dptlist (dptname, remark) VALUES (?, ?)",
                      {QString("dpt%1").arg(i), QString("remark-%1-").arg(i, 5, 10, QChar('0')).leftJustified(90, 'x')});
        con->commit();
        con->switchDatabase("master");
    }

    // The offset in the file of the first place that holds text.
    static qint64 offsetOf(const QString &file, const QByteArray &text) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        return f.readAll().indexOf(text);
    }

    static void overwrite(const QString &file, qint64 offset, const QByteArray &bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A copy of the backup file good, changed by the statements.
    QString changedCopy(const QString &good, const QString &name, const QStringList &sql) {
        const QString file = backdata + name;
        QFile::copy(good, file);
        Connection f;
        f.openFile(file);
        for (const QString &statement : sql) runsql(f, statement);
        return file;
    }

    // A copy of the backup file good, changed by the statements, with a
    // checksum of the rows it then holds, as if the program had written them.
    QString resealedCopy(const QString &good, const QString &name, const QStringList &sql) {
        const QString file = changedCopy(good, name, sql);
        Connection f;
        f.openFile(file);
        runsql(f, "UPDATE backupinfo SET value = ? WHERE name = 'checksum'", {QString::fromLatin1(accountSetChecksum(f))});
        return file;
    }

    // Expects the restore of each file over "acc" refused as no backup, and "acc" as it was.
    void expectRefusedAsNoBackup(const QStringList &files) {
        con->switchDatabase("acc");
        const qlonglong departments = con->select("SELECT count(*) AS n FROM dptlist").value(0, "n").toLongLong();
        con->switchDatabase("master");
        for (const QString &file : files) {
            try {
                restoreAccountSetOver(*con, file, "acc");
                ADD_FAILURE() << file.toStdString() << " was restored";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("不是帐套备份文件：") + file)) << e.message().toStdString();
            }
            EXPECT_EQ(con->currentDatabase(), "master");
        }
        con->switchDatabase("acc");
        EXPECT_EQ(con->select("SELECT count(*) AS n FROM dptlist").value(0, "n").toLongLong(), departments);
        con->switchDatabase("master");
    }

    const QStringList poolColumns{"ima", "exa", "imcept", "except"};
    QString backdata;
};
VELLUMARK_ON_ENGINES(BackupTest);

TEST_P(BackupTest, ABackupDamagedPartWayThroughATableIsRefusedWhole) {
    manyDepartments(3000);
    const QString file = backdata + "damaged";
    writeBackup(*con, "acc", file);
    // The page holding department 1500 gets a page kind that no page has.
    const qint64 at = offsetOf(file, "remark-01500-");
    ASSERT_GT(at, 0);
    const int pageSize = 4096;
    overwrite(file, at / pageSize * pageSize, QByteArray(1, char(0x7f)));
    try {
        restoreBackup(*con, file, "copy");
        ADD_FAILURE() << "the damaged backup was restored";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("不是帐套备份文件：") + file)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("malformed")) << e.message().toStdString();
    }
    EXPECT_FALSE(con->databaseExists("copy"));
}

TEST_P(BackupTest, AFlippedByteInsideATextIsCaughtByTheChecksum) {
    manyDepartments(3);
    const QString file = backdata + "flipped";
    writeBackup(*con, "acc", file);
    restoreBackup(*con, file, "intact");
    const qint64 at = offsetOf(file, "remark-00002-");
    ASSERT_GT(at, 0);
    overwrite(file, at + 7, "1");
    try {
        restoreBackup(*con, file, "copy");
        ADD_FAILURE() << "the changed backup was restored";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("帐套备份文件已损坏：") + file)) << e.message().toStdString();
    }
    EXPECT_FALSE(con->databaseExists("copy"));
}

TEST_P(BackupTest, ARestoreReadsOnlyTheSchemasOwnTablesAndColumns) {
    fillAccountSet();
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    {
        Connection f;
        f.openFile(good);
        // Objects of the file's own: a view of many rows, a table, a column.
        runsql(f, "CREATE VIEW huge AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n");
        runsql(f, "CREATE TABLE extra (x int)");
        runsql(f, "ALTER TABLE dptlist ADD COLUMN extra int");
    }
    restoreBackup(*con, good, "copy");
    con->switchDatabase("copy");
    EXPECT_FALSE(con->tableExists("huge"));
    EXPECT_FALSE(con->tableExists("extra"));
    EXPECT_FALSE(con->columns("dptlist").contains("extra"));
    EXPECT_EQ(con->select("SELECT count(*) AS n FROM dptlist").value(0, "n").toLongLong(), 2);
}

TEST_P(BackupTest, RestoresOnTheOtherEngineWithEveryRowAndValueEqual) {
    fillAccountSet();
    const QString file = backdata + "acc backup";
    writeBackup(*con, "acc", file);
    EXPECT_EQ(con->currentDatabase(), "master");

    FreshDatabase otherDatabase(otherEngine(), folder->path() + "other/");
    Connection other;
    other.open(otherDatabase.settings());
    restoreBackup(other, file, "copy");
    EXPECT_EQ(other.currentDatabase(), "master");
    other.switchDatabase("copy");
    con->switchDatabase("acc");
    QVector<TableDef> tables = accountSetSchema().tables;
    tables << billtypelistTable(poolColumns);
    for (const TableDef &t : tables) expectSameRows(*con, other, t);
    EXPECT_EQ(other.select("SELECT * FROM vibdetail").rowCount(), con->select("SELECT * FROM vibdetail").rowCount());

    // The numbering goes on past the deleted last id on both sides.
    EXPECT_EQ(lastDepartment(other), 4);
    EXPECT_EQ(lastDepartment(*con), 4);
    EXPECT_EQ(other.lastIdentity("billtypelist", "fid"), 2);
}

// What the file declares is checked before anything reads its rows: a
// computed column anywhere (evaluated for every row by the file's own check,
// 1 MB a row here), a pool column that no bill-type code names, too many of
// them, a column of another type or none of the program's.
TEST_P(BackupTest, AFileDeclaringWhatTheProgramNeverWritesIsRefusedBeforeItsRowsAreRead) {
    fillAccountSet();
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    const QString rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) ";
    QStringList manyPoolColumns;
    for (int i = 1; i <= 1700; ++i) manyPoolColumns << QString("imc%1 smallint").arg(i);
    const QStringList files = {
        changedCopy(good, "computed", {"CREATE TABLE extra (x int, g AS (replace(hex(zeroblob(500000)), '0', 'x')))",
                                       "INSERT INTO extra (x) " + rows + "SELECT i FROM n"}),
        changedCopy(good, "stored", {"CREATE TABLE extra (x int, g int AS (x + 1) STORED)", "INSERT INTO extra (x) VALUES (1)"}),
        changedCopy(good, "owncomputed", {"ALTER TABLE dptlist ADD COLUMN g AS (1)"}),
        changedCopy(good, "user", {"ALTER TABLE billtypelist ADD COLUMN user smallint"}),
        changedCopy(good, "xmin", {"ALTER TABLE billtypelist ADD COLUMN xmin smallint"}),
        changedCopy(good, "manypool", {"DROP TABLE billtypelist",
                                       "CREATE TABLE billtypelist (fid INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           + manyPoolColumns.join(", ") + ")"}),
        changedCopy(good, "pooltext", {"ALTER TABLE billtypelist ADD COLUMN imz varchar(10)"}),
        changedCopy(good, "blobname", {"DROP TABLE emylist",
                                       "CREATE TABLE emylist (fid INTEGER PRIMARY KEY AUTOINCREMENT, emyname blob, "
                                       "tel varchar(50), remark varchar(50), visibled smallint)"}),
        changedCopy(good, "noremark", {"DROP TABLE emylist",
                                       "CREATE TABLE emylist (fid INTEGER PRIMARY KEY AUTOINCREMENT, emyname varchar(50), "
                                       "tel varchar(50), visibled smallint)"}),
    };
    expectRefusedAsNoBackup(files);
}

// A counter that lags the ids of its rows is moved past them, one ahead stays
// ahead; an id, counter or integer at or past its column's range is refused.
TEST_P(BackupTest, ARestoreMovesEveryCounterPastTheIdsItRestoredAndRefusesOnesAtTheirEnd) {
    uncheckedAccountSet("acc");
    for (const char *sql : {"INSERT INTO dptlist (dptname) VALUES ('a'), ('b'), ('c')",
                            "INSERT INTO mtrlist (fid, bid, code, mname) VALUES (7, 1, '0', 'steel')",
                            "INSERT INTO ibmaster (fid, pid) VALUES (5, 9)",
                            "INSERT INTO ibdetail (iid, mid, qty) VALUES (6, 8, 1)",
                            "UPDATE IDlist SET id = 100 WHERE IDname = 'EID'"})
        runsql(*con, sql);
    con->switchDatabase("master");
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    const QString lagging = resealedCopy(good, "lagging",
                                         {"UPDATE sqlite_sequence SET seq = 1 WHERE name = 'dptlist'",
                                          "UPDATE IDlist SET id = 1 WHERE IDname <> 'EID'"});
    restoreBackup(*con, lagging, "copy");
    con->switchDatabase("copy");
    EXPECT_EQ(lastDepartment(*con), 4);
    const struct {
        const char *counter;
        qlonglong id;
    } counters[] = {{"MID", 8}, {"IID", 6}, {"PID", 9}, {"EID", 100}, {"BID", 1}, {"CFID", 1}};
    for (const auto &c : counters)
        EXPECT_EQ(con->select("SELECT id FROM IDlist WHERE IDname = ?", {c.counter}).value(0, "id").toLongLong(), c.id)
            << c.counter;
    con->switchDatabase("master");

    const QStringList atTheEnd = {
        resealedCopy(good, "sequence", {"UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'dptlist'"}),
        resealedCopy(good, "counter", {"UPDATE IDlist SET id = 2147483647 WHERE IDname = 'MID'"}),
        resealedCopy(good, "billid", {"UPDATE ibmaster SET fid = 2147483647"}),
        resealedCopy(good, "period", {"UPDATE ibmaster SET pid = 2147483647"}),
        resealedCopy(good, "outside", {"UPDATE ibmaster SET cid = 2147483648"}),
        resealedCopy(good, "smallflag", {"UPDATE ibmaster SET brecorded = 40000"}),
        changedCopy(good, "textid", {"UPDATE mtrlist SET bid = 'one'"}),
    };
    expectRefusedAsNoBackup(atTheEnd);
}

// The name typed is never a pattern: a backup named "*" removes no other
// backup's part file, only a part that one of its own left, known by the
// program's mark, with its journal; the user's own files named like parts stay.
TEST_P(BackupTest, ABackupNameWithPatternCharactersRemovesOnlyItsOwnLeftoverPart) {
    freshAccountSet("acc");
    con->switchDatabase("master");
    const QStringList others = {"b1", "b1.part-a1b2c3", "other.part-x9y8z7", "b.part-123456", "*.part-202612",
                                ".b1.vellumark-part-a1b2c3", ".b1.vellumark-part-a1b2c3-journal"};
    for (const QString &name : others) {
        QFile f(backdata + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString &name : {QString("*"), QString("b?"), QString("[b]*"), QString("b*")}) {
        // A part and the journal the engine kept beside it, as a backup cut short leaves them.
        QFile own(backdata + "." + name + ".vellumark-part-q1w2e3");
        QFile journal(own.fileName() + "-journal");
        for (QFile *f : {&own, &journal}) {
            ASSERT_TRUE(f->open(QIODevice::WriteOnly));
            f->close();
        }
        writeBackup(*con, "acc", backdata + name);
        EXPECT_FALSE(QFile::exists(own.fileName())) << name.toStdString();
        EXPECT_FALSE(QFile::exists(journal.fileName())) << name.toStdString();
        EXPECT_TRUE(QFile::exists(backdata + name)) << name.toStdString();
        for (const QString &other : others) EXPECT_TRUE(QFile::exists(backdata + other)) << name.toStdString() << " " << other.toStdString();
    }
}

TEST_P(BackupTest, ReplacesAnOldFileOnlyWithACompleteBackup) {
    freshAccountSet("acc");
    runsql(*con, "INSERT INTO dptlist (dptname) VALUES ('first')");
    con->switchDatabase("master");
    const QString file = backdata + "acc.bak";
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file");
    old.close();

    writeBackup(*con, "acc", file);
    EXPECT_THROW(writeBackup(*con, "nosuch", file), DbError);
    EXPECT_EQ(QDir(backdata).entryList(QDir::Files | QDir::Hidden), QStringList{"acc.bak"});
    restoreBackup(*con, file, "copy");
    con->switchDatabase("copy");
    EXPECT_EQ(con->select("SELECT dptname FROM dptlist").value(0, "dptname").toString(), "first");
}

TEST_P(BackupTest, RestoreRefusesWhatItCannotUseAndLeavesNoDatabase) {
    fillAccountSet();
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    auto variant = [&](const QString &name, const QStringList &sql) { return changedCopy(good, name, sql); };
    const QString text = backdata + "text";
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("no database at all");
    t.close();
    const struct {
        QString file;
        QString name;
    } cases[] = {
        {backdata + "missing", "copy"},
        {text, "copy"},
        {variant("noinfo", {"DROP TABLE backupinfo"}), "copy"},
        {variant("newer", {"UPDATE backupinfo SET value = '99' WHERE name = 'version'"}), "copy"},
        {variant("notable", {"DROP TABLE mtrlist"}), "copy"},
        {variant("badpool", {"ALTER TABLE billtypelist ADD COLUMN \"ima) ; x\" smallint"}), "copy"},
        {variant("viewtable", {"DROP TABLE mtrlist",
                               "CREATE VIEW mtrlist AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                               "SELECT i AS fid, i AS bid, 'c' AS code, 'm' AS mname, '' AS mtype, '' AS munit, "
                               "'' AS remark FROM n"}),
         "copy"},
        {variant("quotedcode", {"UPDATE billtype SET code = 'a''b'"}), "copy"},
        {good, "acc"},
        {good, "a-b"},
    };
    for (const auto &c : cases) {
        EXPECT_THROW(restoreBackup(*con, c.file, c.name), DbError) << c.file.toStdString();
        EXPECT_FALSE(con->databaseExists("copy")) << c.file.toStdString();
        EXPECT_EQ(con->currentDatabase(), "master");
    }
    con->switchDatabase("acc");
    EXPECT_EQ(con->select("SELECT count(*) AS n FROM dptlist").value(0, "n").toLongLong(), 2);
}

// A file is read as data only, within bounds: what would run, or is too big
// to hold, is refused before its rows are read, and the set stays as it was.
TEST_P(BackupTest, AFileThatIsNotPlainDataOrIsOverTheBoundsIsRefusedAndTheSetStays) {
    fillAccountSet();
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    const QString endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) ";
    const QString oversized = backdata + "oversized";
    QFile::copy(good, oversized);
    ASSERT_TRUE(QFile(oversized).resize(kBackupMaxFileBytes + 1));  // sparse: no disk is used
    const QStringList files = {
        changedCopy(good, "infoview",
                    {"DROP TABLE backupinfo", "CREATE VIEW backupinfo AS " + endless + "SELECT 'kind' AS name, i AS value FROM n"}),
        changedCopy(good, "tableview", {"DROP TABLE dptlist", "CREATE VIEW dptlist AS " + endless + "SELECT i AS fid FROM n"}),
        changedCopy(good, "trigger", {"CREATE TRIGGER t AFTER INSERT ON dptlist BEGIN DELETE FROM dptlist; END"}),
        changedCopy(good, "bigvalue",
                    {"PRAGMA ignore_check_constraints = ON",  // a hostile file keeps no checks
                     QString("UPDATE dptlist SET remark = substr(replace(hex(zeroblob(%1)), '0', 'x'), 1, %2)")
                         .arg(kBackupMaxValueBytes)
                         .arg(kBackupMaxValueBytes + 1)}),
        changedCopy(good, "manyrows",
                    {QString("INSERT INTO emylist (emyname) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < %1) SELECT 'e' FROM n")
                         .arg(kBackupMaxTableRows + 1)}),
        oversized,
    };
    expectRefusedAsNoBackup(files);
    con->switchDatabase("acc");
    EXPECT_EQ(con->select("SELECT count(*) AS n FROM dptlist").value(0, "n").toLongLong(), 2);
}

// A password hash that another made, of other parameters or another
// algorithm, is refused with the file: no login ever verifies it. The
// program's own hashes and the built-in users' "!" restore.
TEST_P(BackupTest, ABackupHoldingAPasswordHashNotOfTheProgramsOwnIsRefused) {
    fillAccountSet();
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    const QString own = HashUserPassword("pw");
    const QString salt = own.section('$', 4);
    QStringList files;
    for (const QString &head : {QString("$argon2id$v=19$m=65536,t=4000000000,p=1"), QString("$argon2i$v=19$m=65536,t=2,p=1"),
                                QString("$argon2id$v=19$m=65536,t=2")})
        files << resealedCopy(good, "hash" + QString::number(files.size()),
                              {"UPDATE userpw SET password = '" + head + "$" + salt + "' WHERE fid = (SELECT min(fid) FROM userpw)"});
    expectRefusedAsNoBackup(files);
    const QString kept = resealedCopy(good, "own", {"UPDATE userpw SET password = '!'",
                                                    "UPDATE userpw SET password = '" + own + "' WHERE fid = (SELECT min(fid) FROM userpw)"});
    EXPECT_NO_THROW(restoreBackup(*con, kept, "copy"));
}

// The plan the engine makes for a select, with sequential scans off so that
// an index of a small table shows when there is one.
QString planOf(Connection &c, const QString &sql) {
    QStringList lines;
    if (c.engine() == Engine::PostgreSQL) runsql(c, "SET enable_seqscan = off");
    const DataPacket p = c.select((c.engine() == Engine::SQLite ? "EXPLAIN QUERY PLAN " : "EXPLAIN ") + sql);
    const int column = c.engine() == Engine::SQLite ? p.fieldIndex("detail") : 0;
    for (const PacketRow &r : p.rows) lines << r.values[column].toString();
    if (c.engine() == Engine::PostgreSQL) runsql(c, "SET enable_seqscan = on");
    return lines.join("\n");
}

TEST_P(BackupTest, ARestoreOfABackupWithoutTheLotIndexesFindsLotsByTheirLinesThroughThem) {
    freshAccountSet("acc");
    runsql(*con, "DROP INDEX IX_mrplist_iid");
    runsql(*con, "DROP INDEX IX_mrplist_eid");
    EXPECT_FALSE(planOf(*con, "SELECT qty FROM mrplist WHERE iid = 7").contains("ix_mrplist_iid", Qt::CaseInsensitive));
    con->switchDatabase("master");
    const QString file = backdata + "older";
    writeBackup(*con, "acc", file);
    restoreBackup(*con, file, "copy");
    con->switchDatabase("copy");
    for (const char *column : {"iid", "eid"}) {
        const QString plan = planOf(*con, QString("SELECT qty FROM mrplist WHERE %1 = 7").arg(column));
        EXPECT_TRUE(plan.contains(QString("ix_mrplist_") + column, Qt::CaseInsensitive)) << plan.toStdString();
    }
}

// The closing sums a period's turnover issue lines by department and
// material: an index finds them and, to SQLite, hands them over in that order,
// without a sort (PostgreSQL weighs a sort or a hash by its statistics).
TEST_P(BackupTest, ThePeriodsTurnoverIssueLinesAreReadInDepartmentAndMaterialOrderThroughAnIndex) {
    freshAccountSet("acc");
    const QString plan = planOf(*con, "SELECT dptid, mid, sum(qty) FROM cyldetaillist WHERE pid = 3 GROUP BY dptid, mid");
    EXPECT_TRUE(plan.contains("ix_cyldetaillist_1", Qt::CaseInsensitive)) << plan.toStdString();
    if (GetParam() == Engine::SQLite) EXPECT_FALSE(plan.contains("TEMP B-TREE", Qt::CaseInsensitive)) << plan.toStdString();
}

// A backup made before the indexes that keep a long history cheap: the
// ledger and snapshots indexed by material alone, no date index on the bill
// headers, none on the turnover issue lines' bill line. Its restore makes them.
TEST_P(BackupTest, ARestoreOfABackupWithTheOldIndexesMakesTheIndexesOfALongHistory) {
    freshAccountSet("acc");
    for (const char *sql : {"DROP INDEX IX_imexsrglist_1", "CREATE INDEX IX_imexsrglist_1 ON imexsrglist (mid)",
                            "DROP INDEX IX_premsrglist_1", "CREATE INDEX IX_premsrglist_1 ON premsrglist (mid)",
                            "DROP INDEX IX_ibmaster_bdate", "DROP INDEX IX_ebmaster_bdate",
                            "DROP INDEX IX_cyldetaillist_eid"})
        runsql(*con, sql);
    con->switchDatabase("master");
    const QString file = backdata + "older";
    writeBackup(*con, "acc", file);
    restoreBackup(*con, file, "copy");
    con->switchDatabase("copy");
    const struct {
        const char *select, *index;
    } cases[] = {
        // A period's rows in material order: only an index that leads with the period gives it.
        {"SELECT mid FROM imexsrglist WHERE pid = 3 ORDER BY mid", "ix_imexsrglist_1"},
        {"SELECT mid FROM premsrglist WHERE pid = 3 ORDER BY mid", "ix_premsrglist_1"},
        {"SELECT qty FROM cyldetaillist WHERE eid = 7", "ix_cyldetaillist_eid"},
        {"SELECT fid FROM ibmaster ORDER BY bdate NULLS FIRST LIMIT 21", "ix_ibmaster_bdate"},
        {"SELECT fid FROM ebmaster ORDER BY bdate NULLS FIRST LIMIT 21", "ix_ebmaster_bdate"},
    };
    // A bitmap scan of a table this small would give up the index's order for a sort.
    if (GetParam() == Engine::PostgreSQL) runsql(*con, "SET enable_bitmapscan = off");
    for (const auto &c : cases) {
        const QString plan = planOf(*con, c.select);
        EXPECT_TRUE(plan.contains(c.index, Qt::CaseInsensitive)) << c.select << "\n" << plan.toStdString();
        // The order comes from the index, not from a sort of every row.
        EXPECT_FALSE(plan.contains("sort", Qt::CaseInsensitive) || plan.contains("TEMP B-TREE")) << plan.toStdString();
    }
}

// A backup an earlier version wrote lacks the columns in which a posted
// header keeps the values its posting applied: it restores, every header
// with them empty. A set of that version gets them, and its views show them,
// when it is upgraded.
TEST_P(BackupTest, ABackupOrASetOfAnEarlierVersionGetsTheColumnsAddedSince) {
    fillAccountSet();
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    const QStringList earlier{"DROP VIEW vibmaster", "DROP VIEW vebmaster", "ALTER TABLE ibmaster DROP COLUMN pstyle",
                              "ALTER TABLE ibmaster DROP COLUMN pdots", "ALTER TABLE ebmaster DROP COLUMN pdots"};
    restoreBackup(*con, resealedCopy(good, "earlier", earlier), "copy");
    con->switchDatabase("copy");
    const auto rows = [&](const QString &sql) { return con->select(sql).value(0, "n").toLongLong(); };
    EXPECT_EQ(rows("SELECT count(*) AS n FROM vibmaster WHERE pstyle IS NULL AND pdots IS NULL"), 2);
    EXPECT_EQ(rows("SELECT count(*) AS n FROM vebmaster WHERE pdots IS NULL"), 2);

    for (const QString &sql : earlier) runsql(*con, sql);
    EXPECT_TRUE(upgradeReferences(*con, "copy"));
    EXPECT_FALSE(upgradeReferences(*con, "copy"));
    runsql(*con, "UPDATE ibmaster SET pstyle = 3, pdots = 4");
    runsql(*con, "UPDATE ebmaster SET pdots = 2");
    EXPECT_EQ(rows("SELECT count(*) AS n FROM vibmaster WHERE pstyle = 3 AND pdots = 4"), 2);
    EXPECT_EQ(rows("SELECT count(*) AS n FROM vebmaster WHERE pdots = 2"), 2);
}

TEST(TemplateBackup, IsASqliteFileInTheProgramsDataFolderHoldingAnEmptyAccountSet) {
    const QString file = VELLUMARK_TEMPLATE_BACKUP;
    EXPECT_TRUE(file.endsWith("/vlmdata/materialdb"));
    QProcess sqlite;
    sqlite.start("sqlite3", {"-readonly", file,
                             "SELECT value FROM backupinfo WHERE name = 'kind'; "
                             "SELECT count(*) FROM Tablefield; SELECT count(*) FROM mtrlist; "
                             "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'mrplist';"});
    ASSERT_TRUE(sqlite.waitForFinished());
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(sqlite.readAllStandardOutput()), "vellumark account set\n37\n0\n3\n");
}

namespace {
// The refusal of a restore of the file over "acc"; "" when it went through.
QString restoreRefusal(Connection &con, const QString &file) {
    try {
        restoreAccountSetOver(con, file, "acc");
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}
}

// A file that is no backup is refused with the file and what makes it none.
TEST_P(BackupTest, AFileThatIsNoBackupIsRefusedSayingWhy) {
    freshAccountSet("acc");
    con->switchDatabase("master");
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    QFile empty(backdata + "empty");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QStringList infoRows;
    for (int i = 0; i < 100; ++i) infoRows << QString("INSERT INTO backupinfo (name, value) VALUES ('x%1', '')").arg(i);
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {empty.fileName(), QStringLiteral("文件是空的。")},
        {changedCopy(good, "notable", {"DROP TABLE dptlist"}), QStringLiteral("缺少表 dptlist")},
        {changedCopy(good, "trigger", {"CREATE TRIGGER mine AFTER INSERT ON dptlist BEGIN SELECT 1; END"}),
         QStringLiteral("有会运行的触发器 mine")},
        {changedCopy(good, "manyinfo", infoRows), QStringLiteral("表 backupinfo 有多于 100 行")},
        {changedCopy(good, "otherkind", {"UPDATE backupinfo SET value = 'ledger' WHERE name = 'kind'"}),
         QStringLiteral("表 backupinfo 说明它是“ledger”，不是本程序的帐套备份。")},
    };
    for (const auto &k : cases) {
        const QString text = restoreRefusal(*con, k.file);
        EXPECT_TRUE(text.startsWith(QStringLiteral("不是帐套备份文件：") + k.file)) << text.toStdString();
        EXPECT_TRUE(text.contains(k.reason)) << text.toStdString();
    }
}

// A text the database cannot keep as it stands is refused with the file, its
// table and its column by the caption the program shows for it.
TEST_P(BackupTest, AValueTheDatabaseCannotKeepIsRefusedNamingTheFileTableAndColumn) {
    freshAccountSet("acc");
    runsql(*con, "INSERT INTO dptlist (dptname) VALUES ('工地')");
    con->switchDatabase("master");
    const QString good = backdata + "good";
    writeBackup(*con, "acc", good);
    const struct {
        QString file;
        QString reason;
    } cases[] = {
        {resealedCopy(good, "nul", {"UPDATE dptlist SET dptname = 'a' || char(0) || 'b'"}),
         QStringLiteral("表 dptlist 的字段 “单位名称”（dptname） 中有含空字符的值")},
        {resealedCopy(good, "long", {"PRAGMA ignore_check_constraints = ON",
                                     "UPDATE dptlist SET dptname = '" + QString(51, QChar(0x5355)) + "'"}),
         QStringLiteral("表 dptlist 的字段 “单位名称”（dptname） 中有长于 50 个字的值")},
    };
    for (const auto &k : cases) {
        const QString text = restoreRefusal(*con, k.file);
        EXPECT_TRUE(text.startsWith(QStringLiteral("帐套备份文件 %1 不能还原：").arg(k.file))) << text.toStdString();
        EXPECT_TRUE(text.contains(k.reason)) << text.toStdString();
    }
    con->switchDatabase("acc");
    EXPECT_EQ(con->select("SELECT dptname FROM dptlist").value(0, "dptname").toString(), QStringLiteral("工地"));
}
