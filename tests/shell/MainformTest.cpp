/*
 * Tests TCMainform's function tree, tool buttons, menus, compact view and status bar without
 * running real windows. SetUp registers a StandInWindow factory under every name in windowNames.
 * Its exec() appends its name to the global opened list, marking a missing CMainform owner, and
 * returns Accepted; for TfrmLogin it also sets the login globals. Tests set isloggedin and
 * bmanager, reach nodes by their function code in TreeView1, and compare opened and the
 * MessageRecorder's messages with what they expect. TearDown unregisters the factories and resets
 * the flags and the clock for later suites.
 */
#include "CMainform.h"
#include "BillWindow.h"
#include "Clock.h"
#include "MessageRecorder.h"
#include "PanelStatusBar.h"
#include "WindowRegistry.h"
#include "frmconst.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace {
// Every window the main window opens, as a stand-in that records what was
// done with it instead of running a modal loop.
const QStringList windowNames{
    "Tfrmbasicimbill", "Tfrmbasicexbill",  "Tfrmbalance",        "Tfrmqueryimbill", "Tfrmqueryexbill",
    "TfrmQueryStorage", "TfrmimbillReport", "TfrmExbillReport",  "Tfrmmaterialreport", "Tfrmcylreport",
    "TfrmMaterialcf",  "Tfrmdptlist",      "Tfrmpjtlist",        "Tfrmemployeelist", "Tfrmexceltosrglist",
    "Tfrmreportset",   "Tfrmplanlist",     "TfrmDBlinkset",      "Tfrmbreedset",    "TfrmPrintSet",
    "Tfrmsystemset",   "Tfrmuserset",      "TfrmLogin",          "TfrmCreateDB",    "TfrmDBBackup",
    "TfrmDBRestore",   "Tfrmabout"};

// Global because the factories and exec() cannot reach the fixture. Tests compare whole lists, so
// order matters.
QStringList opened;

class StandInWindow : public QDialog, public BillWindow {
    Q_OBJECT
public:
    StandInWindow(const QString &name, QWidget *owner) : QDialog(owner), name_(name) {}
    int exec() override {
        // The suffix means a plain expected name also asserts that the main form was the owner.
        opened << name_ + (parentWidget() && parentWidget()->objectName() == "CMainform" ? "" : " without owner");
        // Sets the globals a successful login would set, so the panel test can read them.
        if (name_ == "TfrmLogin") {
            isloggedin = true;
            username = "张三";
            accname = "一号工地";
        }
        return Accepted;
    }
    void newbill() override { opened << name_ + ".newbill"; }
    void showbill(qint64 id) override { opened << name_ + ".showbill " + QString::number(id); }

private:
    QString name_;
};

// The function codes, their windows and the refusals without the manager flag.
const struct Function {
    int code;
    const char *window;
    const char *managerMessage;
} functions[] = {
    {11, "Tfrmbasicimbill", nullptr},
    {12, "Tfrmbasicexbill", nullptr},
    {13, "Tfrmbalance", "只是帐套管理员吗？"},
    {21, "Tfrmqueryimbill", nullptr},
    {22, "Tfrmqueryexbill", nullptr},
    {23, "TfrmQueryStorage", nullptr},
    {31, "TfrmimbillReport", nullptr},
    {32, "TfrmExbillReport", nullptr},
    {33, "Tfrmmaterialreport", nullptr},
    {34, "Tfrmcylreport", nullptr},
    {41, "TfrmMaterialcf", nullptr},
    {42, "Tfrmdptlist", nullptr},
    {43, "Tfrmpjtlist", nullptr},
    {44, "Tfrmemployeelist", nullptr},
    {45, "Tfrmexceltosrglist", "只有帐套管理员才能操作！"},
    {46, "Tfrmreportset", "只有帐套管理员才能操作！"},
    {47, "Tfrmplanlist", "只有帐套管理员才能操作！"},
    {51, "TfrmDBlinkset", "你是帐套管理员吗?只有他才有这个权限！"},
    {52, "Tfrmbreedset", "你是帐套管理员吗?只有他才有这个权限！"},
    {53, "TfrmPrintSet", "你是帐套管理员吗?只有他才有这个权限！"},
    {54, "Tfrmsystemset", "只有帐套管理员才能操作！"},
    {55, "Tfrmuserset", "只有帐套管理员才能操作！"},
};

class MainformTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const QString &name : windowNames)
            registerWindow(name, [name](QWidget *owner) { return std::make_unique<StandInWindow>(name, owner); });
        opened.clear();
        isloggedin = false;
        bmanager = false;
        username.clear();
        accname.clear();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override {
        // An empty factory unregisters the name, which is also what the unregistered-leaf test
        // relies on.
        for (const QString &name : windowNames) registerWindow(name, {});
        isloggedin = false;
        bmanager = false;
        // A null date clears the fixed clock.
        setClockNow(QDateTime());
    }

    QList<QTreeWidgetItem *> nodes() {
        QList<QTreeWidgetItem *> all;
        for (QTreeWidgetItemIterator it(form.TreeView1); *it; ++it) all << *it;
        return all;
    }
    QTreeWidgetItem *node(int code) {
        for (QTreeWidgetItem *n : nodes())
            if (n->data(0, TCMainform::StateIndexRole).toInt() == code) return n;
        return nullptr;
    }
    void doubleClick(QTreeWidgetItem *n) {
        // Expanding and scrolling give nested leaves a non-empty visual rect to click.
        form.TreeView1->expandAll();
        form.TreeView1->scrollToItem(n);
        const QPoint at = form.TreeView1->visualItemRect(n).center();
        // The single click makes the item current first, as a user's first click would.
        QTest::mouseClick(form.TreeView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.TreeView1->viewport(), Qt::LeftButton, {}, at);
    }
    QStringList texts() const {
        QStringList all;
        for (const auto &m : messages.shown) all << m.text;
        return all;
    }

    MessageRecorder messages;
    TCMainform form;
};
}

TEST_F(MainformTest, BeforeLoginEveryNodeIsRefusedAndNamedInThePanel) {
    for (QTreeWidgetItem *n : nodes()) {
        messages.shown.clear();
        doubleClick(n);
        // The panel names the node even when its use is refused.
        EXPECT_EQ(form.Label12->text(), n->text(0));
        ASSERT_EQ(messages.shown.size(), 1) << n->text(0).toStdString();
        EXPECT_EQ(messages.shown[0].kind, MsgKind::Plain);
        EXPECT_EQ(messages.shown[0].text, "别急，登录后才能使用系统！");
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainformTest, WithoutTheManagerFlagTheManagerCodesAreRefusedAndTheOthersOpen) {
    isloggedin = true;
    for (const Function &f : functions) {
        QTreeWidgetItem *n = node(f.code);
        ASSERT_NE(n, nullptr) << f.code;
        messages.shown.clear();
        opened.clear();
        doubleClick(n);
        EXPECT_EQ(form.Label12->text(), n->text(0));
        if (f.managerMessage) {
            EXPECT_EQ(texts(), QStringList{f.managerMessage}) << f.code;
            EXPECT_TRUE(opened.isEmpty()) << f.code;
        } else {
            EXPECT_TRUE(messages.shown.isEmpty()) << f.code;
            QStringList expected{f.window};
            // Codes 11 and 12 call newbill before exec(), so the newbill entry comes first.
            if (f.code == 11 || f.code == 12) expected.prepend(QString(f.window) + ".newbill");
            EXPECT_EQ(opened, expected) << f.code;
        }
    }
}

TEST_F(MainformTest, EnterOnASelectedLeafOpensItsFunction) {
    isloggedin = true;
    bmanager = true;
    const Function &f = functions[0];
    form.TreeView1->expandAll();
    form.TreeView1->setFocus();
    form.TreeView1->setCurrentItem(node(f.code));
    opened.clear();
    QTest::keyClick(form.TreeView1, Qt::Key_Return);
    EXPECT_TRUE(opened.contains(f.window)) << f.code;
}

TEST_F(MainformTest, TheManagerOpensEveryCode) {
    isloggedin = true;
    bmanager = true;
    for (const Function &f : functions) {
        opened.clear();
        doubleClick(node(f.code));
        EXPECT_TRUE(opened.contains(f.window)) << f.code;
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MainformTest, AfterLoginTheRootAndGroupsOnlyNameThemselves) {
    isloggedin = true;
    for (QTreeWidgetItem *n : nodes()) {
        if (n->childCount() == 0) continue;
        doubleClick(n);
        EXPECT_EQ(form.Label12->text(), n->text(0));
    }
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainformTest, ALeafWhoseWindowIsNotRegisteredDoesNothing) {
    isloggedin = true;
    registerWindow("Tfrmdptlist", {});
    doubleClick(node(42));
    EXPECT_EQ(form.Label12->text(), "领用单位");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(MainformTest, TheSelectedImageIsTheLeafsOrTheGroups) {
    for (QTreeWidgetItem *n : nodes()) {
        form.TreeView1->setCurrentItem(n);
        // Level 0 is the root, 1 a group and 2 a leaf. Only leaves use selected image 2 and image
        // 0.
        const int level = n->parent() ? (n->parent()->parent() ? 2 : 1) : 0;
        EXPECT_EQ(n->data(0, TCMainform::SelectedIndexRole).toInt(), level == 2 ? 2 : 3) << n->text(0).toStdString();
        EXPECT_EQ(n->data(0, TCMainform::ImageIndexRole).toInt(), level == 2 ? 0 : 1);
    }
}

TEST_F(MainformTest, TheConnectionButtonOpensTheSettingsForAnybody) {
    // The tool button opens TfrmDBlinkset for anyone, while node 51 refuses users without the
    // manager flag.
    form.ToolButton6->click();
    EXPECT_EQ(opened, QStringList{"TfrmDBlinkset"});
    isloggedin = true;
    doubleClick(node(51));
    EXPECT_EQ(texts(), QStringList{"你是帐套管理员吗?只有他才有这个权限！"});
    form.ToolButton6->click();
    EXPECT_EQ(opened, (QStringList{"TfrmDBlinkset", "TfrmDBlinkset"}));
}

TEST_F(MainformTest, LoginFillsTheInformationPanel) {
    // A fixed clock makes Label6's date text predictable.
    setClockNow(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    form.toolbutton3->click();
    EXPECT_EQ(opened, QStringList{"TfrmLogin"});
    EXPECT_EQ(form.Label6->text(), "2024-03-05");
    EXPECT_EQ(form.Label8->text(), "张三");
    EXPECT_EQ(form.Label9->text(), "一号工地");
}

TEST_F(MainformTest, AFailedLoginLeavesThePanelAlone) {
    // Under another name the window's exec() does not set the login globals, so the login counts
    // as failed.
    registerWindow("TfrmLogin", [](QWidget *owner) { return std::make_unique<StandInWindow>("failed login", owner); });
    form.toolbutton3->click();
    EXPECT_EQ(opened, QStringList{"failed login"});
    EXPECT_EQ(form.Label8->text(), "");
    EXPECT_EQ(form.Label6->text(), "");
}

TEST_F(MainformTest, CreatingAnAccountSetNeedsNoLoginButBackingUpDoes) {
    form.N1->trigger();
    EXPECT_EQ(opened, QStringList{"TfrmCreateDB"});
    // Backing up is refused before login, but its name still reaches the panel.
    form.N5->trigger();
    EXPECT_EQ(form.Label12->text(), "备份帐套");
    EXPECT_EQ(texts(), QStringList{"别急，先登录才能使用系统！"});
    isloggedin = true;
    form.N5->trigger();
    EXPECT_EQ(opened, (QStringList{"TfrmCreateDB", "TfrmDBBackup"}));
}

TEST_F(MainformTest, RestoringAsksBeforeItChecksTheManagerFlag) {
    const QString warning = "强烈提醒:真的要还原，请注意选择正确的还原数据库名!";
    const QString notNow = "不要动不动就要个还原，还原操作失误容易丢失数据！";
    const QString notManager = "你是帐套管理员吗？只有这位侠客才有这权限";
    const struct {
        bool loggedIn;
        bool manager;
        MsgButton answer;
        QStringList shown;
        bool restores;
    } cases[] = {
        {false, true, MbYes, {"别急，登录后才能使用系统！"}, false},
        {true, true, MbNo, {warning, notNow}, false},
        {true, false, MbNo, {warning, notNow}, false},
        {true, false, MbYes, {warning, notManager}, false},
        {true, true, MbYes, {warning}, true},
    };
    // Restoring first asks Yes/No. No gives notNow, Yes without the flag gives notManager, and
    // only a logged-in manager answering Yes opens TfrmDBRestore.
    for (const auto &c : cases) {
        isloggedin = c.loggedIn;
        bmanager = c.manager;
        messages.shown.clear();
        messages.answers = {c.answer};
        opened.clear();
        form.N6->trigger();
        EXPECT_EQ(form.Label12->text(), "还原帐套");
        EXPECT_EQ(texts(), c.shown);
        EXPECT_EQ(opened, c.restores ? QStringList{"TfrmDBRestore"} : QStringList{});
        if (c.loggedIn) {
            // The first message is the warning that offers Yes and No.
            EXPECT_EQ(messages.shown[0].kind, MsgKind::Warning);
            EXPECT_EQ(messages.shown[0].buttons, MbYes | MbNo);
        }
    }
}

TEST_F(MainformTest, TheCompactViewDocksAtTheRightOfTheWorkAreaAndComesBack) {
    const QRect area = form.screen()->availableGeometry();
    form.move(40, 30);
    // QWidget::resize is named explicitly because TCMainform has a member called resize, the bool
    // flag checked below.
    form.QWidget::resize(700, 500);
    const QRect before = form.frameGeometry();
    const QIcon normalIcon = form.toolbutton4->icon();

    form.toolbutton4->click();
    EXPECT_TRUE(form.resize);
    // Example: on a work area at x 0 and 1920 wide, the docked frame starts at x 1662 and is 258
    // wide, at full height.
    EXPECT_EQ(form.frameGeometry(), QRect(area.x() + area.width() - 258, area.y(), 258, area.height()));
    EXPECT_FALSE(form.Panel3->isVisible());
    EXPECT_EQ(form.toolbutton4->icon().cacheKey(), form.ImageList1[5].cacheKey());
    // The saved globals hold the frame to return to.
    EXPECT_EQ((QRect(savedleft, savedtop, savedwidth, savedheight)), before);
    // Every tool button stays in sight, the ones that do not fit on a second
    // row; the status panels keep their widths, cut off at the window's edge.
    QApplication::processEvents();
    const QList<QToolButton *> buttons{form.toolbutton3, form.toolbutton4, form.ToolButton6, form.toolbutton1,
                                       form.toolbutton5};
    QList<QRect> placed;
    for (QToolButton *b : buttons) {
        const QRect r(b->mapTo(&form, QPoint(0, 0)), b->size());
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_TRUE(form.rect().contains(r)) << b->objectName().toStdString();
        for (const QRect &other : placed) EXPECT_FALSE(r.intersects(other)) << b->objectName().toStdString();
        placed << r;
    }
    EXPECT_GT(placed.last().top(), placed.first().top()) << "a second row";
    EXPECT_LT(placed.last().bottom(), form.TreeView1->mapTo(&form, QPoint(0, 0)).y());
    const QList<QLabel *> panels = form.StatusBar1->findChildren<QLabel *>();
    ASSERT_EQ(panels.size(), 5);
    // The panels keep a 150-pixel width and follow one another without a gap.
    EXPECT_EQ(panels[0]->width(), 150);
    EXPECT_EQ(panels[1]->x(), panels[0]->x() + 150);

    form.QWidget::resize(600, 400);
    // In the compact view any resize snaps back to the docked size.
    EXPECT_EQ(form.frameGeometry().size(), QSize(258, area.height())) << "snaps back";

    form.toolbutton4->click();
    EXPECT_FALSE(form.resize);
    EXPECT_EQ(form.frameGeometry(), before);
    EXPECT_TRUE(form.Panel3->isVisible());
    EXPECT_EQ(form.toolbutton4->icon().cacheKey(), normalIcon.cacheKey());
    // The bar goes back to one row and the window's least size with it.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    form.QWidget::resize(600, 400);
    EXPECT_EQ(form.size(), QSize(600, 400)) << "resizes freely again";
}

TEST_F(MainformTest, TheAccountSetMenuOpensUnderItsButton) {
    form.toolbutton1->click();
    ASSERT_TRUE(form.PopupMenu1->isVisible());
    const QPoint corner = form.toolbutton1->mapToGlobal(QPoint(0, form.toolbutton1->height()));
    // The menu opens at the button's bottom-left corner, shifted by (−1, 1).
    EXPECT_EQ(form.PopupMenu1->pos(), corner + QPoint(-1, 1));
    form.PopupMenu1->hide();
}

// Each tool button has a key, told in its tip; the tree holds the keys at the start.
TEST_F(MainformTest, TheToolButtonsAndTheTreeAreReachedByKeys) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // At start the tree has the focus and a current item, so arrow keys work at once.
    EXPECT_EQ(QApplication::focusWidget(), form.TreeView1);
    ASSERT_NE(form.TreeView1->currentItem(), nullptr);
    const struct {
        QToolButton *button;
        QKeySequence key;
        const char *tip;
    } keys[] = {{form.toolbutton3, Qt::CTRL | Qt::Key_L, "登陆 (Ctrl+L)"},
                {form.toolbutton4, Qt::CTRL | Qt::Key_M, "缩放 (Ctrl+M)"},
                {form.ToolButton6, Qt::CTRL | Qt::Key_K, "连接 (Ctrl+K)"},
                {form.toolbutton1, Qt::CTRL | Qt::Key_T, "帐套 (Ctrl+T)"},
                {form.toolbutton5, Qt::CTRL | Qt::Key_Q, "退出 (Ctrl+Q)"}};
    for (const auto &k : keys) EXPECT_EQ(k.button->toolTip(), QString::fromUtf8(k.tip));

    // A button's key clicks it a moment later, as the mouse would.
    const auto press = [&](const QKeySequence &key, const std::function<bool()> &done) {
        // The click follows the key with a delay, so the caller waits up to 2 s for its effect.
        QTest::keySequence(&form, key);
        return QTest::qWaitFor(done, 2000);
    };
    EXPECT_TRUE(press(keys[0].key, [] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"TfrmLogin"});
    EXPECT_EQ(form.Label8->text(), "张三");
    EXPECT_TRUE(press(keys[2].key, [] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{"TfrmLogin", "TfrmDBlinkset"}));
    ASSERT_TRUE(press(keys[3].key, [&] { return form.PopupMenu1->isVisible(); }));
    form.PopupMenu1->hide();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Down the tree to the first leaf and open it with Enter.
    form.TreeView1->setFocus();
    opened.clear();
    // From the starting current item, two Downs reach leaf 11.
    for (int i = 0; i < 2; ++i) QTest::keyClick(form.TreeView1, Qt::Key_Down);
    EXPECT_EQ(form.TreeView1->currentItem(), node(11));
    QTest::keyClick(form.TreeView1, Qt::Key_Return);
    EXPECT_EQ(opened, (QStringList{"Tfrmbasicimbill.newbill", "Tfrmbasicimbill"}));

    // Ctrl+Q closes the main form.
    EXPECT_TRUE(press(keys[4].key, [&] { return !form.isVisible(); }));
}

TEST_F(MainformTest, TheAboutBoxAndExit) {
    form.N34->trigger();
    EXPECT_EQ(opened, QStringList{"Tfrmabout"});
    form.toolbutton5->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(MainformTest, TheStatusBarHasItsFivePanels) {
    ASSERT_EQ(form.findChild<PanelStatusBar *>("StatusBar1"), form.StatusBar1);
    // Panels 1 and 3 start empty; a login fills them with the account name and the database name.
    const QStringList expected{"帐套名称", "", "套帐数据库名", "", "澄岚（网络终结版）    "};
    ASSERT_EQ(form.StatusBar1->panelCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(form.StatusBar1->panelText(i), expected[i]);
}

#include "MainformTest.moc"

TEST(MainformStartTest, CreatesTheTemplatePreviewHiddenAtStart) {
    int shown = 0;
    // The counter rises only if the preview's finished signal fires.
    registerWindow("Tfrmreportview", [&shown](QWidget *owner) {
        auto view = std::make_unique<QDialog>(owner);
        QObject::connect(view.get(), &QDialog::finished, [&shown] { ++shown; });
        return view;
    });
    {
        TCMainform main;
        main.show();
        // The preview is created at construction, owned by the main form, and left hidden; shown
        // staying 0 shows it was never finished.
        ASSERT_TRUE(main.frmreportview);
        EXPECT_EQ(main.frmreportview->parentWidget(), &main);
        EXPECT_FALSE(main.frmreportview->isVisible());
    }
    registerWindow("Tfrmreportview", {});
    TCMainform withoutPreview;
    // With no factory registered, no preview is created and the pointer stays null.
    EXPECT_FALSE(withoutPreview.frmreportview);
    EXPECT_EQ(shown, 0);
}
