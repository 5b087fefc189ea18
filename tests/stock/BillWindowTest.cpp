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

TEST(BillStates, ButtonsOfEveryState) {
    const struct {
        int state, prestate;
        const char *on;
    } cases[] = {
        {1, 0, "cancel save exit add del"},
        {2, 6, "insert cancel delete save exit add del"},
        {4, 1, "insert prior next exit"},
        {4, 2, "insert edit prior next exit"},
        {5, 2, "insert prior next exit"},
        {6, 2, "insert edit auditing prior next exit"},
        {7, 8, "insert auditing print prior next exit"},
        {8, 7, "insert edit auditing prior next exit"},
    };
    for (const auto &c : cases) {
        const BillButtons b = billbuttons(c.state, c.prestate);
        QStringList on;
        const std::pair<bool, const char *> all[] = {
            {b.sbinsert, "insert"}, {b.sbedit, "edit"},   {b.sbcancel, "cancel"}, {b.sbdelete, "delete"},
            {b.sbsave, "save"},     {b.sbauditing, "auditing"}, {b.sbprint, "print"}, {b.sbprior, "prior"},
            {b.sbnext, "next"},     {b.sbexit, "exit"},   {b.btlistadd, "add"},   {b.btlistdel, "del"}};
        for (const auto &[set, name] : all)
            if (set) on << name;
        EXPECT_EQ(on.join(" "), c.on) << c.state << " after " << c.prestate;
        EXPECT_EQ(b.readonly, c.state >= 5) << c.state;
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
    EXPECT_EQ(said(), QStringList{"请在\"系统参数\"->\"其它参数设置\"中设置票据打印样式！"});
    EXPECT_EQ(w.windowTitle(), "材料入库单");
    EXPECT_EQ(w.size(), QSize(950, 600));
    EXPECT_EQ(enabled(w), "放弃 保存 退出 添加材料清单 删除材料清单");
    EXPECT_EQ(w.StatusBar1->panelText(7), "新建");
    EXPECT_EQ(w.StatusBar1->panelText(5), "审核员");
    EXPECT_FALSE(w.GroupBox1->isVisible());

    w.answer = picktype("gancai", "钢材");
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
    EXPECT_EQ(row("select qty,cost from msrglist where mid=2").join(" "), "2 10");

    // Printing without a template says so and prints nothing.
    w.acPrint->trigger();
    EXPECT_EQ(said(), QStringList{"没有可用的打印样式，票据不能打印！"});
    w.N2->trigger();
    EXPECT_EQ(said().size(), 1);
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
    EXPECT_EQ(pool("exgancai"), "100");
    said();
    messages->answers << MbYes;
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(said(), QStringList{"慢点，票据没保存,保存不?"});
    messages->answers << MbNo;
    w.acExit->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(pool("exgancai"), "000");
}

TEST_P(BillWindowTest, ChoosersFollowTheBillAndThePicksOnlyWhileEditing) {
    registerStockWindows();
    Driven<Tfrmbasicexbill> w;
    w.newbill();
    w.show();
    EXPECT_EQ(w.findChild<ClientDataSet *>("dsdetail"), &w.document().CDSdetail);  // where choosers add lines
    w.btlistadd->click();
    w.bill().cdsmaster.FieldByName("breb").setValue(true);
    w.btlistadd->click();
    w.bill().cdsmaster.FieldByName("dptid").setValue(2);
    w.bill().cdsmaster.FieldByName("breverse").setValue(true);
    w.btlistadd->click();
    EXPECT_EQ(w.opened, (QStringList{"Tfrmexdetail", "Tfrmimdetail", "Tfrmexdetail_R"}));
    EXPECT_EQ(returndptid, 2);

    w.acCancel->trigger();
    w.opened.clear();
    w.SpeedButton1->click();
    EXPECT_EQ(w.opened, QStringList());
}
