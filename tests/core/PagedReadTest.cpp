/*
 * Tests the paged reads of the data module: gettabledata and getsqldata read a table or query page
 * by page in key order, and GetLargeData reads with an optional row limit. LoopTurns counts how
 * often the Qt event loop turns while a read runs, and the statement observer counts the
 * statements that read table m. Together they show that one statement serves every page, that
 * events are handled between pages, and that no row is lost or repeated.
 */
#include "DmTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <functional>

namespace {
// Counts the turns of the message loop, running a handler on each.
class LoopTurns : public QObject {
public:
    std::function<void()> onTurn;
    int turns = 0;
    // Posts the first event when built; each handled event posts the next, so one turn is counted
    // for each pass of the loop that processes events.
    LoopTurns() { post(); }
    // Drops the pending event so that it is never delivered to a destroyed object.
    ~LoopTurns() override { QCoreApplication::removePostedEvents(this); }
    bool event(QEvent *e) override {
        // Other events go to QObject as usual.
        if (e->type() != QEvent::User) return QObject::event(e);
        ++turns;
        if (onTurn) onTurn();
        post();
        return true;
    }

private:
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};
}

class PagedReadTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        EXPECT_TRUE(dm->execsql("CREATE TABLE m (fid integer, code varchar(20), grp integer)"));
        dm->ADOCon.setStatementObserver([this](const QString &sql) {
            // Counts only statements that read m the way the paged calls do.
            if (sql.startsWith("select * from m") || sql.startsWith("select fid, code, grp from m")) ++pageQueries;
        });
    }
    void insertRows(int n) {
        for (int i = 1; i <= n; ++i)
            EXPECT_TRUE(dm->execsql(QString("INSERT INTO m VALUES (%1, 'c%2', %3)").arg(i).arg(i, 3, 10, QChar('0')).arg(i / 3)));
    }
    static QList<qlonglong> ids(const DataPacket &p) {
        QList<qlonglong> out;
        for (int r = 0; r < p.rowCount(); ++r) out << p.value(r, "fid").toLongLong();
        return out;
    }
    int pageQueries = 0;
};
VELLUMARK_ON_ENGINES(PagedReadTest);

// One statement serves every page; the message loop turns between pages,
// and after a page that is exactly full one more page comes back empty.
TEST_P(PagedReadTest, PagesStopAfterTheFirstShortPage) {
    // 20 rows in pages of 20 give one full page, then an empty one, with one turn between; 45 rows
    // give pages of 20, 20 and 5 with two turns; 19 rows or 0 rows give one short page and no
    // turn.
    struct Case { int rows, page, turns; } cases[] = {{20, 20, 1}, {19, 20, 0}, {45, 20, 2}, {0, 20, 0}};
    for (const auto &c : cases) {
        EXPECT_TRUE(dm->execsql("DELETE FROM m"));
        insertRows(c.rows);
        pageQueries = 0;
        LoopTurns loop;
        const DataPacket p = dm->gettabledata("m", "fid", "1=1", c.page);
        QList<qlonglong> want;
        for (int i = 1; i <= c.rows; ++i) want << i;
        EXPECT_EQ(ids(p), want) << c.rows;
        EXPECT_EQ(pageQueries, 1) << c.rows;
        EXPECT_EQ(loop.turns, c.turns) << c.rows;
    }
}

// Statements that run between pages (from a message handled there, or inside
// the caller's transaction) neither cut the read short nor see it repeat rows.
TEST_P(PagedReadTest, OtherStatementsDuringTheReadLoseNoRows) {
    insertRows(45);
    for (const bool inTransaction : {false, true}) {
        LoopTurns loop;
        int seen = -1;
        // Runs another read on each turn; it must still see its 9 rows and must not disturb the
        // paged read.
        loop.onTurn = [&] { seen = dm->GetLargeData("select * from m where fid < 10", 0).rowCount(); };
        if (inTransaction) dm->BeginTrans();
        const DataPacket p = dm->getsqldata("select fid, code, grp from m", "grp", "grp", "1=1", 10);
        if (inTransaction) dm->CommitTrans();
        QList<qlonglong> got = ids(p);
        std::sort(got.begin(), got.end());
        QList<qlonglong> want;
        for (int i = 1; i <= 45; ++i) want << i;
        EXPECT_EQ(got, want) << inTransaction;
        EXPECT_EQ(seen, 9) << inTransaction;
        // 45 rows in pages of 10 make five pages, so at least four turns come between them.
        EXPECT_GE(loop.turns, 4) << inTransaction;
    }
}

TEST_P(PagedReadTest, KeyWithAQuoteAndACondition) {
    EXPECT_TRUE(dm->execsql("INSERT INTO m VALUES (1, 'a''1', 0)"));
    EXPECT_TRUE(dm->execsql("INSERT INTO m VALUES (2, 'b''2', 0)"));
    EXPECT_TRUE(dm->execsql("INSERT INTO m VALUES (3, 'c''3', 0)"));
    EXPECT_TRUE(dm->execsql("INSERT INTO m VALUES (4, 'd''4', 1)"));
    // With a page size of 1, each row's key, quote included, starts the next page; grp=0 leaves
    // out row 4.
    const DataPacket p = dm->gettabledata("m", "code", "grp=0", 1);
    ASSERT_EQ(p.rowCount(), 3);
    EXPECT_EQ(p.value(2, "code").toString(), "c'3");
}

TEST_P(PagedReadTest, RepeatedKeysAcrossPagesAreReadOnce) {
    insertRows(31);  // grp holds 0 twice, then each value three times
    for (int page : {1, 2, 3, 4, 7, 40}) {
        // Page sizes run from 1 to more than the table; grp repeats, so a page can end inside a
        // run of equal keys, and each row must still come once, in non-decreasing grp.
        const DataPacket p = dm->getsqldata("select fid, code, grp from m", "grp", "grp", "1=1", page);
        QList<qlonglong> got = ids(p);
        ASSERT_EQ(got.size(), 31) << page;
        for (int r = 1; r < p.rowCount(); ++r)
            EXPECT_LE(p.value(r - 1, "grp").toLongLong(), p.value(r, "grp").toLongLong()) << page;
        std::sort(got.begin(), got.end());
        for (int i = 0; i < 31; ++i) EXPECT_EQ(got[i], i + 1) << page;
    }
}

TEST_P(PagedReadTest, GetLargeDataLimitsRows) {
    insertRows(10);
    EXPECT_EQ(dm->GetLargeData("select * from m order by fid", 4).rowCount(), 4);
    // A limit of 0 returns all 10 rows.
    EXPECT_EQ(dm->GetLargeData("select * from m order by fid", 0).rowCount(), 10);
}
