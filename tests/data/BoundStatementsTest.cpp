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
