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
    QString insertrow(const QString &table, qlonglong key, const QString &column, qlonglong value) {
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
        return "insert into " + table + " (" + values.keys().join(',') + ") values (" + values.values().join(',') + ")";
    }

    QMap<QString, qlonglong> existing;
};
VELLUMARK_ON_ENGINES(References);

TEST_P(References, EveryDeclaredReferenceIsKeptByTheEngine) {
    const qlonglong missing = 999999;
    qlonglong next = 900000;
    int triggers = 0;
    for (const Dialect::CatalogueObject &o : dm->ADOCon.catalogue()) triggers += o.kind == "trigger";
    ASSERT_EQ(triggers, 4 * accountSetSchema().references.size()) << dm->ADOCon.currentDatabase().toStdString();
    for (const ReferenceDef &r : accountSetSchema().references) {
        SCOPED_TRACE((r.table + "." + r.column).toStdString());
        const QString missingtext = referenceMissingText(r), inuse = referenceInUseText(r);
        EXPECT_FALSE(dm->execsql(insertrow(r.table, ++next, r.column, missing)));
        EXPECT_EQ(dm->lastError(), missingtext);

        const qlonglong parent = ++next;
        ASSERT_TRUE(dm->execsql(insertrow(r.parent, parent, "fid", parent))) << dm->lastError().toStdString();
        ASSERT_TRUE(dm->execsql(insertrow(r.table, ++next, r.column, parent))) << dm->lastError().toStdString();
        const QString naming = " where " + r.column + "=" + n(parent);
        EXPECT_FALSE(dm->execsql("update " + r.table + " set " + r.column + "=" + n(missing) + naming));
        EXPECT_EQ(dm->lastError(), missingtext);
        EXPECT_FALSE(dm->execsql("delete from " + r.parent + " where fid=" + n(parent)));
        EXPECT_EQ(dm->lastError(), inuse);
        EXPECT_FALSE(dm->execsql("update " + r.parent + " set fid=" + n(missing) + " where fid=" + n(parent)));
        EXPECT_EQ(count(r.table, r.column + "=" + n(parent)), 1);

        // What names nothing is taken, and a row named by nothing goes.
        if (r.none != ReferenceDef::None::Never)
            EXPECT_TRUE(dm->execsql("update " + r.table + " set " + r.column + "=0" + naming)) << dm->lastError().toStdString();
        else
            EXPECT_TRUE(dm->execsql("delete from " + r.table + naming)) << dm->lastError().toStdString();
        EXPECT_TRUE(dm->execsql("delete from " + r.parent + " where fid=" + n(parent))) << dm->lastError().toStdString();
    }
    EXPECT_EQ(danglingrefs(), QStringList());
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
}

// A set an earlier version left, with a material under a category that is
// gone: its restore and its upgrade at login keep the row, list it in the
// program log, and hold every new write to the references.
TEST_P(References, RowsThatAlreadyNameNothingAreKeptListedAndNoMoreAreWritten) {
    Connection &con = dm->ADOCon;
    dropReferenceChecks(con);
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
    EXPECT_TRUE(logged().contains(QStringLiteral("帐套 %1：mtrlist.bid 有 1 行").arg(accdbname))) << logged().toStdString();
}
