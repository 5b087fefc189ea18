#include "BillPool.h"
#include "ClientDataSet.h"
#include "DataProcess.h"
#include "PostingFixture.h"
#include "StockInvariants.h"
#include "Systemset.h"
#include "frmconst.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Two workstations on one account set: this one's bill windows draw, save,
// give back and delete numbers; the other saves the bill types in 系统参数
// in between. Whatever the order, the pool keeps every slot a window drew
// and every number a stored bill holds, numbering goes on through a change
// of a type's code, and no two stored bills of a type and period carry one
// number.
namespace {
class BillPoolTest : public TwoWorkstations {
protected:
    void SetUp() override {
        TwoWorkstations::SetUp();
        ASSERT_TRUE(dm->execsql("insert into billtype (typename,code,ibnum,ebnum) values ('钢材','gc',1,1)"));
        ASSERT_TRUE(dm->rebuildbilltypelist({"gc"}));
        accname = QStringLiteral("一号工地");
        accremark.clear();
        imbilltype = dm->getsystemvalue("imbilltype");
        exbilltype = dm->getsystemvalue("exbilltype");
        spricedots = dm->getsystemvalue("spricedots");
        dpricedots = dm->getsystemvalue("dpricedots");
        monthid = dm->getsystemvalue("monthid");
    }
    // 系统参数 on the other workstation: the bill types edited, then saved.
    QString systemset(const std::function<void(ClientDataSet &)> &edit) {
        TSystemset values(other);
        values.load();
        edit(values.cdsbilltype);
        return values.save(values.shown(), values.shown());
    }
    static std::function<void(ClientDataSet &)> addtype(const QString &code) {
        return [=](ClientDataSet &types) {
            types.Append();
            types.FieldByName("typename").setValue(QStringLiteral("木材"));
            types.FieldByName("code").setValue(code);
            types.FieldByName("ibnum").setValue(1);
            types.FieldByName("ebnum").setValue(1);
            types.Post();
        };
    }
    static std::function<void(ClientDataSet &)> recode(const QString &from, const QString &to) {
        return [=](ClientDataSet &types) {
            ASSERT_TRUE(types.Locate("code", from));
            types.Edit();
            types.FieldByName("code").setValue(to);
            types.Post();
        };
    }
    // A new receipt as its window saves it, with the number drawn from the column.
    TrmtDM::BillWrite savenew(const QString &column, const TrmtDM::BillNumber &drawn, qlonglong *saved = nullptr) {
        const qlonglong fid = dm->GetnewID("IID");
        if (saved) *saved = fid;
        return savenewreceipt(*dm,
                              {{"fid", fid}, {"pid", drawn.pid}, {"cfid", 2}, {"bcode", column}, {"bcodeid", drawn.slot},
                               {"billnum", QStringLiteral("钢材 %1-%2").arg(drawn.month).arg(drawn.start + drawn.slot - 1)},
                               {"brecorded", 0}, {"breverse", 0}},
                              drawn.slot, column);
    }
    qlonglong stored(const QString &column) {
        const TrmtDM::BillNumber drawn = dm->reservebillcode(column);
        qlonglong fid = 0;
        EXPECT_EQ(savenew(column, drawn, &fid), TrmtDM::BillWrite::Done);
        return fid;
    }
    // Every bill of the period holds a slot its pool column has taken; no
    // two bills of a type and period hold one slot or one number.
    QStringList poolproblems() {
        QStringList problems;
        const QStringList columns = dm->ADOCon.columns("billtypelist");
        for (const QStringList &bill : rows("select fid,lower(bcode),bcodeid from ibmaster where bcodeid>0"
                                            " and pid=(select periodid from currentpid)")) {
            if (!columns.contains(bill[1], Qt::CaseInsensitive)) problems << "bill " + bill[0] + " names no column " + bill[1];
            else if (row("select " + bill[1] + " from billtypelist where fid=" + bill[2]) != QStringList{"1"})
                problems << "the slot of bill " + bill[0] + " is free";
        }
        for (const QStringList &twice : rows("select lower(bcode),bcodeid from ibmaster where bcodeid>0 group by pid,"
                                             "lower(bcode),bcodeid having count(*)>1"))
            problems << "slot held twice: " + twice.join(" ");
        for (const QStringList &twice : rows("select billnum from ibmaster group by pid,billnum having count(*)>1"))
            problems << "number held twice: " + twice.join(" ");
        return problems;
    }
};
VELLUMARK_ON_ENGINES(BillPoolTest);
}

TEST_P(BillPoolTest, ANewBillTypeKeepsTheSlotsWindowsDrewAndGivesNoneOutAgain) {
    const TrmtDM::BillNumber first = dm->reservebillcode("imgc");
    ASSERT_EQ(first.slot, 1);
    ASSERT_EQ(systemset(addtype("mc")), "");
    EXPECT_TRUE(dm->ADOCon.columns("billtypelist").contains("immc", Qt::CaseInsensitive));
    // The other workstation's next number is not the one this window holds.
    const TrmtDM::BillNumber second = other.reservebillcode("imgc");
    EXPECT_EQ(second.slot, 2);
    EXPECT_EQ(savenew("imgc", first), TrmtDM::BillWrite::Done);
    EXPECT_EQ(poolproblems(), QStringList());

    // A window that abandons its number gives back its own slot, never a
    // stored bill's: the stored bill of slot 1 keeps it.
    EXPECT_TRUE(dm->releasebillcode("imgc", second.slot, second.pid));
    EXPECT_TRUE(dm->releasebillcode("imgc", first.slot, first.pid));
    EXPECT_EQ(poolproblems(), QStringList());
    EXPECT_EQ(dm->reservebillcode("imgc").slot, 2);
    EXPECT_EQ(dm->reservebillcode("imgc").slot, 3);
}

TEST_P(BillPoolTest, AChangedCodeCarriesItsBillsAlongAndNumberingGoesOn) {
    qlonglong bills[3];
    for (qlonglong &fid : bills) fid = stored("imgc");
    const TrmtDM::BillNumber drawn = dm->reservebillcode("imgc");  // a window not saved yet
    ASSERT_EQ(drawn.slot, 4);
    const DataPacket read = dm->getbillrows("vibmaster", "fid", "fid", bills[1]);  // a window showing bill 2

    ASSERT_EQ(systemset(recode("gc", "3")), "");
    EXPECT_EQ(rows("select distinct bcode from ibmaster"), (Rows{{"im3"}}));
    EXPECT_EQ(poolproblems(), QStringList());
    const TrmtDM::BillNumber next = other.reservebillcode("im3");
    EXPECT_EQ(next.slot, 5) << "numbering goes on: slot 4 is the window's";
    EXPECT_EQ(next.start + next.slot - 1, 5);

    const struct {
        const char *what;
        std::function<void()> step;
    } steps[] = {
        {"the window saves its number of the old code: void",
         [&] {
             EXPECT_EQ(savenew("imgc", drawn), TrmtDM::BillWrite::Stale);
             EXPECT_EQ(dm->lastError(), TrmtDM::kBillTypeChanged);
         }},
        {"the window draws from the old code: refused",
         [&] {
             const TrmtDM::BillNumber again = dm->reservebillcode("imgc");
             EXPECT_EQ(again.slot, 0);
             EXPECT_EQ(again.refusal, TrmtDM::kBillTypeChanged);
         }},
        {"the window gives its number back", [&] { EXPECT_TRUE(dm->releasebillcode("imgc", drawn.slot, drawn.pid)); }},
        {"a bill saved from a window that read the old code",
         [&] {
             ClientDataSet head;
             head.setData(read);
             head.Edit();
             head.FieldByName("remark").setValue("edited");
             head.Post();
             EXPECT_EQ(dm->savebill("ibmaster", head.Delta(), "ibdetail", DataPacket(), bills[1], 2, "imgc"),
                       TrmtDM::BillWrite::Changed);
         }},
        {"the numbers drawn now continue", [&] { EXPECT_EQ(savenew("im3", other.reservebillcode("im3")), TrmtDM::BillWrite::Done); }},
        {"an old bill deleted gives its slot back under the new code",
         [&] {
             EXPECT_EQ(dm->deletebill("ibmaster", "ibdetail", "iid", bills[0],
                                      dm->getbillrows("vibmaster", "fid", "fid", bills[0]),
                                      dm->getbillrows("vibdetail", "fid", "iid", bills[0])),
                       TrmtDM::BillWrite::Done);
             EXPECT_EQ(dm->reservebillcode("im3").slot, 1);
         }},
        {"the code changed back: the bills go back along, numbering goes on",
         [&] {
             ASSERT_EQ(systemset(recode("3", "gc")), "");
             EXPECT_EQ(rows("select distinct bcode from ibmaster"), (Rows{{"imgc"}}));
             EXPECT_EQ(dm->reservebillcode("imgc").slot, 7);
         }},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(poolproblems(), QStringList());
    }
    EXPECT_EQ(count("ibmaster", "remark='edited'"), 0);
    EXPECT_EQ(danglingrefs(), QStringList());
}

TEST_P(BillPoolTest, ACodeChangedToOneThePoolHoldsOrSwappedIsRefusedWithNothingStored) {
    ASSERT_EQ(systemset(addtype("mc")), "");
    stored("immc");
    const struct {
        const char *what;
        std::function<void(ClientDataSet &)> edit;
        QString refusal;
    } cases[] = {
        {"onto a type's code",
         [](ClientDataSet &types) {
             recode("mc", "x")(types);
             recode("gc", "mc")(types);
             recode("x", "gc")(types);
         },
         "票据编号分类未能保存，系统参数都没有保存：唯一编码gc本期已用于票据编号，编号分类mc的唯一编码不能改成它，请换一个！"},
        {"onto a deleted type's code",
         [](ClientDataSet &types) {
             ASSERT_TRUE(types.Locate("code", "mc"));
             types.Delete();
             recode("gc", "mc")(types);
         },
         "票据编号分类未能保存，系统参数都没有保存：唯一编码mc本期已用于票据编号，编号分类gc的唯一编码不能改成它，请换一个！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(systemset(c.edit), c.refusal);
        EXPECT_EQ(rows("select code from billtype order by fid"), (Rows{{"gc"}, {"mc"}}));
        EXPECT_EQ(rows("select distinct bcode from ibmaster"), (Rows{{"immc"}}));
        EXPECT_EQ(poolproblems(), QStringList());
    }
}

// 系统参数 saves a new bill type and the bill month while the other
// workstation asks for a closing, after the save took the period: the closing
// waits for the save (on PostgreSQL it is seen waiting before the save goes
// on), then closes with the bill types and month the save left. Neither is
// refused, and no deadlock is reported.
TEST_P(BillPoolTest, ASaveOfTheSystemValuesAndAClosingRunOneAfterTheOther) {
    ASSERT_TRUE(dm->execsql("update currentpid set crtdate='2026-01-01 00:00:00'"));
    const ConnectionSettings settings = database->settings();
    const QString set = accdbname;
    bool closed = false;
    QString closingerror;
    std::unique_ptr<QThread> closing;
    const auto waiting = [&] {
        Connection watcher;
        watcher.open(settings);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            const DataPacket p = watcher.select("select count(*) from pg_stat_activity where datname=current_database()"
                                                " and wait_event_type='Lock'");
            if (p.rowCount() && p.rows[0].values[0].toLongLong() > 0) return true;
            QThread::msleep(5);
        }
        return false;
    };
    bool waited = GetParam() != Engine::PostgreSQL;
    dm->ADOCon.setStatementObserver([&](const QString &sql) {
        if (closing || !sql.contains("update systemset", Qt::CaseInsensitive)) return;
        closing.reset(QThread::create([&] {
            TrmtDM closer;
            closer.ADOCon.open(settings);
            closer.OpenindicatinnDB(set);
            closed = closer.billbalance(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(0, 0)),
                                        QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
            closingerror = closer.lastError();
        }));
        closing->start();
        if (!waited) waited = waiting();
    });
    TSystemset values(*dm);
    values.load();
    addtype("mc")(values.cdsbilltype);
    SystemsetValues edits = values.shown();
    edits.monthid = 5;
    const QString saved = values.save(values.shown(), edits);
    dm->ADOCon.setStatementObserver({});
    ASSERT_TRUE(closing);
    closing->wait();
    EXPECT_TRUE(waited) << "the closing was not seen waiting for the save";
    EXPECT_EQ(saved, "");
    EXPECT_TRUE(closed) << closingerror.toStdString();
    EXPECT_EQ(row("select periodid from currentpid"), QStringList{"2"});
    EXPECT_EQ(dm->getsystemvalue("monthid"), 6);
    EXPECT_TRUE(dm->ADOCon.columns("billtypelist").contains("immc", Qt::CaseInsensitive));
}
