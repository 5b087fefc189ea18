#include "Application.h"
#include "BillFixture.h"
#include "BoxMessageService.h"
#include "CMainform.h"
#include "DBlinkset.h"
#include "DesignerWindows.h"
#include "DrivenBill.h"
#include "ExcelWorkbook.h"
#include "OpenWindow.h"
#include "ProgramLogText.h"
#include "QueriesWindows.h"
#include "RealBoxes.h"
#include "ShellWindows.h"
#include "StockInvariants.h"
#include "StockWindows.h"
#include "WindowWalker.h"
#include "basicexbill.h"
#include "frmconst.h"
#include "planlist.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <random>

// Seeded random walks of keys, clicks, typed cells, chooser picks and boxes
// answered at random over every window the main window opens, with one
// workstation and with a second one writing to the same account set: after
// every walk the store's records hold, no reference names nothing, no
// bill-number slot is left taken and nothing reached the program's last guard.
//
// VELLUMARK_WALK_SEEDS (how many seeds) and VELLUMARK_WALK_EVENTS (events of
// each walk) make the walks longer than the few thousand events of a test run.
namespace {
int setting(const char *name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

class WindowWalkTest : public BillFixture {
protected:
    void SetUp() override {
        BillFixture::SetUp();
        registerShellWindows();
        registerStockWindows();
        registerQueriesWindows();
        registerReportWindows();
        isloggedin = true;
        bmanager = true;
        accname = QStringLiteral("一号工地");
        // A workbook exported is written, never opened on a desktop.
        setExcelOpener([](const QString &) { return true; });
        // Stock to issue from, and bills to look up, change and cancel.
        for (const qlonglong mid : {2, 3, 4, 5, 6}) ASSERT_TRUE(book->post(book->receipt({line(mid, "20", "2.5")}, 2)));
        ASSERT_TRUE(book->post(book->issue({line(2, "3", "0")}, 1, 2)));
    }
    void TearDown() override {
        setExcelOpener({});
        isloggedin = false;
        bmanager = false;
        accname.clear();
        otherbook.reset();
        BillFixture::TearDown();
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    void secondworkstation() {
        other.ADOCon.open(database->settings());
        other.OpenindicatinnDB(accdbname);
        otherbook = std::make_unique<BillBook>(other);
    }

    // What the other workstation does meanwhile: master rows deleted and
    // added, stock received and issued. A refusal is its own business; a
    // write it could not make at all is said with the walk's faults.
    void elsewhere() {
        try {
            elsewherestep();
        } catch (const std::exception &e) {
            elsewhererefused << QString::fromUtf8(e.what());
        }
    }
    void elsewherestep() {
        static const QStringList tables{"pjtlist", "dptlist", "emylist"};
        const QString table = tables[below(int(tables.size()))];
        switch (below(4)) {
        case 0: {
            const Rows ids = rows("select fid from " + table + " order by fid");
            if (ids.isEmpty()) return;
            const QVariant fid = ids[below(int(ids.size()))].value(0).toLongLong();
            (void)save(other, table, edited(other, table, removing("fid", fid)));
            return;
        }
        case 1: {
            const qlonglong fid = id("select max(fid) from " + table) + 1;
            if (table == "pjtlist") otherbook->project(fid, "项目" + n(fid));
            else if (table == "dptlist") otherbook->department(fid, "单位" + n(fid));
            else if (!other.execsql("insert into emylist (fid,emyname,visibled) values (" + n(fid) + ",'人员" + n(fid) + "',1)"))
                elsewhererefused << "employee " + n(fid) + " not added";
            return;
        }
        case 2: (void)otherbook->post(otherbook->receipt({line(2 + below(5), "4", "3")}, 2)); return;
        default: (void)otherbook->post(otherbook->issue({line(2 + below(5), "1", "0")}, 1, 2)); return;
        }
    }

    // The bill-number slots left taken with every window closed.
    QStringList heldslots() {
        QStringList held;
        const DataPacket pool = dm->GetLargeData("select * from billtypelist order by fid", 0);
        for (const PacketRow &r : pool.rows)
            for (int f = 0; f < pool.fields.size(); ++f)
                if (pool.fields[f].name.toLower() != "fid" && r.values[f].toLongLong() != 0)
                    held << "slot " + r.values[0].toString() + " of " + pool.fields[f].name + " is left taken";
        return held;
    }

    // What reached the program's last guard.
    static QStringList lastguard() {
        QStringList reached;
        for (const QString &entry : programLogText().split('\n'))
            if (entry.contains(lastGuardEntry(QString()))) reached << entry;
        return reached;
    }

    // Every fault the walk checks for after a seed.
    QStringList walkfaults() {
        QStringList found = brokeninvariants(*dm);
        for (const QString &column : danglingrefs()) found << column + " names a row that is not there";
        found << heldslots() << lastguard();
        return found;
    }

    void walk(unsigned seed, bool two) {
        SCOPED_TRACE(std::string(two ? "two workstations" : "one workstation") + ", seed " + std::to_string(seed));
        rng.seed(seed);
        BoxMessageService boxes(QStringLiteral("澄岚"));
        setMessageService(&boxes);
        WindowWalker walker(rng, setting("VELLUMARK_WALK_EVENTS", 500));
        if (two) walker.elsewhere = [this] { elsewhere(); };
        {
            TCMainform main;
            walker.run(main);
        }
        setMessageService(messages.get());
        EXPECT_TRUE(walker.faults.isEmpty()) << walker.faults.join("; ").toStdString();
        EXPECT_TRUE(elsewhererefused.isEmpty()) << "the other workstation could not write: "
                                                << elsewhererefused.join("; ").toStdString();
        const QStringList found = walkfaults();
        EXPECT_TRUE(found.isEmpty()) << found.join("; ").toStdString() << "\nboxes answered: "
                                     << walker.boxes.join(" | ").toStdString();
        EXPECT_GE(walker.opened.size(), 3) << "the walk opened windows: " << walker.opened.join(", ").toStdString();
    }

    std::mt19937 rng;
    QStringList elsewhererefused;
    TrmtDM other;
    std::unique_ptr<BillBook> otherbook;
};
VELLUMARK_ON_ENGINES(WindowWalkTest);
}

TEST_P(WindowWalkTest, KeysClicksAndBoxesInEveryWindowLeaveTheStoreTrue) {
    const int seeds = setting("VELLUMARK_WALK_SEEDS", 1);
    for (int s = 1; s <= seeds; ++s) walk(unsigned(s), false);
}

TEST_P(WindowWalkTest, TwoWorkstationsWalkTheWindowsOfOneAccountSet) {
    secondworkstation();
    const int seeds = setting("VELLUMARK_WALK_SEEDS", 1);
    for (int s = 1; s <= seeds; ++s) walk(unsigned(1000 + s), true);
}

// The checker finds what it is there to find: broken stock records, a slot
// left taken and an error that reached the last guard.
TEST_P(WindowWalkTest, TheWalksCheckerFindsSetsBrokenOnPurpose) {
    EXPECT_EQ(walkfaults(), QStringList());
    const struct {
        const char *broken;
        std::function<void()> breakit;
        const char *found;
    } cases[] = {
        {"stock", [&] { EXPECT_TRUE(dm->execsql("update msrglist set qty=qty+1 where mid=3")); }, ""},
        {"slot", [&] { EXPECT_TRUE(dm->execsql("insert into billtypelist (immucai) values (1)")); }, "of immucai is left taken"},
        {"last guard", [] { (void)writeToLog(lastGuardEntry("dataset not open")); }, "dataset not open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.broken);
        c.breakit();
        const QString found = walkfaults().join("; ");
        EXPECT_FALSE(found.isEmpty());
        EXPECT_TRUE(found.contains(c.found)) << found.toStdString();
    }
}

// 放弃 in the planned prices before any category is chosen: nothing to take
// back, no box, and nothing reaches the last guard.
TEST_P(WindowWalkTest, CancelOfPlannedPricesBeforeAnyCategoryDoesNothing) {
    RealBoxes boxes;
    const auto window = openWindow<Tfrmplanlist>("Tfrmplanlist");
    ASSERT_TRUE(window);
    QApplication::setActiveWindow(window.get());
    QTest::mouseClick(window->sbcancel, Qt::LeftButton);
    EXPECT_EQ(boxes.texts, QStringList());
    EXPECT_FALSE(window->acCancel->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(lastguard(), QStringList());
}

// 连接测试 checks the time-out as 确定 does, and says what is wrong with it.
TEST_P(WindowWalkTest, ConnectionTestRefusesATimeOutThatIsNoWholeNumber) {
    for (const char *timeout : {"3.33", "", "x"}) {
        SCOPED_TRACE(timeout);
        RealBoxes boxes;
        boxes.answers << "确定";
        TfrmDBlinkset dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.Edit5->setFocus();
        QTest::keyClick(dialog.Edit5, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(dialog.Edit5, Qt::Key_Delete);
        QTest::keyClicks(dialog.Edit5, timeout);
        QTest::mouseClick(dialog.Button3, Qt::LeftButton);
        EXPECT_EQ(boxes.texts, QStringList{QString(timeout).isEmpty() ? QStringLiteral("ADO ConnectTime Can Not Emply ")
                                                                      : QStringLiteral("连接超时必须是整数！")});
        EXPECT_EQ(lastguard(), QStringList());
    }
}

// An issue bill open and unsaved names a project another workstation then
// deletes; two refused saves, another bill type, two prints and 放弃: the
// header's binder is shown again through its lookups and nothing freed is used.
TEST_P(WindowWalkTest, AnIssueBillWhoseProjectWentElsewhereIsCancelledWhole) {
    secondworkstation();
    otherbook->project(9, "九号项目");
    Driven<Tfrmbasicexbill> e;
    e.show();
    QApplication::setActiveWindow(&e);
    e.newbill();
    e.answer = picktype("mucai", "木材");
    QTest::keyClick(&e, Qt::Key_F4);
    BillDocument &bill = e.document();
    ASSERT_TRUE(bill.editing());
    if (bill.cdsmaster.state() == ClientDataSet::State::Browse) bill.cdsmaster.Edit();
    bill.cdsmaster.FieldByName("dptid").setValue(1);
    bill.cdsmaster.FieldByName("pjtid").setValue(9);
    addline(bill, 3, {{"qty", d("2")}});
    ASSERT_EQ(save(other, "pjtlist", edited(other, "pjtlist", removing("fid", qlonglong(9)))), "");

    RealBoxes boxes;
    boxes.answers << "确定" << "确定";
    QTest::mouseClick(e.sbsave, Qt::LeftButton);
    QTest::mouseClick(e.sbsave, Qt::LeftButton);
    EXPECT_EQ(boxes.texts.size(), 2);
    for (const QString &text : boxes.texts) EXPECT_TRUE(text.contains(QStringLiteral("已在别处删除"))) << text.toStdString();
    e.answer = picktype("gancai", "钢材");
    QTest::keyClick(&e, Qt::Key_F4);
    // Whatever the prints and 放弃 ask is answered with Escape.
    boxes.whileshown = [&] {
        if (boxes.answers.isEmpty()) boxes.answers << "Esc";
    };
    QTest::keyClick(&e, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&e, Qt::Key_P, Qt::ControlModifier);
    QTest::mouseClick(e.sbcancel, Qt::LeftButton);
    boxes.whileshown = nullptr;
    EXPECT_FALSE(bill.editing());
    EXPECT_EQ(count("ebmaster", "pjtid=9"), 0);
    EXPECT_EQ(heldslots(), QStringList());
    EXPECT_EQ(lastguard(), QStringList());
}
