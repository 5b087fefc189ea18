#include "AccountSet.h"
#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "AccountSetSchema.h"
#include "Connection.h"
#include "ProgramLog.h"
#include "PostingFixture.h"
#include "References.h"
#include "StockInvariants.h"
#include "frmconst.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <functional>

// The references the schema declares, each kept by the engine whatever
// statement writes: a row naming a row that is not there is refused on
// insert and on update, a named row is not deleted.
class References : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        ASSERT_TRUE(dm->execsql("insert into emylist (fid,emyname,visibled) values (7,'E7',1)"));
        const BillRef r = book->receipt({line(2, "3", "10")}, 2);
        ASSERT_TRUE(book->post(r));
        const BillRef e = book->issue({line(3, "0", "1")}, 1, 2);
        existing = {{"breedlist", 2}, {"cflist", 2}, {"mtrlist", 2}, {"dptlist", 1}, {"pjtlist", 2},
                    {"emylist", 7}, {"currencyset", 2}, {"ibmaster", r.fid}, {"ebmaster", e.fid},
                    {"ibdetail", book->lineids(r)[0]}, {"ebdetail", book->lineids(e)[0]},
                    {"mrplist", lotof("iid", book->lineids(r)[0])}};
    }

    // An insert of a row of the table with every column it needs: the key
    // given, references naming an existing row (or nothing), the column
    // tested naming value.
    // in: the set's name and a point, to name the table through another set's session.
    QString insertrow(const QString &table, qlonglong key, const QString &column, qlonglong value,
                      const QString &in = {}) {
        const TableDef &t = *accountSetSchema().table(table);
        QMap<QString, QString> values;
        for (const ColumnDef &c : t.columns) {
            if (c.identity || !c.notNull || !c.defaultValue.isEmpty()) continue;
            switch (c.kind) {
            case ColumnKind::Text: values[c.name] = "'x'"; break;
            case ColumnKind::DateTime: values[c.name] = "'2026-01-05 00:00:00'"; break;
            default: values[c.name] = "0";
            }
        }
        for (const ReferenceDef &r : accountSetSchema().referencesFrom(table))
            values[r.column] = r.none == ReferenceDef::None::Never ? n(existing.value(r.parent)) : "0";
        values[t.keyColumn] = n(key);
        values[column] = n(value);
        return "insert into " + in + table + " (" + values.keys().join(',') + ") values (" + values.values().join(',')
            + ")";
    }

    // Every declared reference, through a statement runner that gives the
    // refusal ("" when the statement ran): a row naming a row that is not
    // there is refused on insert and on update; a named row is neither
    // removed nor renumbered, by a delete, an update of its key or, on
    // PostgreSQL, an emptying of its table; what names nothing is taken.
    void sweep(const std::function<QString(const QString &)> &run, const QString &in = {}) {
        const qlonglong missing = 999999;
        qlonglong next = 900000;
        for (const ReferenceDef &r : accountSetSchema().references) {
            SCOPED_TRACE((r.table + "." + r.column).toStdString());
            const QString missingtext = referenceMissingText(r), inuse = referenceInUseText(r);
            const QString table = in + r.table, parenttable = in + r.parent;
            EXPECT_EQ(run(insertrow(r.table, ++next, r.column, missing, in)), missingtext);

            const qlonglong parent = ++next;
            ASSERT_EQ(run(insertrow(r.parent, parent, "fid", parent, in)), "");
            ASSERT_EQ(run(insertrow(r.table, ++next, r.column, parent, in)), "");
            const QString naming = " where " + r.column + "=" + n(parent);
            EXPECT_EQ(run("update " + table + " set " + r.column + "=" + n(missing) + naming), missingtext);
            EXPECT_EQ(run("delete from " + parenttable + " where fid=" + n(parent)), inuse);
            EXPECT_NE(run("update " + parenttable + " set fid=" + n(missing) + " where fid=" + n(parent)), "");
            if (engine() == Engine::PostgreSQL && !r.selfReference())
                EXPECT_NE(run("truncate " + parenttable), "");
            EXPECT_EQ(count(r.table, r.column + "=" + n(parent)), 1);

            if (r.none != ReferenceDef::None::Never)
                EXPECT_EQ(run("update " + table + " set " + r.column + "=0" + naming), "");
            else
                EXPECT_EQ(run("delete from " + table + naming), "");
            EXPECT_EQ(run("delete from " + parenttable + " where fid=" + n(parent)), "");
        }
        EXPECT_EQ(danglingrefs(), QStringList());
    }

    QMap<QString, qlonglong> existing;
};
VELLUMARK_ON_ENGINES(References);

TEST_P(References, EveryDeclaredReferenceIsKeptByTheEngine) {
    // The set holds the checks of this version, none of an earlier one.
    QSet<QString> objects;
    for (const Dialect::CatalogueObject &o : dm->ADOCon.catalogue()) objects.insert(o.name.toLower());
    for (const QString &o : referenceCheckObjects(dm->ADOCon)) EXPECT_TRUE(objects.contains(o.toLower())) << o.toStdString();
    for (const QString &o : formerReferenceCheckObjects(dm->ADOCon))
        EXPECT_FALSE(objects.contains(o.toLower())) << o.toStdString();
    sweep([&](const QString &sql) { return dm->execsql(sql) ? QString() : dm->lastError(); });
}

// Another account set in the same database, and a session whose current set
// is that one: statements that name this set's tables by the set's name are
// held to this set's references, never to the other's rows.
TEST_P(References, ASessionOfAnotherSetIsHeldToThisSetsReferences) {
    Connection &con = dm->ADOCon;
    // The other set is restored over itself: made under a name of its own, then given the set's.
    createAccountSet(con, "acc_other");
    const QString file = folder->path() + "other.bak";
    writeBackup(con, "acc_other", file);
    restoreAccountSetOver(con, file, "acc_other");
    Connection other;
    other.open(con.settings());
    other.switchDatabase("acc_other");
    runsql(other, "insert into mtrlist (fid,bid,code,mname) values (777,1,'0777','别处')");
    try {
        runsql(other, "insert into mtrlist (fid,bid,code,mname) values (778,999,'0778','别处')");
        ADD_FAILURE() << "a material of a category that is not there was taken";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), referenceMissingText({"mtrlist", "bid", "breedlist"}));
    }
    const QString set = accdbname;
    if (engine() == Engine::SQLite) runsql(other, "ATTACH DATABASE ? AS " + set, {con.databaseFile(set)});
    const auto run = [&](const QString &sql) {
        try {
            (void)other.exec(sql);
            return QString();
        } catch (const DbError &e) {
            return e.message();
        }
    };
    const qlonglong bill = existing["ebmaster"], line = existing["ebdetail"];
    const QString in = set + ".";
    EXPECT_EQ(run("delete from " + in + "dptlist where fid=" + n(existing["dptlist"])),
              referenceInUseText({"ebmaster", "dptid", "dptlist", ReferenceDef::None::ZeroOrNull, "出库单"}));
    if (engine() == Engine::PostgreSQL)
        for (const char *table : {"dptlist", "pjtlist", "mtrlist"}) EXPECT_NE(run("truncate " + in + table), "") << table;
    EXPECT_EQ(run(insertrow("ebdetail", line + 100, "mid", 777, in)), referenceMissingText({"ebdetail", "mid", "mtrlist"}));
    EXPECT_EQ(run(insertrow("ebdetail", line + 101, "eid", bill, in)), "");
    EXPECT_EQ(count("ebdetail", "fid=" + n(line + 101)), 1);
    sweep(run, in);
    other.close();
}

// A column whose name reads like a reference (…id, but not its table's own
// key) is declared: as a reference, or as naming no row kept, with why.
TEST(ReferenceDeclaration, EveryColumnThatReadsLikeAReferenceIsDeclared) {
    const SchemaDef &schema = accountSetSchema();
    static const QRegularExpression reads("id\\z", QRegularExpression::CaseInsensitiveOption);
    const auto declared = [&](const QString &table, const QString &column) {
        for (const ReferenceDef &r : schema.references)
            if (r.table.compare(table, Qt::CaseInsensitive) == 0 && r.column.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        for (const UnreferencedDef &u : schema.unreferenced)
            if (u.table.compare(table, Qt::CaseInsensitive) == 0 && u.column.compare(column, Qt::CaseInsensitive) == 0)
                return !u.why.isEmpty();
        return false;
    };
    QStringList undeclared;
    for (const TableDef &t : schema.tables)
        for (const ColumnDef &c : t.columns)
            if (reads.match(c.name).hasMatch() && !c.identity && c.name != t.keyColumn && !declared(t.name, c.name))
                undeclared << t.name + "." + c.name;
    EXPECT_EQ(undeclared, QStringList());

    // And every declaration is of a column there is, naming a table there is.
    QStringList stale;
    for (const ReferenceDef &r : schema.references)
        if (!schema.table(r.table) || !schema.table(r.table)->column(r.column) || !schema.table(r.parent))
            stale << r.table + "." + r.column;
    for (const UnreferencedDef &u : schema.unreferenced)
        if (!schema.table(u.table) || !schema.table(u.table)->column(u.column)) stale << u.table + "." + u.column;
    EXPECT_EQ(stale, QStringList());
    // A reference names a row by its parent's key.
    QStringList unkeyed;
    for (const ReferenceDef &r : schema.references)
        if (const TableDef *p = schema.table(r.parent); p && (p->keyColumn != "fid" || p->primaryKey.isEmpty()))
            unkeyed << r.parent;
    EXPECT_EQ(unkeyed, QStringList());
}

// A set an earlier version left, with a material under a category that is
// gone: its restore and its upgrade at login keep the row, list it in the
// program log, and hold every new write to the references.
TEST_P(References, RowsThatAlreadyNameNothingAreKeptListedAndNoMoreAreWritten) {
    Connection &con = dm->ADOCon;
    dropReferenceChecks(con);
    if (engine() == Engine::PostgreSQL) {
        // A check as an earlier version made it: a row trigger and its function.
        runsql(con, "CREATE FUNCTION ref_mtrlist_bid_named() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RETURN NEW; "
                    "END $f$");
        runsql(con, "CREATE TRIGGER ref_mtrlist_bid_ins BEFORE INSERT ON mtrlist FOR EACH ROW EXECUTE FUNCTION "
                    "ref_mtrlist_bid_named()");
    }
    ASSERT_TRUE(dm->execsql("drop index IX_ibmaster_cfid"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (70,999,'0999','旧')"));
    const QString gone = referenceMissingText({"mtrlist", "bid", "breedlist"});
    const auto logged = [] {
        QFile log(programLogFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    const auto heldtothereferences = [&] {
        EXPECT_EQ(count("mtrlist", "fid=70 and bid=999"), 1);
        EXPECT_EQ(danglingrefs(), QStringList{"mtrlist.bid"});
        EXPECT_FALSE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (71,998,'0998','新')"));
        EXPECT_EQ(dm->lastError(), gone);
        EXPECT_FALSE(dm->execsql("insert into cyldptlist (dptid,mid,qty,cost) values (998,2,0,0)"));
    };

    const QString file = folder->path() + "old.bak";
    writeBackup(con, accdbname, file);
    restoreBackup(con, file, "restored");
    const QString set = std::exchange(accdbname, QStringLiteral("restored"));
    dm->OpenindicatinnDB(accdbname);
    heldtothereferences();
    accdbname = set;
    EXPECT_TRUE(logged().contains(QStringLiteral("帐套 restored：mtrlist.bid 有 1 行所指的 breedlist 行已不存在（999）")))
        << logged().toStdString();

    dm->OpenindicatinnDB(accdbname);
    EXPECT_TRUE(upgradeReferences(con, accdbname));
    EXPECT_FALSE(upgradeReferences(con, accdbname));
    heldtothereferences();
    QSet<QString> objects;
    for (const Dialect::CatalogueObject &o : con.catalogue()) objects.insert(o.name.toLower());
    for (const QString &o : formerReferenceCheckObjects(con)) EXPECT_FALSE(objects.contains(o.toLower())) << o.toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral("帐套 %1：mtrlist.bid 有 1 行").arg(accdbname))) << logged().toStdString();
}
