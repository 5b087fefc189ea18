/*
 * Checks account-set databases on each engine. A new set, whether made from the schema or restored
 * from the template backup, must hold exactly the schema's seed rows. Identity columns must
 * continue past the seeds, views must give their columns in order, and declared types and
 * case-insensitive comparisons must behave alike on both engines. Making and listing sets must
 * refuse bad or taken names and leave nothing when they fail. The leftover tests build databases
 * an interrupted restore would leave, next to look-alikes, and check that removeLeftoverDatabases
 * drops only the former. Every case runs on con, the connection DbTest provides.
 */
#include "AccountSet.h"
#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "AccountSetMarks.h"
#include "AccountSetSchema.h"
#include "DbError.h"
#include "DbTest.h"
#include "Decimal.h"
#include "MasterList.h"
#include "PasswordHash.h"
#include "SampleRows.h"
#include "SchemaDdl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class AccountSetTest : public DbTest {
protected:
    // Takes the first column of the first row as an integer. QList::value gives a default for an
    // out-of-range index, so an empty result reads as 0.
    qlonglong number(const QString &sql, const QVariantList &params = {}) {
        return con->select(sql, params).rows.value(0).values.value(0).toLongLong();
    }
};
VELLUMARK_ON_ENGINES(AccountSetTest);

TEST_P(AccountSetTest, NewAccountSetHoldsExactlyTheSeedRows) {
    freshAccountSet("made");
    con->switchDatabase("master");
    // The same set is made two ways, and every check below runs on both.
    restoreBackup(*con, VELLUMARK_TEMPLATE_BACKUP, "restored");
    for (const char *way : {"made", "restored"}) {
        SCOPED_TRACE(way);
        con->switchDatabase(way);
        for (const TableDef &t : accountSetSchema().tables) {
            // Ordered by key so that row r lines up with seed r.
            const DataPacket p = con->select("SELECT * FROM " + t.name + " ORDER BY " + t.keyColumn);
            ASSERT_EQ(p.rowCount(), t.seeds.size()) << t.name.toStdString();
            for (int r = 0; r < p.rowCount(); ++r)
                for (int i = 0; i < p.fields.size(); ++i)
                    EXPECT_TRUE(sameValue(p.rows[r].values[i], toFieldType(t.seeds[r][i], p.fields[i].type)))
                        << t.name.toStdString() << " row " << r << " " << p.fields[i].name.toStdString();
        }
        EXPECT_FALSE(con->tableExists("billtypelist"));
        EXPECT_EQ(number("SELECT id FROM IDlist WHERE IDname = 'CFID'"), 1);
        EXPECT_EQ(number("SELECT periodid FROM currentpid"), 1);
        EXPECT_EQ(number("SELECT ivalue FROM systemset WHERE name = 'imbilltype'"), 2);
        EXPECT_EQ(number("SELECT count(*) FROM Tablefield WHERE ftableName = 'dptlist' AND fieldname IS NULL"), 1);
        // The trailing space in the caption is part of the seed and must survive.
        EXPECT_EQ(con->select("SELECT fdesc FROM Tablefield WHERE fid = 16").value(0, "fdesc").toString(), "编号 ");
        EXPECT_EQ(con->select("SELECT prtname FROM breedlist WHERE fid = 1").value(0, "prtname").toString(), "库存材料");
        EXPECT_TRUE(isNullValue(con->select("SELECT prtcode FROM cflist").value(0, "prtcode")));
        EXPECT_EQ(number("SELECT isadmin FROM userpw WHERE uname = 'admin'"), 1);
        EXPECT_EQ(number("SELECT isadmin FROM userpw WHERE uname = 'user'"), 0);
    }
}

TEST_P(AccountSetTest, ServerNumbersContinuePastTheSeedsAndNeverGiveAnIdTwice) {
    uncheckedAccountSet();
    for (const TableDef &t : accountSetSchema().tables) {
        SCOPED_TRACE(t.name.toStdString());
        const ColumnDef *id = t.identityColumn();
        // Tables without an identity column take their ids from counters. An insert that leaves
        // the key column out must fail rather than invent an id.
        if (!id) {
            // Ids from the counters are given by the program, never made up.
            EXPECT_THROW(insertRequired(*con, t, t.keyColumn), DbError);
            continue;
        }
        const QString last = "SELECT max(" + id->name + ") FROM " + t.name;
        // Seed ids run from 1 to n. With 3 seeds, the first insert gets 4.
        const qlonglong seeded = t.seeds.size();  // seed ids run from 1
        insertRequired(*con, t);
        EXPECT_EQ(number(last), seeded + 1);
        // After id 4 is deleted, the next insert must get 5, not 4 again: ids are never reused.
        runsql(*con, "DELETE FROM " + t.name + " WHERE " + id->name + " = ?", {seeded + 1});
        insertRequired(*con, t);
        EXPECT_EQ(number(last), seeded + 2);
    }
}

TEST_P(AccountSetTest, ViewsGiveTheirColumnsInOrderAndJoinAsDescribed) {
    uncheckedAccountSet();
    const QStringList ibmaster = {"fid", "pid", "cid", "billnum", "bdate", "cfid", "ivoicenum", "ckid", "lister",
                                  "assessor", "dirctor", "remark", "brecorded", "breverse", "bcodeid", "bcode", "cfcode",
                                  "pstyle", "pdots"};
    const QStringList ibdetail = {"fid", "iid", "pfid", "idid", "mid", "qty", "reqty", "rprice", "expense", "amount",
                                  "rsprice", "sprice", "dprice", "redprice", "remark", "tmpprice"};
    const QStringList ebmaster = {"fid", "pid", "bdate", "dptid", "pjtid", "billnum", "rcid", "lister", "assessor",
                                  "dirctor", "remark", "brecorded", "breverse", "bcodeid", "bcode", "bcylm", "breb", "pdots"};
    const QStringList ebdetail = {"fid", "eid", "rpid", "edid", "mid", "qty", "currency", "rsprice", "rdprice",
                                  "sprice", "dprice", "tempqty", "tempamount", "tempdprice", "remark"};
    const struct {
        const char *view;
        QStringList columns;
    } cases[] = {
        {"vibmaster", QStringList{"prtname", "cryname", "code", "emyname"} + ibmaster},
        {"vibdetail", QStringList{"mname", "mtype", "munit"} + ibdetail + QStringList{"code"}},
        {"vebmaster", QStringList{"emyname", "dptname", "pjtname"} + ebmaster},
        {"vebdetail", ebdetail + QStringList{"mname", "mtype", "munit", "code"}},
        {"vplanlist", {"fid", "mid", "pprice", "mname", "mtype", "munit", "code", "remark", "pricemodal"}},
    };
    for (const auto &c : cases) {
        QStringList got;
        // Lower-cased so the comparison does not depend on how an engine cases column names.
        for (const FieldDef &f : con->select(QString("SELECT * FROM ") + c.view).fields) got << f.name.toLower();
        EXPECT_EQ(got, c.columns) << c.view;
    }

    // A receipt header without an employee is listed; a line of a deleted material is not.
    runsql(*con, "INSERT INTO ibmaster (fid, cfid) VALUES (2, 1)");
    runsql(*con, "INSERT INTO mtrlist (fid, bid, code, mname) VALUES (2, 1, '0', 'steel')");
    // Only the line with mid 2, the steel just inserted, is expected in the view. Deleting that
    // material below leaves none.
    runsql(*con, "INSERT INTO ibdetail (iid, mid, qty) VALUES (2, 2, 1), (2, 3, 1)");
    const DataPacket header = con->select("SELECT * FROM vibmaster");
    ASSERT_EQ(header.rowCount(), 1);
    EXPECT_TRUE(isNullValue(header.value(0, "emyname")));
    EXPECT_EQ(header.value(0, "prtname").toString(), "材料来源");
    const DataPacket lines = con->select("SELECT mname, mid FROM vibdetail");
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.value(0, "mname").toString(), "steel");
    runsql(*con, "DELETE FROM mtrlist WHERE fid = 2");
    EXPECT_EQ(number("SELECT count(*) FROM vibdetail"), 0);
}

TEST_P(AccountSetTest, DeclaredTypesGiveTheFieldTypes) {
    uncheckedAccountSet();
    runsql(*con, "INSERT INTO ibmaster (fid, bdate, brecorded) VALUES (2, '2026-03-04 05:06:07', 1)");
    runsql(*con, "INSERT INTO ibdetail (iid, mid, qty) VALUES (2, 1, 12.5)");
    const struct {
        const char *sql;
        FieldType expected;
    } cases[] = {
        {"SELECT fid FROM ibdetail", FieldType::Integer},
        {"SELECT qty FROM ibdetail", FieldType::Decimal},
        {"SELECT bdate FROM ibmaster", FieldType::DateTime},
        {"SELECT brecorded FROM ibmaster", FieldType::Integer},
        {"SELECT ivalue FROM systemset", FieldType::Integer},
        {"SELECT IDname FROM IDlist", FieldType::Text},
        {"SELECT password FROM userpw", FieldType::Text},
        {"SELECT bdate FROM vibmaster", FieldType::DateTime},
        {"SELECT qty FROM vibdetail", FieldType::Decimal},
        {"SELECT code FROM vibdetail", FieldType::Text},
        {"SELECT pricemodal FROM vplanlist", FieldType::Integer},
    };
    // Only the first field's type is checked. Columns read through a view must carry the same type
    // as the table columns they come from.
    for (const auto &c : cases) EXPECT_EQ(con->select(c.sql).fields[0].type, c.expected) << c.sql;
    // Row 0 of this join carries the values inserted above: qty as a Decimal equal to 12.5, bdate
    // as a date-time, brecorded as 1.
    const DataPacket p = con->select("SELECT qty, bdate, brecorded FROM ibdetail, ibmaster");
    EXPECT_EQ(p.value(0, "qty").value<Decimal>(), *Decimal::parse("12.5"));
    EXPECT_EQ(p.value(0, "bdate").toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(p.value(0, "brecorded").toLongLong(), 1);
}

TEST_P(AccountSetTest, NamesAndCodesCompareWithoutRegardToCase) {
    freshAccountSet();
    ensureMasterList(*con);
    runsql(*con, "INSERT INTO billtype (typename, code) VALUES ('Steel', 'ab')");
    runsql(*con, "INSERT INTO mtrlist (fid, bid, code, mname) VALUES (2, 1, '0', 'PVC pipe')");
    runsql(*con, "INSERT INTO userpw (uname, password) VALUES ('Li', 'Secret')");
    runsql(*con, "INSERT INTO master.materialdblist (accname, dbname) VALUES ('Site A', 'Acc')");
    const struct {
        const char *where;
        qlonglong rows;
    } cases[] = {
        {"IDlist WHERE IDname = 'iid'", 1},
        {"systemset WHERE name = 'MonthID'", 1},
        {"userpw WHERE uname = 'ADMIN'", 1},
        {"billtype WHERE code = 'AB'", 1},
        {"mtrlist WHERE mname LIKE '%pvc%'", 1},
        {"master.materialdblist WHERE dbname = 'ACC' AND accname = 'site a'", 1},
        {"userpw WHERE password = 'secret'", 0},
        {"userpw WHERE password = 'Secret'", 1},
    };
    // Names and codes match whatever their case, so 'ADMIN' finds admin. The password is the
    // exception: 'secret' finds no row for 'Secret'.
    for (const auto &c : cases) EXPECT_EQ(number(QString("SELECT count(*) FROM ") + c.where), c.rows) << c.where;

    // A text compared without regard to case keeps its size as other text does, on both engines.
    const QString longName(51, 'x'), longPassword(129, 'x');
    // 51 and 129 characters exceed the uname and password column sizes, so each update must throw.
    bool nameRefused = false, passwordRefused = false;
    try { runsql(*con, "UPDATE userpw SET uname = ? WHERE fid = 1", {longName}); } catch (const DbError &) { nameRefused = true; }
    try { runsql(*con, "UPDATE userpw SET password = ? WHERE fid = 1", {longPassword}); } catch (const DbError &) { passwordRefused = true; }
    EXPECT_TRUE(nameRefused);
    EXPECT_TRUE(passwordRefused);
}

TEST_P(AccountSetTest, MasterListIsMadeInMasterWhenMissing) {
    freshAccountSet();
    // Called with an account set current, the list is still made in master, not in the current
    // database.
    ensureMasterList(*con);
    EXPECT_FALSE(con->tableExists("materialdblist"));
    runsql(*con, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('Site A', 'acc', 'first')");
    // A second call on an existing list must keep its row.
    ensureMasterList(*con);
    con->switchDatabase("master");
    EXPECT_EQ(con->columns("materialdblist"), QStringList({"fid", "accname", "dbname", "remark"}));
    const DataPacket p = con->select("SELECT fid, accname FROM materialdblist");
    ASSERT_EQ(p.rowCount(), 1);
    EXPECT_EQ(p.value(0, "fid").toLongLong(), 1);
    EXPECT_EQ(p.value(0, "accname").toString(), "Site A");
}

TEST_P(AccountSetTest, MakingRefusesANameInUseAndLeavesNothingWhenItFails) {
    freshAccountSet("acc");
    runsql(*con, "INSERT INTO dptlist (dptname) VALUES ('kept')");
    con->switchDatabase("master");
    // Names compare without regard to case, so ACC is taken by acc. The existing set keeps its
    // row.
    EXPECT_THROW(createAccountSet(*con, "ACC"), DbError);
    con->switchDatabase("acc");
    EXPECT_EQ(number("SELECT count(*) FROM dptlist"), 1);

    con->switchDatabase("master");
    // The work fails after making a table. The half-made database must be gone, and master must be
    // current again.
    EXPECT_THROW(makeAccountSetDatabase(*con, "broken", [&] {
        runsql(*con, "CREATE TABLE t (x integer)");
        runsql(*con, "INSERT INTO nosuch VALUES (1)");
    }), DbError);
    EXPECT_FALSE(con->databaseExists("broken"));
    EXPECT_EQ(con->currentDatabase(), "master");
    // Refused: an empty name, one starting with a digit, one with a bracket, and master itself.
    for (const char *bad : {"", "1a", "a]b", "master"}) EXPECT_THROW(createAccountSet(*con, bad), DbError) << bad;
}

TEST_P(AccountSetTest, AnUnlistedDatabaseIsNamedAsSuchAndARestoresNameIsRefused) {
    const QString templateFile = VELLUMARK_TEMPLATE_BACKUP;
    con->createDatabase("orphan");
    const NewAccountSet set{"u", "p", "公司", "orphan", "备注"};
    // orphan exists but is not listed, so making a set under its name is refused with
    // UnlistedDatabase. Once it is dropped as unlisted, the same call goes through.
    EXPECT_THROW(newAccountSet(*con, templateFile, set), UnlistedDatabase);
    dropUnlistedDatabase(*con, "orphan");
    newAccountSet(*con, templateFile, set);
    // Now that it is listed, orphan can no longer be dropped as unlisted.
    EXPECT_THROW(dropUnlistedDatabase(*con, "orphan"), DbError);
    EXPECT_TRUE(con->databaseExists("orphan"));
    // A name of the kind a restore uses is refused for a new set.
    EXPECT_THROW(newAccountSet(*con, templateFile, {"u", "p", "公司", "restore_mine", "备注"}), DbError);
}

// At start only what an interrupted restore left goes: a database under a
// restore's name with a restore's mark, holding nothing but the program's
// tables, whose restore is no longer under way. Everything else stays.
TEST_P(AccountSetTest, OnlyWhatAnInterruptedRestoreLeftIsRemovedAtStart) {
    const bool server = engine() == Engine::PostgreSQL;
    // Marked by a restore whose session is gone; with its tables made when extra is "schema".
    auto leftover = [&](const QString &name, const QString &extra = {}) {
        con->createDatabase(name);
        con->switchDatabase(name);
        markAsLeftover(*con);
        if (server) runsql(*con, "UPDATE vellumark_restoring SET session = '2147483646'");
        if (extra == "schema") createTables(*con, accountSetSchema().tables);
        else if (!extra.isEmpty()) runsql(*con, extra);
        con->switchDatabase("master");
    };
    leftover("restore_gone");
    leftover("restore_partial", "schema");
    leftover("restore_extra", "CREATE TABLE mine (x int)");
    leftover("points");  // marked, but under no restore's name
    con->createDatabase("restore_points");  // someone else's
    con->switchDatabase("restore_points");
    runsql(*con, "CREATE TABLE points (x int)");
    runsql(*con, "INSERT INTO points (x) VALUES (1), (2)");
    con->switchDatabase("master");
    con->createDatabase("restore_empty");  // no mark: not known to be the program's
    // A table of the mark's name that another made.
    con->createDatabase("restore_lookalike");
    con->switchDatabase("restore_lookalike");
    runsql(*con, "CREATE TABLE vellumark_restoring (token varchar(100), session varchar(50))");
    runsql(*con, "INSERT INTO vellumark_restoring VALUES ('mine', NULL)");
    con->switchDatabase("master");

    // A restore under way on another connection.
    Connection restoring;
    restoring.open(database->settings());
    // leftoverName gives a restore's name on the restoring connection. While that connection stays
    // open, its restore counts as under way and must be kept.
    const QString underWay = leftoverName(restoring);
    restoring.createDatabase(underWay);
    restoring.switchDatabase(underWay);
    markAsLeftover(restoring);

    removeLeftoverDatabases(*con);
    // Only these go: each has a restore's name, the mark, and nothing but the program's tables.
    // restore_gone has no tables and restore_partial has all of them.
    for (const char *gone : {"restore_gone", "restore_partial"}) EXPECT_FALSE(con->databaseExists(gone)) << gone;
    for (const QString &kept : {QString("restore_extra"), QString("points"), QString("restore_points"),
                                QString("restore_empty"), QString("restore_lookalike"), underWay})
        EXPECT_TRUE(con->databaseExists(kept)) << kept.toStdString();
    con->switchDatabase("restore_points");
    // Another's data in restore_points is untouched: still 2 rows.
    EXPECT_EQ(number("SELECT count(*) FROM points"), 2);
}

// By the caption the program shows for the column, as the data module has
// the refusals say, else by its name.
TEST_P(AccountSetTest, BothEnginesRefuseATextLongerThanItsColumnNamingTheColumn) {
    freshAccountSet("acc");
    // 50 copies of one CJK character are accepted, about 150 UTF-8 bytes, while 51 ASCII letters
    // are refused below. So the limit counts characters, not bytes.
    runsql(*con, "INSERT INTO dptlist (dptname) VALUES (?)", {QString(50, QChar(0x5355))});
    const struct {
        const char *sql;
        QString refusal;
    } cases[] = {
        {"INSERT INTO dptlist (dptname) VALUES (?)", QStringLiteral("字段“单位名称”的内容太长！")},
        {"INSERT INTO userpw (uname, password, isadmin) VALUES (?, 'x', 0)", QStringLiteral("字段“用户名”的内容太长！")},
        {"INSERT INTO billtype (typename) VALUES (?)", QStringLiteral("字段 typename 的内容太长！")},
    };
    // Captions come from columnTitle. The typename column gets no caption, so its refusal names
    // the column itself.
    Dialect::setColumnTitles(columnTitle);
    for (const auto &k : cases) {
        try {
            runsql(*con, k.sql, {QString(51, 'a')});
            ADD_FAILURE() << k.sql;
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), k.refusal) << e.message().toStdString();
        }
    }
}

// The engine of files: what a restore cut short leaves at any point, before
// the mark inside its database was committed or after it was taken away with
// the copy complete, carries the mark file beside it and goes at the next
// start; a restore under way keeps its own, and a database or a file found by
// its name alone stays.
class RestoringMarkTest : public AccountSetTest {};
// Runs only on the file engine, where a restore's mark is a file beside the database.
INSTANTIATE_TEST_SUITE_P(Files, RestoringMarkTest, ::testing::Values(Engine::SQLite), engineName);

TEST_P(RestoringMarkTest, WhatARestoreCutShortLeavesGoesAtStartAndOnlyThat) {
    const QString folder = QFileInfo(con->databaseFile("acc")).path();
    {
        // An instance that ends without a word.
        Connection cut;
        cut.open(database->settings());
        // Three points a cut restore can stop at: a mark with no database, a mark with an empty
        // database, and a mark with a full copy. The block then ends without unmarking.
        markRestoring(cut, "restore_nodb");
        markRestoring(cut, "restore_unmarked");
        cut.createDatabase("restore_unmarked");
        markRestoring(cut, "restore_copied");
        createAccountSet(cut, "restore_copied");
        cut.switchDatabase("restore_copied");
        runsql(cut, "INSERT INTO userpw (uname, password, isadmin) VALUES ('clerk', ?, 0)", {HashUserPassword("pw")});
        cut.switchDatabase("");
    }
    Connection restoring;
    restoring.open(database->settings());
    // This connection stays open, so its mark and database count as a restore under way.
    markRestoring(restoring, "restore_underway");
    restoring.createDatabase("restore_underway");
    con->createDatabase("restore_nomark");
    con->createDatabase("restore_foreign");
    // A mark file found by name alone, which must stay together with its database.
    QFile foreign(folder + "/restore_foreign.sqlite-restoring");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("mine");
    foreign.close();

    removeLeftoverDatabases(*con);
    for (const char *gone : {"restore_unmarked", "restore_copied"}) EXPECT_FALSE(con->databaseExists(gone)) << gone;
    for (const char *kept : {"restore_underway", "restore_nomark", "restore_foreign"})
        EXPECT_TRUE(con->databaseExists(kept)) << kept;
    // Only the foreign mark file and the one of the restore under way remain.
    EXPECT_EQ(QDir(folder).entryList({"*-restoring"}, QDir::Files),
              QStringList({"restore_foreign.sqlite-restoring", "restore_underway.sqlite-restoring"}));
    // Every file of the three cut restores is gone, including restore_nodb's mark, which had no
    // database.
    EXPECT_EQ(QDir(folder).entryList({"restore_nodb*", "restore_unmarked*", "restore_copied*"}, QDir::Files),
              QStringList());
    // The under-way restore's mark is taken away at the end.
    unmarkRestoring(restoring, "restore_underway");
}
