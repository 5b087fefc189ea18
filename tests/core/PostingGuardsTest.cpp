/*
 * Tests the guards that refuse to post or cancel a bill: a period closed in the database, a bill
 * already posted or cancelled elsewhere, lines changed since the window read them, lines that move
 * nothing or name a wrong lot, and a database error part way through. Each test snapshots every
 * table that posting writes with written(), attempts the refused step, and requires an identical
 * snapshot together with the expected lastError and the expected message boxes. Receipts and
 * issues run through the same steps by way of bill() and the kinds array. Stock invariants are
 * checked after the postings that succeed.
 */
#include "PostingFixture.h"
#include "References.h"
#include "StockInvariants.h"

#include "ClientDataSet.h"

#include "frmconst.h"

class PostingGuards : public PostingFixture {
protected:
    // Receipts and issues are built by the book with fixed extra arguments, so that each test can
    // run the same steps for both kinds.
    BillRef bill(BillKind kind, const QVector<BillLine> &lines) {
        return kind == BillKind::Receipt ? book->receipt(lines, 2) : book->issue(lines, 1, 2);
    }
    // Everything posting writes, to show that a refused posting wrote nothing.
    QList<QStringList> written() {
        // Each table's query is stored ahead of its rows, so comparing two snapshots shows whether
        // a refused posting wrote anything at all.
        QList<QStringList> all;
        for (const char *sql : {"select * from msrglist order by mid", "select * from imexsrglist order by fid",
                                "select * from mrplist order by fid", "select * from maplist order by fid",
                                "select * from mpplist order by fid", "select * from cyldb order by fid",
                                "select * from cyldptlist order by fid", "select * from cyldetaillist order by fid",
                                "select fid,brecorded,assessor from ibmaster order by fid",
                                "select fid,brecorded,assessor from ebmaster order by fid"})
            all << QStringList{sql} << rows(sql);
        return all;
    }
};
VELLUMARK_ON_ENGINES(PostingGuards);

namespace {
const BillKind kinds[] = {BillKind::Receipt, BillKind::Issue};
const char *name(BillKind kind) { return kind == BillKind::Receipt ? "receipt" : "issue"; }
}

// The period of the database decides, not the program's copy of it: another
// workstation may have closed the period since this one logged in.
TEST_P(PostingGuards, ABillOutsideTheStoredPeriodIsRefusedAfterTheRollback) {
    bool openWhenShown = false;
    // Records whether a transaction was still open when a message was shown; the test expects
    // none, so every message comes after the rollback.
    messages->onShow = [&](const MessageRecorder::Shown &) { openWhenShown = openWhenShown || dm->IntransAction(); };
    for (const BillKind kind : kinds) {
        const BillRef b = bill(kind, {line(2, "1", "10")});
        ASSERT_TRUE(book->post(b)) << name(kind);
        const BillRef later = bill(kind, {line(2, "1", "10")});
        // Another workstation closes period 1; this one still holds period 1.
        ASSERT_TRUE(dm->execsql("update IDlist set id=2 where IDname='pid'"));
        QList<QStringList> before = written();
        EXPECT_FALSE(book->post(later)) << name(kind);
        // The refused posting reloaded the program's period from the database.
        EXPECT_EQ(curpid, 2) << name(kind);
        // Sets the program's copy back to the old period before the cancel.
        curpid = 1;
        // Bill b belongs to period 1, so it cannot be cancelled once the stored period is 2.
        EXPECT_FALSE(book->cancel(b)) << name(kind);
        EXPECT_EQ(curpid, 2) << name(kind);
        EXPECT_EQ(written(), before) << name(kind);
        EXPECT_TRUE(book->recorded(b));
        EXPECT_FALSE(book->recorded(later));
        // One message for each refusal; the text of the last one also stays in lastError.
        ASSERT_EQ(messages->shown.size(), 2) << name(kind);
        EXPECT_EQ(messages->shown[0].text, "不允许审核非本期的票据！！！");
        EXPECT_EQ(messages->shown[1].text, "不允许反审核结转过的票据！！！");
        EXPECT_EQ(dm->lastError(), "不允许反审核结转过的票据！！！");
        messages->shown.clear();
        // A bill of the stored period posts, whatever the program's copy says.
        curpid = 1;
        const BillRef current = bill(kind, {line(2, "1", "10")});
        // The bill's stored period is set to 2, the stored current period, while curpid still says
        // 1.
        ASSERT_TRUE(dm->execsql("update " + QString(kind == BillKind::Receipt ? "ibmaster" : "ebmaster")
                                + " set pid=2 where fid=" + QString::number(current.fid)));
        EXPECT_TRUE(book->post(current)) << name(kind);
        // Restores period 1 for the next kind.
        ASSERT_TRUE(dm->execsql("update IDlist set id=1 where IDname='pid'"));
        curpid = 1;
    }
    EXPECT_FALSE(openWhenShown);
}

TEST_P(PostingGuards, ABillIsPostedAndCancelledOnce) {
    for (const BillKind kind : kinds) {
        const BillRef b = bill(kind, {line(2, "1", "10"), line(3, "2", "5")});
        ASSERT_TRUE(book->post(b)) << name(kind);
        QList<QStringList> before = written();
        EXPECT_FALSE(book->post(b)) << name(kind);  // a second window or instance
        // A repeated post is refused with lastError set, and nothing is written.
        EXPECT_EQ(dm->lastError(), "此票据已在别处记帐！") << name(kind);
        EXPECT_EQ(written(), before) << name(kind);
        ASSERT_TRUE(book->cancel(b)) << name(kind);
        before = written();
        EXPECT_FALSE(book->cancel(b)) << name(kind);
        EXPECT_EQ(dm->lastError(), "此票据已在别处反记帐！") << name(kind);
        EXPECT_EQ(written(), before) << name(kind);
    }
    // The post and cancel refusals above set lastError without showing any message.
    EXPECT_TRUE(messages->shown.isEmpty());
}

// Another workstation saves other lines between this window's read of the
// bill and its posting: the stale lines are refused, the stored ones post.
TEST_P(PostingGuards, LinesSavedElsewhereSinceTheyWereReadAreNotPosted) {
    for (const BillKind kind : kinds) {
        const bool receipt = kind == BillKind::Receipt;
        const BillRef b = bill(kind, {line(2, "1", "10"), line(5, "2", "5")});
        const QString view = receipt ? "vib" : "veb", owner = receipt ? "iid" : "eid";
        ClientDataSet head, lines;
        // The window's copy of the head and lines is read before the other workstation writes.
        head.setData(dm->GetLargeData("select * from " + view + "master where fid=" + n(b.fid), 0));
        lines.setData(dm->GetLargeData("select * from " + view + "detail where " + owner + "=" + n(b.fid), 0));
        // addone saves another line to the bill, as another workstation would.
        ASSERT_EQ(book->addone(b), TrmtDM::BillWrite::Done) << name(kind);
        const QList<QStringList> before = written();
        // Posting the stale copy is refused before anything is written.
        EXPECT_FALSE(receipt ? dm->imbillrecord(head, lines) : dm->exbillrecord(head, lines)) << name(kind);
        EXPECT_EQ(dm->lastError(), "此票据已在别处修改！") << name(kind);
        EXPECT_EQ(written(), before) << name(kind);
        // book->post reads the bill as it is stored, so the stored lines post.
        ASSERT_TRUE(book->post(b)) << name(kind);
        EXPECT_EQ(brokeninvariants(*dm), QStringList()) << name(kind);
    }
    // One message for each kind.
    ASSERT_EQ(messages->shown.size(), 2);
    EXPECT_EQ(messages->shown.last().text, "此票据已在别处修改！");
}

// A stored line changed in one value since the window read it is refused; a
// remark that differs only by blanks at its ends reads the same and posts.
TEST_P(PostingGuards, LinesChangedElsewhereInOneValueAreNotPosted) {
    struct Case {
        const char *change;  // on the bill's second line
        bool posts;
    };
    // Each change touches the second line; only the remark that differs from "note" by blanks at
    // its ends compares equal.
    const Case cases[] = {{"qty=3", false}, {"dprice=dprice+0.0001", false}, {"mid=5", false},
                          {"remark='other'", false}, {"remark=' note  '", true}};
    for (const BillKind kind : kinds)
        for (const Case &c : cases) {
            const bool receipt = kind == BillKind::Receipt;
            BillLine second = line(2, "2", "5");
            second.remark = "note";
            const BillRef b = bill(kind, {line(2, "1", "10"), second});
            const QString view = receipt ? "vib" : "veb", owner = receipt ? "iid" : "eid";
            ClientDataSet head, lines;
            head.setData(dm->GetLargeData("select * from " + view + "master where fid=" + n(b.fid), 0));
            // Ordering by fid makes row 1 the second line.
            lines.setData(dm->GetLargeData("select * from " + view + "detail where " + owner + "=" + n(b.fid) + " order by fid", 0));
            const QString detail = receipt ? "ibdetail" : "ebdetail";
            ASSERT_TRUE(dm->execsql("update " + detail + " set " + c.change + " where fid="
                                    + lines.valueAt(1, lines.fieldIndex("fid")).toString()));
            const QList<QStringList> before = written();
            const bool posted = receipt ? dm->imbillrecord(head, lines) : dm->exbillrecord(head, lines);
            EXPECT_EQ(posted, c.posts) << name(kind) << " " << c.change;
            if (!c.posts) {
                EXPECT_EQ(dm->lastError(), "此票据已在别处修改！") << name(kind) << " " << c.change;
                EXPECT_EQ(written(), before) << name(kind) << " " << c.change;
            }
            // Whether the bill posts or is refused, the stock invariants hold.
            EXPECT_EQ(brokeninvariants(*dm), QStringList()) << name(kind) << " " << c.change;
        }
}

TEST_P(PostingGuards, BillsThatCannotMoveWhatTheySayAreRefused) {
    // Bills an earlier version stored, naming lots that are not there: the engine checks no reference.
    dropReferenceChecks(dm->ADOCon);
    const BillRef planned = book->receipt({line(4, "5", "8")});
    const BillRef fifo = book->receipt({line(2, "5", "10")});
    ASSERT_TRUE(book->post(planned));
    ASSERT_TRUE(book->post(fifo));
    // The line and lot of the planned-price receipt for material 4 serve as wrong references for
    // material 2.
    const qlonglong plannedline = book->lineids(planned)[0];
    const qlonglong plannedlot = lotof("iid", plannedline);
    const struct {
        const char *what;
        BillKind kind;
        QVector<BillLine> lines;
    } cases[] = {
        {"a receipt without lines", BillKind::Receipt, {}},
        {"an issue without lines", BillKind::Issue, {}},
        {"an issue line from a lot of another material", BillKind::Issue,
         {line(2, "1", "10"), line(2, "1", "8", plannedlot)}},
        {"an issue line from a lot that does not exist", BillKind::Issue, {line(2, "1", "10", plannedlot + 100)}},
        {"a receipt line returning a line of another material", BillKind::Receipt,
         {line(2, "1", "10"), line(2, "-1", "8", plannedline)}},
    };
    for (const auto &c : cases) {
        const BillRef b = bill(c.kind, c.lines);
        const QList<QStringList> before = written();
        EXPECT_FALSE(book->post(b)) << c.what;
        EXPECT_EQ(written(), before) << c.what;
        // Each refusal says why in its box.
        EXPECT_EQ(dm->lastError(), c.lines.isEmpty() ? "票据没有材料清单，不能记帐！"
                                                     : "票据中的材料所指的价格批次已不存在或不是该材料的！")
            << c.what;
        // Each refusal shows exactly one message, whose text equals lastError.
        ASSERT_EQ(messages->shown.size(), 1) << c.what;
        EXPECT_EQ(messages->shown[0].text, dm->lastError()) << c.what;
        messages->shown.clear();
    }
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(PostingGuards, AFailureOnTheThirdLineLeavesNothingOfTheFirstTwo) {
    // Stock for materials 2 and 3, so that the issues below can draw on it.
    ASSERT_TRUE(book->post(book->receipt({line(2, "10", "10"), line(3, "10", "10")})));
    // The third line, a turnover material, meets a store column that is gone.
    ASSERT_TRUE(dm->execsql("ALTER TABLE cyldb RENAME COLUMN srgqty TO srgqty_gone"));
    for (const BillKind kind : kinds) {
        // The third line, material 5, fails on the renamed column.
        const BillRef b = bill(kind, {line(2, "1", "10"), line(3, "2", "12"), line(5, "3", "10")});
        const QList<QStringList> before = written();
        EXPECT_FALSE(book->post(b)) << name(kind);
        EXPECT_EQ(written(), before) << name(kind);
        ASSERT_EQ(messages->shown.size(), 1) << name(kind);
        // The message starts with the prefix used for database errors.
        EXPECT_TRUE(messages->shown[0].text.startsWith("数据数据出错：")) << messages->shown[0].text.toStdString();
        messages->shown.clear();
    }
}
