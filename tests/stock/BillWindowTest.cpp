/*
 * Tests the stock bill windows and the button table behind them. BillButtons come from billbuttons
 * for a state and the state before it, while the other tests drive Driven receipt and issue
 * windows through their actions, buttons and keys. They check what said() reports, the status bar
 * panels, focus order, which dialogs `opened` recorded, the number pool, and the stock, lot and
 * ledger rows. `answer` supplies each dialog's response before the click that opens it. Each
 * said() returns only what was said since the previous call, as the size check after N2 shows, so
 * tests call it bare to discard earlier messages.
 */
#include "BillFixture.h"
#include "DrivenBill.h"
#include "IssueBill.h"
#include "PanelStatusBar.h"
#include "ReceiptBill.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "billtypelistbox.h"
#include "frmconst.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include "DataGrid.h"
#include <QGroupBox>
#include <QApplication>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

namespace {
class BillWindowTest : public BillFixture {
protected:
    // The enabled toolbar actions and line buttons, by their captions.
    static QString enabled(Tfrmbasicbill &w) {
        // Captions are collected in a fixed order: toolbar actions, then prior and next, then the
        // line buttons, joined by single spaces. The expected strings in the tests follow this
        // order, so moving a widget between the groups changes every comparison.
        QStringList on;
        for (QAction *a : {w.acInsert, w.acEdit, w.acCancel, w.acDelete, w.acSave, w.acAuditing, w.acPrint, w.acExit})
            if (a->isEnabled()) on << a->text();
        for (QToolButton *b : {w.sbprior, w.sbnext})
            if (b->isEnabled()) on << b->text();
        for (QPushButton *b : {w.btlistadd, w.btlistdel})
            if (b->isEnabled()) on << b->text();
        return on.join(" ");
    }
};
VELLUMARK_ON_ENGINES(BillWindowTest);
}

// Each case pairs a state with the state before it, because the same state can enable different
// buttons depending on where it came from. For example, Cancelled after New leaves edit off, while
// Cancelled after Edit turns it on.
TEST(BillStates, ButtonsOfEveryState) {
    const struct {
        BillState state, prestate;
        const char *on;
    } cases[] = {
        {BillState::New, BillState::None, "cancel save exit add del"},
        {BillState::Edit, BillState::Saved, "insert cancel delete save exit add del"},
        {BillState::Cancelled, BillState::New, "insert prior next exit"},
        {BillState::Cancelled, BillState::Edit, "insert edit prior next exit"},
        {BillState::Deleted, BillState::Edit, "insert prior next exit"},
        {BillState::Saved, BillState::Edit, "insert edit auditing prior next exit"},
        {BillState::Posted, BillState::Unposted, "insert auditing print prior next exit"},
        {BillState::Unposted, BillState::Posted, "insert edit auditing prior next exit"},
    };
    for (const auto &c : cases) {
        const BillButtons b = billbuttons(c.state, c.prestate);
        QStringList on;
        // Names are appended in this array's order, so each expected string in the cases must list
        // its buttons in the same order.
        const std::pair<bool, const char *> all[] = {
            {b.sbinsert, "insert"}, {b.sbedit, "edit"},   {b.sbcancel, "cancel"}, {b.sbdelete, "delete"},
            {b.sbsave, "save"},     {b.sbauditing, "auditing"}, {b.sbprint, "print"}, {b.sbprior, "prior"},
            {b.sbnext, "next"},     {b.sbexit, "exit"},   {b.btlistadd, "add"},   {b.btlistdel, "del"}};
        for (const auto &[set, name] : all)
            if (set) on << name;
        EXPECT_EQ(on.join(" "), c.on) << int(c.state) << " after " << int(c.prestate);
        // Read-only is expected for states whose enum value is 5 or more, so reordering BillState
        // changes what this line checks.
        EXPECT_EQ(b.readonly, int(c.state) >= 5) << int(c.state);
    }
}

TEST_P(BillWindowTest, AReceiptFromTheTreeToPostedWithTheStatusBar) {
    registerStockWindows();
    ASSERT_TRUE((createWindowAs<BillWindow>("Tfrmbasicimbill", nullptr).second));
    ASSERT_TRUE((createWindowAs<BillWindow>("Tfrmbasicexbill", nullptr).second));
    imbillprint.clear();
    Driven<Tfrmbasicimbill> w;
    w.newbill();
    w.show();
    // Showing a receipt window with imbillprint cleared reports the missing print style once.
    EXPECT_EQ(said(), QStringList{"请在\"系统参数\"->\"其它参数设置\"中设置票据打印样式！"});
    EXPECT_EQ(w.windowTitle(), "材料入库单");
    EXPECT_EQ(w.size(), QSize(950, 600));
    // A new bill enables only cancel, save, exit and the two line buttons, the same set as the New
    // row of the button table.
    EXPECT_EQ(enabled(w), "放弃 保存 退出 添加材料清单 删除材料清单");
    EXPECT_EQ(w.StatusBar1->panelText(7), "新建");
    EXPECT_EQ(w.StatusBar1->panelText(5), "审核员");
    EXPECT_FALSE(w.GroupBox1->isVisible());

    w.answer = picktype("gancai", "钢材");
    // SpeedButton1 opens the bill type list, which picktype answers, and the header's number is
    // taken from the chosen type.
    w.SpeedButton1->click();
    EXPECT_EQ(w.opened, QStringList{"Tfrmbilltypelistbox"});
    EXPECT_EQ(w.bill().cdsmaster.FieldByName("billnum").AsString(), "钢材 3-4");
    w.bill().setsource(2, "S1", "02");
    addline(w.bill(), 2, {{"qty", d("2")}, {"rprice", d("5")}});
    w.acSave->trigger();
    EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
    EXPECT_EQ(enabled(w), "新增 修改 记帐 退出 前单 后单");
    EXPECT_EQ(w.StatusBar1->panelText(7), "保存");
    w.acAuditing->trigger();
    EXPECT_EQ(said(), QStringList{"数据记帐成功！"});
    EXPECT_EQ(w.acAuditing->text(), "反记帐");
    EXPECT_EQ(w.StatusBar1->panelText(3), "审核员");
    EXPECT_EQ(w.StatusBar1->panelText(7), "记帐");
    // The posted line of 2 at 5 gives material 2 a quantity of 2 and a cost of 10.
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2").join(" "), "2 10");

    // Printing without a template says so and prints nothing.
    w.acPrint->trigger();
    EXPECT_EQ(said(), QStringList{"没有可用的打印样式，票据不能打印！"});
    // With the print action disabled for lack of a template, N2 still reports once instead of
    // printing.
    w.N2->trigger();
    EXPECT_EQ(said().size(), 1);
    // Triggering the posting action again cancels the posting, and its caption turns back to 记帐.
    w.acAuditing->trigger();
    EXPECT_EQ(w.acAuditing->text(), "记帐");
    said();
    w.N2->trigger();  // 打印数据 does nothing while 打印 is disabled
    EXPECT_EQ(said(), QStringList());
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_P(BillWindowTest, ClosingAnUnsavedBillAsksAndGivesItsNumberBack) {
    Driven<Tfrmbasicexbill> w;
    w.newbill();
    w.show();
    w.answer = picktype("gancai", "钢材");
    w.SpeedButton1->click();
    // Choosing the type takes a number from the pool for exgancai, changing the pool's value to
    // "100".
    EXPECT_EQ(pool("exgancai"), "100");
    said();
    messages->answers << MbYes;
    // Escape on an unsaved bill asks whether to save; with a yes answer the window stays open.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(said(), QStringList{"慢点，票据没保存,保存不?"});
    messages->answers << MbNo;
    // Declining to save on exit closes the window and gives the number back, so the pool's value
    // returns to "000".
    w.acExit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(pool("exgancai"), "000");
}

TEST_P(BillWindowTest, ChoosersFollowTheBillAndThePicksOnlyWhileEditing) {
    registerStockWindows();
    Driven<Tfrmbasicexbill> w;
    w.newbill();
    w.show();
    // Choosers find the lines by the object name dsdetail, so the dataset must keep that name.
    EXPECT_EQ(w.findChild<ClientDataSet *>("dsdetail"), &w.document().CDSdetail);  // where choosers add lines
    w.btlistadd->click();
    w.bill().cdsmaster.FieldByName("breb").setValue(true);
    w.btlistadd->click();
    w.bill().cdsmaster.FieldByName("dptid").setValue(2);
    w.bill().cdsmaster.FieldByName("breverse").setValue(true);
    w.btlistadd->click();
    // The header decides the chooser. A plain issue opens Tfrmexdetail, breb set opens
    // Tfrmimdetail, and breverse with a department opens Tfrmexdetail_R, which also records that
    // department in returndptid.
    EXPECT_EQ(w.opened, (QStringList{"Tfrmexdetail", "Tfrmimdetail", "Tfrmexdetail_R"}));
    EXPECT_EQ(returndptid, 2);

    w.acCancel->trigger();
    w.opened.clear();
    // Once the bill is cancelled nothing is being edited, so the type button opens no dialog.
    w.SpeedButton1->click();
    EXPECT_EQ(w.opened, QStringList());
}

// The issue header is walked with the keyboard: Enter moves from department
// to project to the bill type, F4 picks the type.
TEST_P(BillWindowTest, AnIssueHeaderIsWalkedWithTheKeyboard) {
    Driven<Tfrmbasicexbill> w;
    w.newbill();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Only the bill type list is answered with a pick; any other dialog runs modally as usual.
    w.answer = [](QDialog &dialog) {
        if (qobject_cast<Tfrmbilltypelistbox *>(&dialog)) return picktype("gancai", "钢材")(dialog);
        return dialog.exec();
    };
    said();
    w.DBLookupComboboxEh1->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.DBLookupComboboxEh1);
    QTest::keyClick(w.DBLookupComboboxEh1, Qt::Key_Down);  // the first department
    QTest::keyClick(w.DBLookupComboboxEh1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBLookupComboboxEh2);
    QTest::keyClick(w.DBLookupComboboxEh2, Qt::Key_Down);
    QTest::keyClick(w.DBLookupComboboxEh2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.DBbilltype);
    QTest::keyClick(w.DBbilltype, Qt::Key_F4);
    EXPECT_EQ(w.DBbilltype->text(), "钢材 3-1");
}

// Tab stops on the "..." of the source and of the number, which tell their
// keys; Space on one picks, Enter walks on to the next field.
TEST_P(BillWindowTest, TabReachesTheHeadersPickButtons) {
    // Focus starts at `from`, and each Tab must land on the next widget of the walk. A mismatch is
    // reported under that widget's object name.
    const auto tabs = [](QWidget *from, const QList<QWidget *> &walk) {
        from->setFocus(Qt::OtherFocusReason);
        for (QWidget *next : walk) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        }
    };
    {
        Driven<Tfrmbasicimbill> w;
        w.newbill();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        said();
        tabs(w.DBEdit1, {w.SpeedButton2, w.DBbilltype, w.SpeedButton1, w.DBEdit3});
        EXPECT_TRUE(w.SpeedButton2->toolTip().contains("(F5)"));
        EXPECT_TRUE(w.SpeedButton1->toolTip().contains("(F4)"));
        EXPECT_TRUE(w.DBCheckBox1->toolTip().contains("Insert"));
        w.SpeedButton2->setFocus(Qt::OtherFocusReason);
        // Space on the source button opens the bill tree. The Return after it only moves focus on,
        // so `opened` still holds one entry.
        QTest::keyClick(w.SpeedButton2, Qt::Key_Space);
        EXPECT_EQ(w.opened, QStringList{"Tfrmbilltreeshow"});
        QTest::keyClick(w.SpeedButton2, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w.DBbilltype);
        EXPECT_EQ(w.opened.size(), 1);
    }
    {
        Driven<Tfrmbasicexbill> w;
        w.newbill();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.answer = picktype("gancai", "钢材");
        said();
        tabs(w.DBLookupComboboxEh2, {w.DBbilltype, w.SpeedButton1, w.DBDateTimeEditEh1});
        w.SpeedButton1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.SpeedButton1, Qt::Key_Space);
        EXPECT_EQ(w.DBbilltype->text(), "钢材 3-1");
    }
}

// Every style through its window's own actions: saved, posted, the posting
// cancelled and the bill deleted, with the stock, lot and ledger rows after
// each step. Each receipt brings 2 of material 2 worth 10.00, each issue takes
// 4 of its lot of 10 worth 33.34.
TEST_P(BillWindowTest, EveryStyleFromNewToDeletedThroughItsWindow) {
    ASSERT_TRUE(dm->execsql("update currencyset set tobalance=1,isbalance=1 where fid=2"));
    // Currency 2 becomes the balance currency at rate 1, and currency 3 gets rate 8 for the third
    // receipt style.
    ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (3,'港币',8,0,1)"));
    const auto stock = [&] { return row("select qty,cost from msrglist where mid=2").join(" "); };
    const auto ledger = [&] { return count("imexsrglist"); };
    // What the lots of material 2 hold; a cancelled receipt leaves its lot empty.
    const auto lots = [&] { return row("select sum(qty),sum(dprice) from mrplist where mid=2").join(" "); };
    // `run` saves, posts, cancels the posting and deletes, comparing the stock and lot sums with
    // the expected posted value and then with the values taken before posting. The ledger gains a
    // row when posting and another when the posting is cancelled, so cancelling adds a row rather
    // than removing one.
    const auto run = [&](Tfrmbasicbill &w, const QString &posted) {
        w.acSave->trigger();
        EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
        const QString before = stock();
        const int rows = ledger();
        w.acAuditing->trigger();
        EXPECT_EQ(said(), QStringList{"数据记帐成功！"});
        EXPECT_EQ(w.StatusBar1->panelText(7), "记帐");
        EXPECT_EQ(stock(), posted);
        EXPECT_EQ(lots(), posted);
        EXPECT_EQ(ledger(), rows + 1);
        w.acAuditing->trigger();
        EXPECT_EQ(said(), QStringList{"数据反记帐成功！"});
        EXPECT_EQ(stock(), before);
        EXPECT_EQ(lots(), before);
        EXPECT_EQ(ledger(), rows + 2);
        w.acEdit->trigger();
        messages->answers << MbYes;
        w.acDelete->trigger();
        EXPECT_EQ(said(), QStringList({"真要删除此票据？之后没法恢复哟！", "按你的意思给删了!"}));
        EXPECT_EQ(w.StatusBar1->panelText(7), "删除");
        EXPECT_EQ(count("ibmaster") + count("ebmaster"), 1) << "only the issue's own receipt stays";
    };
    imbillprint = exbillprint = QString();
    // The lot every issue draws from is 10 at 3.334, worth 33.34.
    const BillRef receipt = book->receipt({line(2, "10", "3.334")}, 2);
    ASSERT_TRUE(book->post(receipt));
    const qlonglong lot = lotof("iid", book->lineids(receipt).value(0));
    for (int style = 1; style <= 3; ++style) {
        SCOPED_TRACE("receipt style " + std::to_string(style));
        imbilltype = style;
        Tfrmbasicimbill w;
        w.newbill();
        w.show();
        said();
        ReceiptBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.setsource(2, "S1", "02");
        if (style == 3) bill.cdsmaster.FieldByName("cid").setValue(3);
        // The third style prices in currency 3. 2 at 40 divided by the rate 8 comes to 10, the
        // same value as 2 at 5 in the other styles.
        addline(bill, 2, {{"qty", d("2")}, {"rprice", d(style == 3 ? "40" : "5")}, {"sprice", d("5")}});
        EXPECT_EQ(bill.CDSdetail.FieldByName("dprice").AsDecimal().toString(), "10");
        // Posting adds 2 worth 10 to the lot of 10 worth 33.34, giving 12 and 43.34.
        run(w, "12 43.34");
        w.close();
    }
    for (int style = 1; style <= 2; ++style) {
        SCOPED_TRACE("issue style " + std::to_string(style));
        exbilltype = style;
        Tfrmbasicexbill w;
        w.newbill();
        w.show();
        said();
        IssueBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.cdsmaster.FieldByName("dptid").setValue(1);
        bill.cdsmaster.FieldByName("pjtid").setValue(2);
        addline(bill, 2, {{"rpid", lot}, {"tempqty", d("10")}, {"tempdprice", d("33.34")}, {"tempamount", d("266.72")},
                          {"currency", QStringLiteral("港币")}, {"rsprice", d("26.67")}, {"sprice", d("3.33")},
                          {"qty", d("4")}});
        // Four taken at 3.33 give 13.32.
        EXPECT_EQ(bill.CDSdetail.FieldByName("dprice").AsDecimal().toString(), "13.32");
        // The lot and the stock fall to 10 − 4 = 6 and 33.34 − 13.32 = 20.02.
        run(w, "6 20.02");
        // After the issue is deleted, its lot again holds all 10, worth 33.34.
        EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)).join(" "), "10 33.34");
        w.close();
    }
    // The loops leave the global styles at their last values; these lines set them to 2 and 1 for
    // whatever runs afterwards.
    imbilltype = 2;
    exbilltype = 1;
}
