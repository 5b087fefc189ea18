#include "BillPool.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DataProcess.h"
#include "PostingFixture.h"
#include "StockInvariants.h"
#include "frmconst.h"

#include <functional>

// Two workstations on one account set: one closes period 1 and numbers the
// bills of period 2, the other has not seen the closing (its program copies
// still say period 1, month 11) and goes on writing. Every write of the stale
// one is decided by the period as stored: it is either done against it or
// refused with the reason, its copies follow the stored ones, and the pool
// never hands a slot out twice.
namespace {
const QDateTime kStart(QDate(2026, 11, 1), QTime(0, 0));
const QDateTime kEnd(QDate(2026, 11, 30), QTime(0, 0));
const QDateTime kNext(QDate(2026, 12, 1), QTime(0, 0));

class StalePeriod : public PostingFixture {
protected:
    void SetUp() override {
        PostingFixture::SetUp();
        closer.ADOCon.open(database->settings());
        closer.OpenindicatinnDB(accdbname);
        closerbook = std::make_unique<BillBook>(closer);
        setClockNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('钢材','g',1,1)"));
        ASSERT_TRUE(dm->rebuildbilltypelist({"g"}));
        ASSERT_TRUE(dm->setsystemid("monthid", 11));
        ASSERT_TRUE(dm->execsql("update currentpid set crtdate=" + VarToSqlText(kStart)));
    }
    void TearDown() override {
        setClockNow(QDateTime());
        monthid = 0;
        PostingFixture::TearDown();
    }
    // What the stale workstation last saw (one process holds the program
    // copies of both workstations).
    static void stale() {
        curpid = 1;
        monthid = 11;
    }
    // A receipt of material 2 numbered with a slot drawn from pool column img.
    BillRef numbered(TrmtDM &on, BillBook &book, const TrmtDM::BillNumber &drawn) {
        EXPECT_NE(drawn.slot, 0);
        const BillRef bill = book.receipt({line(2, "1", "5")}, 2, 0, drawn.pid);
        EXPECT_TRUE(on.execsql("update ibmaster set bcode='img',bcodeid=" + n(drawn.slot) + ",billnum="
                               + VarToSqlText(numbertext(drawn)) + " where fid=" + n(bill.fid)));
        return bill;
    }
    static QString numbertext(const TrmtDM::BillNumber &drawn) {
        return QStringLiteral("钢材 %1-%2").arg(drawn.month).arg(drawn.slot);
    }
    // A new receipt as its window saves it, numbered with a slot drawn in period pid.
    TrmtDM::BillWrite savenew(const TrmtDM::BillNumber &drawn, qlonglong &fid) {
        fid = dm->GetnewID("IID");
        return savenewreceipt(*dm,
                              {{"fid", fid}, {"pid", drawn.pid}, {"bdate", kNext}, {"cfid", 2},
                               {"billnum", numbertext(drawn)}, {"bcode", "img"}, {"bcodeid", drawn.slot},
                               {"brecorded", 0}, {"breverse", 0}},
                              drawn.slot, "img");
    }
    // The header of a bill with its remark changed, and its slot when given
    // (a window names the number it holds in the header), as a change log.
    DataPacket remarkchange(qlonglong fid, qlonglong renumbered = 0) {
        ClientDataSet head;
        head.setData(dm->getbillrows("vibmaster", "fid", "fid", fid));
        head.Edit();
        head.FieldByName("remark").setValue("stale");
        if (renumbered) head.FieldByName("bcodeid").setValue(renumbered);
        head.Post();
        return head.Delta();
    }
    // Every slot that a bill of the current period holds is taken in the
    // pool, no two such bills hold one slot or one number, and no other slot
    // is taken.
    void oneslotperbill() {
        const QString current = "pid=(select id from IDlist where IDname='pid') and bcodeid>0";
        EXPECT_EQ(rows("select bcodeid from ibmaster where " + current + " group by bcodeid having count(*)>1"), Rows());
        EXPECT_EQ(rows("select billnum from ibmaster group by billnum having count(*)>1"), Rows());
        EXPECT_EQ(rows("select bcodeid from ibmaster where " + current + " order by bcodeid"),
                  rows("select fid from billtypelist where img=1 order by fid"));
    }

    TrmtDM closer;
    std::unique_ptr<BillBook> closerbook;
};
VELLUMARK_ON_ENGINES(StalePeriod);
}

TEST_P(StalePeriod, WritesOfAWorkstationThatMissedAClosingFollowTheStoredPeriod) {
    // Period 1: two unposted bills and a new one whose number is drawn but not yet saved.
    const BillRef gone = numbered(*dm, *book, dm->reservebillcode("img"));
    const BillRef kept = numbered(*dm, *book, dm->reservebillcode("img"));
    const TrmtDM::BillNumber early = dm->reservebillcode("img");
    ASSERT_EQ(early.slot, 3);
    EXPECT_EQ(early.pid, 1);
    EXPECT_EQ(early.month, 11);

    // The other workstation closes and numbers three bills of period 2.
    ASSERT_TRUE(closer.billbalance(kStart, kEnd, kNext));
    std::vector<BillRef> fresh;
    for (int i = 0; i < 3; ++i) fresh.push_back(numbered(closer, *closerbook, closer.reservebillcode("img")));
    ASSERT_EQ(rows("select bcodeid from ibmaster where pid=2 order by bcodeid"), (Rows{{"1"}, {"2"}, {"3"}}));
    oneslotperbill();

    qlonglong newfid = 0;
    const struct {
        const char *what;
        std::function<void()> write;
        bool reread = true;  // the stale copies of the period and month are read again
    } cases[] = {
        {"a bill of the closed period deleted: its slot is not one of the new pool",
         [&] {
             EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", gone.fid,
                                      dm->getbillrows("vibmaster", "fid", "fid", gone.fid),
                                      dm->getbillrows("vibdetail", "fid", "iid", gone.fid)),
                       TrmtDM::BillWrite::Done);
             EXPECT_EQ(count("ibmaster", "fid=" + n(gone.fid)), 0);
         }},
        {"a bill of the closed period saved under a number of the new pool",
         [&] {
             const TrmtDM::BillNumber drawn = dm->reservebillcode("img");
             EXPECT_EQ(drawn.slot, 4);
             EXPECT_EQ(dm->savebill("ibmaster", remarkchange(kept.fid, drawn.slot), "ibdetail", DataPacket(), kept.fid,
                                    drawn.slot, "img"),
                       TrmtDM::BillWrite::Stale);
             EXPECT_EQ(dm->lastError(), "本期已扎帐，这张票据属于已扎帐的期间，不能换用本期的票据编号！已恢复原编号。");
             EXPECT_TRUE(dm->releasebillcode("img", drawn.slot, drawn.pid));  // as its window gives it back
             // Saved under its own number it is done, and keeps the slot of the old pool.
             EXPECT_EQ(dm->savebill("ibmaster", remarkchange(kept.fid), "ibdetail", DataPacket(), kept.fid, 2, "img"),
                       TrmtDM::BillWrite::Done);
             EXPECT_EQ(row("select remark,bcodeid from ibmaster where fid=" + n(kept.fid)).join(" "), "stale 2");
         }},
        {"a new bill numbered before the closing saved",
         [&] {
             EXPECT_EQ(savenew(early, newfid), TrmtDM::BillWrite::Stale);
             EXPECT_TRUE(dm->lastError().startsWith("本期已在别处扎帐"));
             EXPECT_EQ(count("ibmaster", "fid=" + n(newfid)) + count("ibdetail", "iid=" + n(newfid)), 0);
         }},
        {"the number drawn before the closing given back",
         [&] { EXPECT_TRUE(dm->releasebillcode("img", early.slot, early.pid)); }},
        {"the pool made again by the system values",
         [&] {
             // As 系统参数 saves the bill types: the period first, then the pool.
             EXPECT_TRUE(dm->runInTransaction([&] {
                 const TrmtDM::SetState held = dm->heldstate();
                 fitbillpool(*dm, {});
                 return held.pid == 2;
             }));
         }},
        {"a closing",
         [&] {
             EXPECT_FALSE(dm->billbalance(kStart, kEnd, kNext));
             EXPECT_EQ(dm->lastError(), "本期已在其他工作站扎帐！");
             EXPECT_EQ(count("periodlist"), 1);
         }},
        {"a bill of the closed period posted",
         [&] {
             EXPECT_FALSE(book->post(kept));
             EXPECT_EQ(dm->lastError(), "不允许审核非本期的票据！！！");
         }},
        {"a bill of the new period posted", [&] { EXPECT_TRUE(book->post(fresh[0])); }, false},
        {"a new bill numbered now saved",
         [&] {
             const TrmtDM::BillNumber drawn = dm->reservebillcode("img");
             EXPECT_EQ(drawn.slot, 4);
             EXPECT_EQ(drawn.pid, 2);
             EXPECT_EQ(drawn.month, 12);
             EXPECT_EQ(savenew(drawn, newfid), TrmtDM::BillWrite::Done);
             EXPECT_EQ(row("select pid,bcodeid,billnum from ibmaster where fid=" + n(newfid)).join(" "), "2 4 钢材 12-4");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        stale();
        c.write();
        if (c.reread) EXPECT_EQ(QString("%1 %2").arg(curpid).arg(monthid), "2 12");
        EXPECT_FALSE(dm->IntransAction());
        oneslotperbill();
    }
    // The next draw of either workstation is a slot no bill holds.
    EXPECT_EQ(closer.reservebillcode("img").slot, 5);
    EXPECT_EQ(danglingrefs(), QStringList());
    EXPECT_EQ(brokeninvariants(*dm), QStringList());
}
