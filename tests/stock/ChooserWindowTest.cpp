/*
 * Drives the choosers the way a clerk would, through the real bill windows. A Driven bill is
 * numbered and shown, and when it opens a chooser modally, the answer set by drive shows that
 * chooser active and runs the test's work on its widgets, keys and actions. Dialogs the chooser
 * opens in turn are answered by the modal driver and input boxes by the input-box answerer;
 * TearDown clears both. Once the chooser closes, tests check the bill's lines, where the keys are,
 * the messages said, and the stock and lot rows after save and posting.
 */
#include "BillFixture.h"
#include "DataGrid.h"
#include "DrivenBill.h"
#include "InputBox.h"
#include "MaterialChooser.h"
#include "ReceiptBill.h"
#include "IssueBill.h"
#include "ShowModal.h"
#include "StockChooser.h"
#include "StockWindows.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "billtreeshow.h"
#include "exdetail.h"
#include "exdetail_R.h"
#include "exdetail_m.h"
#include "exdetail_mc.h"
#include "frmconst.h"
#include "imdetail.h"
#include "imdetail_R.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// Texts readable in failures.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
// Lets gtest print string lists, joined with "|", instead of raw bytes.
inline void PrintTo(const QStringList &texts, std::ostream *os) { *os << '[' << texts.join("|").toStdString() << ']'; }
// Row lists are printed as their bracketed rows back to back.
inline void PrintTo(const QList<QStringList> &rows, std::ostream *os) {
    for (const QStringList &r : rows) PrintTo(r, os);
}

namespace {
// The choosers opened from bill windows over the posting account set, driven
// through their widgets and keys; their edit dialogs and picks are answered
// by the modal driver.
class ChooserWindowTest : public BillFixture {
protected:
    void SetUp() override {
        BillFixture::SetUp();
        // Category 1 becomes a parent. Selecting it then keeps insert off, and the return choosers
        // list its whole subtree.
        ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=1"));
        registerStockWindows();
    }
    void TearDown() override {
        // Both hooks are cleared before the fixture goes, because the callbacks capture test
        // locals by reference.
        setModalDriver({});
        setInputBoxAnswerer({});
        BillFixture::TearDown();
    }

    // The bill window takes the keys again after a chooser closed.
    static void backto(QDialog &w) {
        w.activateWindow();
        // Waiting until the bill is active makes sure that later keys sent to the focus widget
        // reach the bill and not the closed chooser.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::setActiveWindow(&w);
    }
    // Shows a dialog as the modal loop would, active, so that keys reach it.
    static void showactive(QDialog &d) {
        // Starting from Rejected means a chooser closed by Escape or close() without accepting
        // reports Rejected to the bill.
        d.setResult(QDialog::Rejected);
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QApplication::setActiveWindow(&d);
    }
    // The chooser the bill opens is worked by work; its result is the bill's answer.
    template <class Chooser, class Bill>
    static void drive(Driven<Bill> &bill, std::function<void(Chooser &)> work) {
        // Any dialog that is not a Chooser is declined at once. For the chooser, whatever result
        // the work leaves becomes the bill's answer.
        bill.answer = [work](QDialog &d) {
            auto *chooser = dynamic_cast<Chooser *>(&d);
            if (!chooser) return int(QDialog::Rejected);
            showactive(d);
            work(*chooser);
            return d.result();
        };
    }
    // Enter on a row of a chooser grid.
    static void enter(DataGrid *grid, int row) {
        // Focus comes first so that the Return goes to the grid on the chosen row.
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // Keys as a clerk types them: the event loop runs between them, as the
    // cell editors write and move from it.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Keys go to whatever has focus, so each step must leave focus where the next expects it.
        // processEvents lets cell editors commit and move on.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
    static void type(const QString &text) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QApplication::processEvents();
    }
    // Text committed by the input method, as Chinese is typed.
    static void typein(QWidget *edit, const QString &text) {
        // A commit string is inserted as finished input-method text, the way Chinese typing
        // reaches a field.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(edit, &typed);
    }
    // The toolbar actions a chooser offers now.
    static QString actions(TfrmBasicdetail &c) {
        // Lists the enabled actions' texts in this fixed order, space separated, e.g. "刷新 寻找 退出".
        QStringList on;
        for (QAction *a : {c.acInsert, c.acEdit, c.acCancel, c.acDelete, c.acSave, c.acRefrsh, c.acQuery, c.acExit})
            if (a->isEnabled()) on << a->text();
        return on.join(" ");
    }
    static QString value(ClientDataSet &ds, const char *field) {
        const Field f = ds.FieldByName(field);
        return f.DataType() == FieldType::Decimal && !f.IsNull() ? f.AsDecimal().toString() : f.AsString();
    }
    // Gives the stock row as "qty cost", e.g. "7 70".
    QString stock(qlonglong mid) { return row("select qty,cost from msrglist where mid=" + n(mid)).join(" "); }
    // A new bill in the window with a number of 钢材.
    template <class Bill> void numbered(Driven<Bill> &w) {
        // SpeedButton1 opens the type picker, which picktype answers with gancai. said() then
        // takes the messages so far, so later checks see only their own.
        w.newbill();
        w.show();
        w.answer = picktype("gancai", "钢材");
        w.SpeedButton1->click();
        said();
    }
};
VELLUMARK_ON_ENGINES(ChooserWindowTest);
}

TEST_P(ChooserWindowTest, TheReceiptChooserKeepsMaterialsAndPicksThemAsLines) {
    imbilltype = 1;
    // With the counter at 100, the material added below gets fid 101.
    ASSERT_TRUE(dm->execsql("update IDlist set id=100 where IDname='mid'"));
    Driven<Tfrmbasicimbill> w;
    numbered(w);
    drive<Tfrmimdetail>(w, [&](Tfrmimdetail &c) {
        EXPECT_EQ(c.windowTitle(), "选择材料入库列表");
        // The chooser appends straight into the bill's own line dataset.
        EXPECT_EQ(c.dsdetail, &w.document().CDSdetail);
        EXPECT_EQ(c.TreeView1->currentItem(), nullptr);
        EXPECT_EQ(actions(c), "刷新 寻找 退出");
        ASSERT_TRUE(c.selectcategory(1));  // a parent category
        EXPECT_EQ(actions(c), "刷新 寻找 退出");
        ASSERT_TRUE(c.selectcategory(2));
        EXPECT_EQ(actions(c), "新增 修改 删除 寻找 退出");
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 1);

        // A name alone is refused; with a unit it is kept and the next row offered; 返回 drops that one.
        setModalDriver([&](QDialog &d) {
            auto *m = qobject_cast<Tfrmimdetail_m *>(&d);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->windowTitle(), "编辑入库材料细表");
            typein(m->DBEdit1, "钢管");
            m->Button1->click();
            EXPECT_EQ(said(), QStringList{"材料名称和计量单位都不能为空！"});
            typein(m->DBEdit3, "根");
            m->Button1->click();
            EXPECT_EQ(m->DBEdit1->text(), "");
            EXPECT_TRUE(m->isVisible());
            m->Button3->click();
        });
        c.acInsert->trigger();
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 2);
        // An unsaved material enables edit, cancel, delete and save.
        EXPECT_EQ(actions(c), "修改 放弃 删除 保存 寻找 退出");
        // Enter on the unsaved material is refused, and no line reaches the bill.
        enter(c.DBGridEh1, 1);
        EXPECT_EQ(said(), QStringList{"养成好习惯，在新添加的材料清单后一定记住要保存！"});
        EXPECT_TRUE(w.document().CDSdetail.IsEmpty());
        c.acSave->trigger();
        EXPECT_EQ(said(), QStringList{"保存成功啊！"});
        EXPECT_EQ(row("select bid,code,mname,munit from mtrlist where fid=101"), (QStringList{"2", "02", "钢管", "根"}));

        // The answer "管" filters the grid to the one new material, and focus moves to the grid.
        setInputBoxAnswerer([](const QString &caption, const QString &prompt, const QString &) {
            EXPECT_EQ(caption, "输入查找材料名称");
            EXPECT_EQ(prompt, "输入材料名称");
            return QStringLiteral("管");
        });
        c.acQuery->trigger();
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 1);
        EXPECT_EQ(c.focusWidget(), c.DBGridEh1);
        // Enter picks once and Button2 picks again, making two lines. Button1 cancels only the
        // second.
        enter(c.DBGridEh1, 0);
        c.Button2->click();  // 选择 picks again and stays open
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(w.document().CDSdetail.RecordCount(), 2);
        c.Button1->click();  // 取消 takes the line being added
        EXPECT_EQ(w.document().CDSdetail.RecordCount(), 1);
        c.acExit->trigger();
    });
    // The chooser runs inside this click; the lambda above executes before it returns.
    w.btlistadd->click();
    EXPECT_EQ(w.opened.last(), "Tfrmimdetail");
    ClientDataSet &lines = w.document().CDSdetail;
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_EQ(value(lines, "mid"), "101");
    EXPECT_EQ(value(lines, "mname"), "钢管");
    EXPECT_EQ(value(lines, "munit"), "根");
}

TEST_P(ChooserWindowTest, AChangedMaterialIsRefusedAndAUsedOneIsNotDeleted) {
    ASSERT_TRUE(book->post(book->receipt({line(2, "1", "1")}, 2)));
    Driven<Tfrmbasicimbill> w;
    numbered(w);
    // Material 2 already has a posted receipt. The edit dialog's unit is cleared and left by
    // Button3: no message, no change, unit still "个". The delete is then refused.
    drive<Tfrmimdetail>(w, [&](Tfrmimdetail &c) {
        ASSERT_TRUE(c.selectcategory(2));
        setModalDriver([&](QDialog &d) {
            auto *m = qobject_cast<Tfrmimdetail_m *>(&d);
            ASSERT_NE(m, nullptr);
            EXPECT_TRUE(m->isEdit);
            EXPECT_EQ(m->DBEdit1->text(), "材料2");
            m->DBEdit3->selectAll();
            QTest::keyClick(m->DBEdit3, Qt::Key_Backspace);
            m->Button3->click();
            EXPECT_EQ(said(), QStringList());  // 返回 leaves; the material keeps its unit
            EXPECT_FALSE(m->isVisible());
        });
        c.acEdit->trigger();
        EXPECT_EQ(c.materials().cdsbaseinfo.RecordCount(), 1);
        EXPECT_EQ(c.materials().cdsbaseinfo.ChangeCount(), 0);
        EXPECT_EQ(value(c.materials().cdsbaseinfo, "munit"), "个");

        c.acDelete->trigger();
        EXPECT_EQ(said(), QStringList{"该材料已有票据、库存或价格记录，不能删除！"});
        EXPECT_EQ(c.DBGridEh1->model()->rowCount(), 1);
        c.close();
    });
    w.btlistadd->click();
    EXPECT_EQ(count("mtrlist", "fid=2 and munit='个'"), 1);
}

// Deleted here while nothing used it, the material had a receipt posted
// elsewhere before 保存: the save is refused with the reason, the delete stays
// pending and the material with its stock stays stored.
TEST_P(ChooserWindowTest, AMaterialDeletedHereIsKeptWhenAReceiptOfItIsPostedBeforeTheSave) {
    Driven<Tfrmbasicimbill> w;
    numbered(w);
    drive<Tfrmimdetail>(w, [&](Tfrmimdetail &c) {
        ASSERT_TRUE(c.selectcategory(2));
        // MbYes confirms the delete, which stays pending in the chooser until saved.
        messages->answers = {MbYes};
        c.acDelete->trigger();
        ASSERT_EQ(c.materials().cdsbaseinfo.ChangeCount(), 1);
        said();
        ASSERT_TRUE(book->post(book->receipt({line(2, "7", "10")}, 2)));
        c.acSave->trigger();
        EXPECT_EQ(said(), QStringList{"该材料已有票据、库存或价格记录，不能删除！"});
        EXPECT_EQ(c.materials().cdsbaseinfo.ChangeCount(), 1);
        c.close();
    });
    w.btlistadd->click();
    EXPECT_EQ(count("mtrlist", "fid=2"), 1);
    // The receipt posted meanwhile, 7 at 10, is still in stock: "7 70".
    EXPECT_EQ(stock(2), "7 70");
}

// Receipt bills of every style and issue bills of both styles get their lines
// from the chooser, by keys only, and are saved and posted.
TEST_P(ChooserWindowTest, EveryReceiptStyleTakesItsLinesFromTheChooser) {
    for (int style = 1; style <= 3; ++style) {
        SCOPED_TRACE("receipt style " + std::to_string(style));
        imbilltype = style;
        const QString before = stock(2);
        Driven<Tfrmbasicimbill> w;
        numbered(w);
        w.bill().setsource(2, "S1", "02");
        // Style 3 refuses lines until a currency is set, so cid is filled before the chooser
        // opens.
        if (style == 3) {
            w.btlistadd->click();
            EXPECT_EQ(said(), QStringList{"别猴急，先选择采购币种!"});
            w.bill().cdsmaster.FieldByName("cid").setValue(2);
        }
        drive<Tfrmimdetail>(w, [&](Tfrmimdetail &c) {
            EXPECT_EQ(QApplication::focusWidget(), c.TreeView1);
            // Down twice from the tree: first the root, then category 2. Return moves focus to the
            // grid, Return there picks, and Escape closes.
            key(Qt::Key_Down);  // the root
            key(Qt::Key_Down);  // 类2
            ASSERT_EQ(c.materials().Fbfid, 2);
            key(Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), c.DBGridEh1);
            key(Qt::Key_Return);
            key(Qt::Key_Escape);
            EXPECT_FALSE(c.isVisible());
        });
        backto(w);
        // The Insert key on the bill grid opens the chooser, and the answer set above handles it.
        QTest::keyClick(w.DBGridEh1, Qt::Key_Insert);
        backto(w);
        ClientDataSet &lines = w.document().CDSdetail;
        ASSERT_EQ(lines.RecordCount(), 1);
        EXPECT_EQ(value(lines, "mname"), "材料2");
        // The quantity of the new line has the keys, then the price.
        type("2");
        key(Qt::Key_Return);
        type("5");
        key(Qt::Key_Return);
        EXPECT_EQ(value(lines, "qty"), "2");
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
        // Ctrl+S saves and F9 posts; the posted line is then found by the bill's id.
        QTest::keyClick(&w, Qt::Key_F9);  // the reload after saving closed the editor
        EXPECT_EQ(said(), QStringList{"数据记帐成功！"});
        EXPECT_NE(stock(2), before);
        EXPECT_EQ(row("select d.qty from ibdetail d,ibmaster m where d.iid=m.fid and m.brecorded=1 and m.fid="
                      + n(w.document().BillID)),
                  QStringList{"2"});
    }
}

TEST_P(ChooserWindowTest, EveryIssueStyleTakesStockAndLotsFromTheChooser) {
    // Material 2 comes in at 10 x 2 = 20 and material 3 at 4 x 2.5 = 10.
    ASSERT_TRUE(book->post(book->receipt({line(2, "10", "2"), line(3, "4", "2.5")}, 2)));
    // The lot taken, the quantity typed, its amount and the stock left.
    const char *const expected[][4] = {{"2 10 20", "6", "12", "4 8"}, {"2 4 8", "3", "6", "1 2"}};
    for (int style = 1; style <= 2; ++style) {
        SCOPED_TRACE("issue style " + std::to_string(style));
        const auto &e = expected[style - 1];
        exbilltype = style;
        Driven<Tfrmbasicexbill> w;
        numbered(w);
        w.bill().cdsmaster.FieldByName("dptid").setValue(1);
        w.bill().cdsmaster.FieldByName("pjtid").setValue(2);
        drive<Tfrmexdetail>(w, [&](Tfrmexdetail &c) {
            EXPECT_EQ(c.windowTitle(), "选择出库材料项");
            // Category 3 makes a line at once, with no lot panel and insert off.
            ASSERT_TRUE(c.selectcategory(3));  // moving average: a line at once
            ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 1);
            EXPECT_EQ(c.DBGridEh1->columns()[5].title, "均价");
            enter(c.DBGridEh1, 0);
            EXPECT_FALSE(c.Panel6->isVisible());
            EXPECT_FALSE(c.acInsert->isEnabled());

            // Category 2 opens the lot panel, the lot grid takes focus, and query is off.
            ASSERT_TRUE(c.selectcategory(2));  // lots
            enter(c.DBGridEh1, 0);
            EXPECT_TRUE(c.Panel6->isVisible());
            EXPECT_FALSE(c.DBGridEh1->isVisible());
            EXPECT_TRUE(c.Button3->isEnabled());
            EXPECT_FALSE(c.acQuery->isEnabled());
            EXPECT_EQ(c.DBEdit1->text(), "材料2");
            EXPECT_EQ(c.DBGridEh2->columns()[3].title, style == 1 ? "单价" : "采购价");
            EXPECT_EQ(QApplication::focusWidget(), c.DBGridEh2);
            // Return takes the lot, Backspace goes back up, and Escape closes the chooser.
            key(Qt::Key_Return);  // the lot
            key(Qt::Key_Backspace);  // 上层
            EXPECT_TRUE(c.DBGridEh1->isVisible());
            EXPECT_FALSE(c.Button3->isEnabled());
            key(Qt::Key_Escape);
        });
        w.btlistadd->click();
        backto(w);
        ClientDataSet &lines = w.document().CDSdetail;
        ASSERT_EQ(lines.RecordCount(), 2);
        lines.First();
        // Material 3's line is first, with all 4 for 10.
        EXPECT_EQ(value(lines, "mid") + " " + value(lines, "qty") + " " + value(lines, "dprice"), "3 4 10");
        lines.Last();
        EXPECT_EQ(value(lines, "mid") + " " + value(lines, "qty") + " " + value(lines, "dprice"), e[0]);
        EXPECT_NE(lines.FieldByName("rpid").AsInteger(), 0);
        // Less than the lot: the amount follows the quantity typed.
        EXPECT_EQ(w.DBGridEh1->currentIndex().row(), 1);
        EXPECT_EQ(w.DBGridEh1->currentIndex().column(), 3);
        type(e[1]);
        key(Qt::Key_Return);
        EXPECT_EQ(value(lines, "dprice"), e[2]);
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
        w.acAuditing->trigger();
        EXPECT_EQ(said(), QStringList{"数据记帐成功！"});
        EXPECT_EQ(stock(3), "0 0");
        EXPECT_EQ(stock(2), e[3]);
        // Each pass issues all of material 3, so it is received again for the next pass.
        ASSERT_TRUE(book->post(book->receipt({line(3, "4", "2.5")}, 2)));
    }
}

TEST_P(ChooserWindowTest, LotsAreKeptUpInTheLotDialogs) {
    ASSERT_TRUE(book->post(book->receipt({line(2, "2", "5")}, 2)));
    for (int style = 1; style <= 2; ++style) {
        SCOPED_TRACE("issue style " + std::to_string(style));
        exbilltype = style;
        Driven<Tfrmbasicexbill> w;
        numbered(w);
        drive<Tfrmexdetail>(w, [&](Tfrmexdetail &c) {
            ASSERT_TRUE(c.selectcategory(2));
            enter(c.DBGridEh1, 0);
            // Style 1 sees the receipt's lot; style 2 also sees the lot style 1 added.
            ASSERT_EQ(c.DBGridEh2->model()->rowCount(), style);
            int picks = 0;
            setModalDriver([&](QDialog &d) {
                if (auto *pick = qobject_cast<Tfrmbilltreeshow *>(&d)) {
                    // Cancelled first, then the source S1 taken.
                    if (++picks == 2) {
                        selectnodeid = 2;
                        selectnodecode = "02";
                        selectnodename = "S1";
                        pick->accept();
                    }
                    return;
                }
                auto *m = qobject_cast<Tfrmexdetail_m *>(&d);
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(qobject_cast<Tfrmexdetail_mc *>(&d) != nullptr, style == 2);
                EXPECT_EQ(m->windowTitle(), "编辑出库材料项");
                // A new lot's date comes from the stock lot.
                EXPECT_EQ(m->DBDateTimeEditEh1->date(), QDate(2026, 1, 5));
                QTest::keyClicks(m->findChild<QLineEdit *>("qtyedit"), "3");
                QTest::keyClicks(m->findChild<QLineEdit *>("spriceedit"), "2.5");
                // Style 1 computes the amount 3 x 2.5 = 7.5 itself. Style 2 takes the typed 7.5.
                QTest::keyClicks(m->bnumedit, "A1");  // in the ordinary style, the amount follows
                if (style == 2) QTest::keyClicks(m->findChild<QLineEdit *>("dpriceedit"), "7.5");
                EXPECT_EQ(value(c.stock().cdsbaseinfo, "dprice"), "7.5");
                m->SpeedButton2->click();
                EXPECT_EQ(m->comefromedit->text(), "");
                m->SpeedButton2->click();
                EXPECT_EQ(m->comefromedit->text(), "S1");
                // Button1 keeps the lot and offers the next. Button3 leaves, dropping that
                // untouched lot, with result mrNo.
                m->Button1->click();  // kept, the next lot offered
                EXPECT_TRUE(m->isVisible());
                m->Button3->click();  // the untouched next lot goes
                EXPECT_EQ(d.result(), mrNo);
            });
            said();  // the lots of the second style no longer add up to the stock
            c.acInsert->trigger();
            c.acSave->trigger();
            EXPECT_EQ(said(), QStringList{"保存成功啊！"});
            EXPECT_EQ(c.DBGridEh2->model()->rowCount(), style + 1);
            c.close();
        });
        w.btlistadd->click();
        // The lot with the highest fid is the one just added.
        EXPECT_EQ(row("select qty,dprice,comefrom,cfcode,bnum from mrplist where bnum='A1' and fid=(select max(fid) from mrplist)"),
                  (QStringList{"3", "7.5", "S1", "02", "A1"}));
    }
}

TEST_P(ChooserWindowTest, AReceiptReturnFromItsSourceBringsTheStockBack) {
    imbilltype = 2;
    // Source 3 exists so that one receipt can come from elsewhere.
    book->source(3, "S2", "03");
    ASSERT_TRUE(book->post(book->receipt({line(2, "5", "2")}, 2)));
    const BillRef taken = book->receipt({line(2, "3", "4")}, 2);
    ASSERT_TRUE(book->post(taken));
    ASSERT_TRUE(book->post(book->receipt({line(2, "7", "1")}, 3)));
    ASSERT_TRUE(dm->execsql("update ibdetail set rprice=4, amount=12 where iid=" + n(taken.fid)));
    // Stock is 5x2 + 3x4 + 7x1 = 10 + 12 + 7 = 29 for 15.
    ASSERT_EQ(stock(2), "15 29");
    // The return chooser must list lines by the bill's own source S1, not by this global.
    selectnodeid = 3;  // the source picked last elsewhere does not count

    Driven<Tfrmbasicimbill> w;
    numbered(w);
    w.bill().setsource(2, "S1", "02");
    w.bill().cdsmaster.FieldByName("breverse").setValue(true);
    drive<Tfrmimdetail_R>(w, [&](Tfrmimdetail_R &c) {
        EXPECT_EQ(c.windowTitle(), "选择退货材料项");
        EXPECT_EQ(c.width(), 850);
        EXPECT_EQ(actions(c), "刷新 寻找 退出");
        EXPECT_EQ(c.DBGridEh1->columns()[6].title, "实际采购价格|原价");
        ASSERT_TRUE(c.selectcategory(1));  // the whole tree
        // Only the two receipts from S1 are listed, and row 1 is the taken one.
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 2);
        EXPECT_FALSE(c.acInsert->isEnabled());
        c.DBGridEh1->setCurrentIndex(c.DBGridEh1->model()->index(1, 0));
        c.Button2->click();  // 选择: one line, and closed
        EXPECT_FALSE(c.isVisible());
        EXPECT_EQ(c.result(), mrNo);
    });
    w.btlistadd->click();
    ClientDataSet &lines = w.document().CDSdetail;
    ASSERT_EQ(lines.RecordCount(), 1);
    // idid points the return line at the receipt line it reverses.
    EXPECT_EQ(lines.FieldByName("idid").AsInteger(), book->lineids(taken)[0]);
    EXPECT_EQ(value(lines, "qty") + " " + value(lines, "amount") + " " + value(lines, "dprice") + " " + value(lines, "remark"),
              "-3 -12 -12 反冲帐或退货");
    w.acSave->trigger();
    w.acAuditing->trigger();
    EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
    EXPECT_EQ(stock(2), "12 17");  // 5 + 3 + 7 received, 3 taken back
}

// 2 of a line of 10 t at 4230 with 300 of freight, typed into the return
// line with the keys: the return takes 60 of the freight, and the lot keeps
// 8 t at 4230, which an issue of the 8 then takes out whole.
TEST_P(ChooserWindowTest, APartReturnTypedInTakesItsShareOfTheFreight) {
    imbilltype = 2;
    const BillRef receipt = book->receipt({line(2, "10", "4230")}, 2);
    // The lot has 10 at 4230 and an amount of 42300, with 300 of freight on the line.
    ASSERT_TRUE(dm->execsql("update ibdetail set rprice=4200,expense=300,amount=42300 where iid=" + n(receipt.fid)));
    ASSERT_TRUE(book->post(receipt));
    const qlonglong lot = lotof("iid", book->lineids(receipt)[0]);

    Driven<Tfrmbasicimbill> w;
    numbered(w);
    backto(w);
    w.bill().setsource(2, "S1", "02");
    // Clicking the check box marks the bill as a return.
    w.DBCheckBox1->click();
    ASSERT_TRUE(w.bill().cdsmaster.FieldByName("breverse").AsBoolean());
    drive<Tfrmimdetail_R>(w, [&](Tfrmimdetail_R &c) {
        ASSERT_TRUE(c.selectcategory(1));
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 1);
        c.Button2->click();
    });
    w.btlistadd->click();
    backto(w);
    ClientDataSet &lines = w.document().CDSdetail;
    ASSERT_EQ(lines.RecordCount(), 1);
    const auto figures = [&] {
        return value(lines, "qty") + " " + value(lines, "expense") + " " + value(lines, "amount") + " "
            + value(lines, "sprice") + " " + value(lines, "dprice");
    };
    // The whole line comes back negated: -10, -300 freight, -42300.
    EXPECT_EQ(figures(), "-10 -300 -42300 4230 -42300");
    // On the quantity cell, the first key opens its editor with the key typed.
    w.DBGridEh1->focusCell(0, {"qty"});
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.DBGridEh1);
    type("-");
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    type("2");
    EXPECT_EQ(editor->text(), "-2");
    key(Qt::Key_Return);
    // -2 of 10 takes 300 x 2 / 10 = 60 of the freight and 2 x 4230 = 8460.
    EXPECT_EQ(figures(), "-2 -60 -8460 4230 -8460");
    w.acSave->trigger();
    w.acAuditing->trigger();
    EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
    // The lot keeps 8 x 4230 = 33840.
    EXPECT_EQ(row("select qty,dprice,sprice from mrplist where fid=" + n(lot)), (QStringList{"8", "33840", "4230"}));
    ASSERT_TRUE(book->post(book->issue({line(2, "8", "4230", lot)}, 1, 2)));
    EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(lot)), (QStringList{"0", "0"}));
    EXPECT_EQ(stock(2), "0 0");
}

TEST_P(ChooserWindowTest, AnIssueReturnOffersPostedIssuesOfTheDepartmentOnly) {
    ASSERT_TRUE(book->post(book->receipt({line(2, "10", "2")}, 2)));
    // The receipt made a single lot, which every issue below draws from.
    const qlonglong lot = id("select fid from mrplist");
    BillLine issued = line(2, "4", "2", lot);
    const BillRef posted = book->issue({issued}, 1, 2);
    ASSERT_TRUE(book->post(posted));
    book->issue({line(2, "1", "2", lot)}, 1, 2);  // never posted
    ASSERT_TRUE(book->post(book->issue({line(2, "2", "2", lot)}, 2, 2)));  // another department

    exbilltype = 1;
    Driven<Tfrmbasicexbill> w;
    numbered(w);
    w.bill().cdsmaster.FieldByName("dptid").setValue(1);
    w.bill().cdsmaster.FieldByName("pjtid").setValue(2);
    w.bill().cdsmaster.FieldByName("breverse").setValue(true);
    drive<Tfrmexdetail_R>(w, [&](Tfrmexdetail_R &c) {
        EXPECT_EQ(c.width(), 850);
        EXPECT_EQ(actions(c), "刷新 寻找 退出");
        ASSERT_TRUE(c.selectcategory(2));
        // Only the posted issue of department 1 is offered. The unposted one and department 2's
        // are left out.
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 1);
        c.Button2->click();  // 确定: the line, and closed
        EXPECT_EQ(c.result(), QDialog::Accepted);
    });
    w.btlistadd->click();
    ClientDataSet &lines = w.document().CDSdetail;
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_EQ(lines.FieldByName("rpid").AsInteger(), lot);
    EXPECT_EQ(value(lines, "qty") + " " + value(lines, "dprice") + " " + value(lines, "remark"), "-4 -8 直接退仓库");
    w.acSave->trigger();
    w.acAuditing->trigger();
    EXPECT_EQ(said(), (QStringList{"哈哈，保存成功！", "数据记帐成功！"}));
    // 10 - 4 - 2 = 4 left, and the returned 4 give 8. The cost goes 20 - 8 - 4 + 8 = 16.
    EXPECT_EQ(stock(2), "8 16");
}

// The keyboard alone: Tab goes round the chooser's tree, grid and buttons,
// Enter on a material makes a line, and after the chooser the bill waits on
// that line's quantity.
TEST_P(ChooserWindowTest, TabReachesTheTreeAndAfterTheChooserTheQuantityWaits) {
    imbilltype = 2;
    Driven<Tfrmbasicimbill> w;
    numbered(w);
    drive<Tfrmimdetail>(w, [&](Tfrmimdetail &c) {
        EXPECT_EQ(c.sbrefrsh->toolTip(), "刷新 (F5)");
        ASSERT_TRUE(c.selectcategory(2));
        ASSERT_EQ(c.DBGridEh1->model()->rowCount(), 1);
        c.DBGridEh1->setFocus(Qt::OtherFocusReason);
        bool reached = false;
        // Tab goes round at most four times before the tree must have focus. Then Tab leads to the
        // grid and Backtab back to the tree.
        for (int i = 0; i < 4 && !reached; ++i) {
            key(Qt::Key_Tab);
            reached = QApplication::focusWidget() == c.TreeView1;
        }
        EXPECT_TRUE(reached) << "Tab never reached the category tree";
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), c.DBGridEh1);
        key(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), c.TreeView1);
        // Tab returns to the grid, Return on row 0 picks, and Escape closes.
        key(Qt::Key_Tab);
        c.DBGridEh1->setCurrentIndex(c.DBGridEh1->model()->index(0, 0));
        key(Qt::Key_Return);
        EXPECT_EQ(w.document().CDSdetail.RecordCount(), 1);
        key(Qt::Key_Escape);
    });
    w.btlistadd->click();
    backto(w);
    QApplication::processEvents();
    DataGrid *grid = w.DBGridEh1;
    // After the chooser the bill's current column is the quantity, with its editor focused. Return
    // there moves on to rprice.
    EXPECT_EQ(grid->currentIndex().column(), grid->gridModel()->columnOf("qty"));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "3");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(value(w.document().CDSdetail, "qty"), "3");
    EXPECT_EQ(grid->currentIndex().column(), grid->gridModel()->columnOf("rprice"));
}
