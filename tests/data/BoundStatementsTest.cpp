// The values and marks of a statement bind alike on both engines: a '?'
// inside what an engine reads as quoted or commented is no mark, and a text
// is stored as given or refused on both.
#include "ClientDataSet.h"
#include "DbError.h"
#include "DbTest.h"

class BoundStatementsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        con->createDatabase("acc");
        con->switchDatabase("acc");
    }
};
VELLUMARK_ON_ENGINES(BoundStatementsTest);

// Each statement binds the values 1 and 2 to its two marks. The forms that
// only PostgreSQL reads (escaped and dollar-quoted texts, names holding a
// '$', nested comments) are given SQLite's text of the same row.
TEST_P(BoundStatementsTest, MarksInQuotedTextsAndCommentsAreNotBound) {
    const struct {
        const char *pg, *sqlite;
        QStringList row;
    } cases[] = {
        {"SELECT ?, 'it''s ?', 'x\\', ?", nullptr, {"1", "it's ?", "x\\", "2"}},
        {"SELECT ? AS \"a?\"\"b\", ? AS \"?\"", nullptr, {"1", "2"}},
        {"SELECT ? -- is it ?\n, ?", nullptr, {"1", "2"}},
        {"SELECT ? /* ? */, ? /**/", nullptr, {"1", "2"}},
        {"SELECT ?, E'it\\'s ?\\\\', e'?''', ?", "SELECT ?, 'it''s ?\\', '?''', ?", {"1", "it's ?\\", "?'", "2"}},
        {"SELECT ?, $$it's ?$$, $t$ $$ ? $t$, ?", "SELECT ?, 'it''s ?', ' $$ ? ', ?", {"1", "it's ?", " $$ ? ", "2"}},
        {"SELECT ? AS a$b$, ? AS c, '$b$'", "SELECT ? AS a_b, ? AS c, '$b$'", {"1", "2", "$b$"}},
        {"SELECT ? /* a /* ? */ ? */, ?", "SELECT ? /* a ? ? */, ?", {"1", "2"}},
    };
    for (const auto &c : cases) {
        const char *sql = engine() == Engine::PostgreSQL || !c.sqlite ? c.pg : c.sqlite;
        SCOPED_TRACE(sql);
        DataPacket p;
        ASSERT_NO_THROW(p = con->select(QString::fromUtf8(sql), {1, 2}));
        ASSERT_EQ(p.rowCount(), 1);
        QStringList row;
        for (const QVariant &v : p.rows[0].values) row << v.toString();
        EXPECT_EQ(row, c.row);
    }
}

// PostgreSQL's texts cannot hold a NUL character: the statement refuses such
// a text on both engines alike, and nothing is stored cut short.
TEST_P(BoundStatementsTest, ATextWithANulIsRefusedOnBothEngines) {
    runsql(*con, "CREATE TABLE t (name varchar(20))");
    const QString nul = QString::fromUtf8("a\0b", 3);
    try {
        runsql(*con, "INSERT INTO t (name) VALUES (?)", {nul});
        ADD_FAILURE() << "stored";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("第1个值含有空字符，数据库不能保存！"));
    }
    EXPECT_EQ(con->select("SELECT name FROM t").rowCount(), 0);
    runsql(*con, "INSERT INTO t (name) VALUES (?)", {QStringLiteral("a b")});
    EXPECT_EQ(con->select("SELECT name FROM t").rows.at(0).values.at(0).toString(), "a b");
}

// Entered into a dataset, such a text is refused at once, naming the field.
TEST(BoundTexts, ATextWithANulIsRefusedByItsField) {
    DataPacket p;
    p.fields = {{"mname", FieldType::Text}, {"qty", FieldType::Decimal}};
    p.rows.push_back({{QStringLiteral("钢筋"), QVariant()}, {}, {}});
    ClientDataSet ds;
    ds.setData(p);
    ds.Edit();
    try {
        ds.FieldByName("mname").setValue(QString::fromUtf8("钢\0筋", 7));
        ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("字段 mname 含有空字符，不能保存！"));
    }
    EXPECT_EQ(ds.FieldByName("mname").AsString(), QStringLiteral("钢筋"));
}

// A decimal is bound only where both engines keep it to the fourth place:
// 11 whole digits. One outside is refused before anything is stored, on both
// engines alike, naming its place; the largest ones are stored exactly.
TEST_P(BoundStatementsTest, ADecimalOutsideWhatBothEnginesHoldIsRefused) {
    runsql(*con, "CREATE TABLE t (n integer, v numeric(18,4))");
    const struct {
        const char *value;
        bool stored;
    } cases[] = {
        {"99999999999.9999", true},   {"-99999999999.9999", true}, {"0.0001", true},
        {"100000000000", false},      {"-100000000000", false},    {"12345685691323.3957", false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QVariant v = QVariant::fromValue(*Decimal::parse(c.value));
        try {
            runsql(*con, "INSERT INTO t (n,v) VALUES (?,?)", {++n, v});
            EXPECT_TRUE(c.stored);
        } catch (const DbError &e) {
            EXPECT_FALSE(c.stored);
            EXPECT_EQ(e.message(), QStringLiteral("数值超出范围：第2个值 %1（最多11位整数、4位小数）").arg(c.value));
        }
        const DataPacket p = con->select("SELECT v FROM t WHERE n=?", {n});
        ASSERT_EQ(p.rowCount(), c.stored ? 1 : 0);
        if (c.stored) {
            EXPECT_EQ(p.rows[0].values[0].value<Decimal>().toString(), c.value);
        }
    }
    // A statement that moves a stored value binds the move alone: that is
    // held to the range too.
    EXPECT_THROW((void)con->exec("UPDATE t SET v=v+? WHERE n=1", {QVariant::fromValue(*Decimal::parse("100000000000"))}),
                 DbError);
    EXPECT_EQ(con->select("SELECT v FROM t WHERE n=1").rows[0].values[0].value<Decimal>().toString(), "99999999999.9999");
}
