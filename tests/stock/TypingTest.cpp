#include "BillFixture.h"
#include "DataGrid.h"
#include "DrivenBill.h"
#include "GridFooter.h"
#include "IssueBill.h"
#include "RealBoxes.h"
#include "ReceiptBill.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "frmconst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QRegularExpression>
#include <QToolButton>

// Typing into bill lines with real key events on the grid's own editors,
// while the field rules show real modal boxes answered from a timer: the
// editor outlives every box, nothing typed is lost, and the bill is saved
// and read back afterwards.
namespace {
class TypingTest : public BillFixture {
protected:
    void SetUp() override {
        BillFixture::SetUp();
        // Stock of material 2: one lot of 10 at 33.34.
        const BillRef receipt = book->receipt({line(2, "10", "3.334")}, 2);
        ASSERT_TRUE(book->post(receipt));
        lot = lotof("iid", book->lineids(receipt).value(0));
        imbillprint = exbillprint = QString();
    }
    // Shows the window active, so that keys and boxes behave as for a clerk.
    static void showactive(QDialog &w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::setActiveWindow(&w);
    }
    // The cell editor that has the focus once queued work has run.
    static QLineEdit *celleditor() {
        QApplication::processEvents();
        return qobject_cast<QLineEdit *>(QApplication::focusWidget());
    }
    static void keys(const QString &text) {
        QLineEdit *edit = celleditor();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, text);
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, k, m);
    }
    // Waits until all answers but the last left were given and the queued keys have run.
    static void settle(RealBoxes &boxes, int left = 0) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return boxes.answers.size() <= left && !QApplication::activeModalWidget(); }, 5000));
        QApplication::processEvents();
    }
    static int column(DataGrid *grid, const char *field) { return grid->gridModel()->columnOf(field); }
    // A new receipt shown active, from source S1, with one line of 钢筋 holding the values.
    void openreceipt(Tfrmbasicimbill &w, const QList<std::pair<const char *, QVariant>> &values) {
        w.newbill();
        showactive(w);
        ReceiptBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.setsource(2, "S1", "02");
        QList<std::pair<const char *, QVariant>> line{{"mname", QStringLiteral("钢筋")}};
        addline(bill, 2, line << values);
        said();
    }
    qlonglong lot = 0;
};
VELLUMARK_ON_ENGINES(TypingTest);
}

// 15 typed where 10 are in the lot or in stock: the warning comes up while
// the editor is open, the quantity goes back to 10 whatever the answer, and
// the line is then changed to 9 and saved.
TEST_P(TypingTest, AQuantityOverTheSnapshotWarnsAndTheBillGoesOn) {
    exbilltype = 1;
    const struct {
        const char *line;
        bool fromlot;
        const char *answer;
    } cases[] = {{"lot", true, "是"}, {"lot", true, "Esc"}, {"stock", false, "是"}, {"stock", false, "Esc"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.line) + " answered " + c.answer);
        ASSERT_TRUE(dm->execsql("delete from ebdetail"));
        ASSERT_TRUE(dm->execsql("delete from ebmaster"));
        Tfrmbasicexbill w;
        w.newbill();
        showactive(w);
        IssueBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.cdsmaster.FieldByName("dptid").setValue(1);
        bill.cdsmaster.FieldByName("pjtid").setValue(2);
        addline(bill, 2, {{"rpid", c.fromlot ? QVariant(lot) : QVariant(0)}, {"tempqty", d("10")},
                          {"tempdprice", d("33.34")}, {"tempamount", d("0")}, {"sprice", d("3.33")}, {"qty", d("10")}});
        said();
        w.DBGridEh1->focusCell(0, {"qty"});
        {
            RealBoxes boxes;
            boxes.answers << c.answer << "确定";
            keys("15");
            key(Qt::Key_Return);
            settle(boxes, 1);
            EXPECT_EQ(boxes.texts, QStringList{"出库量(15)>制单时的库存量(10)！"});
            EXPECT_EQ(bill.CDSdetail.FieldByName("qty").AsDecimal().toString(), "10");
            EXPECT_EQ(bill.CDSdetail.FieldByName("dprice").AsDecimal().toString(), "33.34");
            EXPECT_EQ(w.DBGridEh1->currentIndex().column(), column(w.DBGridEh1, "sprice"));
            // Back to the quantity by the arrow, 9 typed, the bill saved.
            key(Qt::Key_Left);
            QApplication::processEvents();
            EXPECT_EQ(w.DBGridEh1->currentIndex().column(), column(w.DBGridEh1, "qty"));
            keys("9");
            key(Qt::Key_Return);
            QApplication::processEvents();
            w.acSave->trigger();
            settle(boxes);
            EXPECT_EQ(boxes.texts.value(1), "哈哈，保存成功！");
        }
        EXPECT_EQ(row("select qty,sprice,dprice,tempqty from ebdetail").join(" "), "9 3.33 29.97 10");
        EXPECT_EQ(bill.FbtnState, BillState::Saved);
        w.close();
    }
}

// A quantity capped by a real box: while the box is up the grid already shows
// the line as it stays (the snapshot's amount for the whole lot, the store's
// for a return of all it holds). An issue line's amount is not typed into;
// the amount posted is the rule's.
TEST_P(TypingTest, TheCapBoxShowsTheLineAsItStays) {
    const struct {
        bool issue;
        const char *typed, *box, *qty, *dprice;
    } cases[] = {{true, "15", "出库量(15)>制单时的库存量(10)！", "10", "33.34"},
                 {false, "-12", "退回数量(12)>原票据该项余下的数量(10)！", "-10", "-33.34"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        // A lot of its own for each case.
        const BillRef receipt = book->receipt({line(2, "10", "3.334")}, 2);
        ASSERT_TRUE(book->post(receipt));
        const qlonglong received = book->lineids(receipt).value(0), own = lotof("iid", received);
        std::unique_ptr<Tfrmbasicbill> w;
        if (c.issue) w = std::make_unique<Tfrmbasicexbill>();
        else w = std::make_unique<Tfrmbasicimbill>();
        w->newbill();
        showactive(*w);
        BillDocument &bill = w->document();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        if (c.issue) {
            bill.cdsmaster.FieldByName("dptid").setValue(1);
            bill.cdsmaster.FieldByName("pjtid").setValue(2);
            addline(bill, 2, {{"rpid", own}, {"tempqty", d("10")}, {"tempdprice", d("33.34")}, {"tempamount", d("0")},
                              {"sprice", d("3.33")}, {"qty", d("1")}});
        } else {
            static_cast<ReceiptBill &>(bill).setsource(2, "S1", "02");
            bill.cdsmaster.FieldByName("breverse").setValue(true);
            addline(bill, 2, {{"idid", received}, {"rprice", d("3.334")}, {"qty", d("-1")}});
        }
        said();
        DataGrid *grid = w->DBGridEh1;
        const auto shown = [&](const char *field) {
            const QString text = grid->gridModel()->data(grid->gridModel()->index(0, column(grid, field)), Qt::DisplayRole).toString();
            return Decimal::parse(QString(text).remove(QRegularExpression("[^-0-9.]"))).value_or(Decimal()).toString();
        };
        if (c.issue) {
            // 复价 takes no typing: the cell opens no editor.
            const QModelIndex amount = grid->gridModel()->index(0, column(grid, "dprice"));
            EXPECT_FALSE(grid->gridModel()->flags(amount) & Qt::ItemIsEditable);
        }
        grid->focusCell(0, {"qty"});
        {
            RealBoxes boxes;
            boxes.answers << "是" << "确定";
            QStringList during;
            boxes.whileshown = [&] {
                during << shown("qty") << shown("dprice")
                       << grid->footer()->text(column(grid, "dprice")).remove(QRegularExpression("[^-0-9.]"));
            };
            keys(c.typed);
            key(Qt::Key_Return);
            settle(boxes, 1);
            EXPECT_EQ(boxes.texts, QStringList{c.box});
            const QString footer = (*Decimal::parse(c.dprice)).toString(2);
            EXPECT_EQ(during, (QStringList{c.qty, c.dprice, footer}));
            boxes.whileshown = nullptr;
            w->acSave->trigger();
            settle(boxes);
        }
        ASSERT_TRUE(bill.acAuditingExecute());
        const char *table = c.issue ? "ebdetail" : "ibdetail";
        EXPECT_EQ(row(QString("select qty,dprice from ") + table + " where " + (c.issue ? "eid=" : "iid=") + n(bill.BillID))
                      .join(" "),
                  QString(c.qty) + " " + c.dprice);
        EXPECT_EQ(row("select qty,dprice from mrplist where fid=" + n(own)).join(" "), "0 0");
        w->close();
    }
}

// Enter in a price cell holding a text that is no number shows the reason in
// Chinese, naming the column, in a real box; the line takes the price typed
// again and its prices follow the receipt rule.
TEST_P(TypingTest, TextThatIsNoNumberIsRefusedInChineseAndTheLineStays) {
    imbilltype = 2;
    Tfrmbasicimbill w;
    ASSERT_NO_FATAL_FAILURE(openreceipt(w, {}));
    ReceiptBill &bill = w.bill();
    w.DBGridEh1->focusCell(0, {"qty", "rprice"});
    EXPECT_EQ(w.DBGridEh1->currentIndex().column(), column(w.DBGridEh1, "qty"));
    {
        RealBoxes boxes;
        boxes.answers << "确定" << "确定";
        keys("2");
        key(Qt::Key_Return);  // on to 实价, the first price the clerk types
        QApplication::processEvents();
        EXPECT_EQ(w.DBGridEh1->currentIndex().column(), column(w.DBGridEh1, "rprice"));
        keys("-.");
        key(Qt::Key_Return);
        settle(boxes, 1);
        EXPECT_EQ(boxes.texts.value(0), "实价：“-.”不是有效的数字");
        EXPECT_TRUE(bill.CDSdetail.FieldByName("rprice").IsNull());
        key(Qt::Key_Left);
        keys("5");
        key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(bill.CDSdetail.FieldByName("dprice").AsDecimal().toString(), "10");
        w.acSave->trigger();
        settle(boxes);
        EXPECT_EQ(boxes.texts.value(1), "哈哈，保存成功！");
    }
    EXPECT_EQ(row("select qty,rprice,dprice from ibdetail where iid=" + n(bill.BillID)).join(" "), "2 5 10");
}

// A price whose amount the columns cannot hold is refused as it is typed, in
// a real box that names the amount; the line keeps its price and amount and
// is saved as it stays.
TEST_P(TypingTest, APriceWhoseAmountCannotBeStoredIsRefusedAsItIsTyped) {
    imbilltype = 1;
    Tfrmbasicimbill w;
    ASSERT_NO_FATAL_FAILURE(openreceipt(w, {{"qty", d("12345678.9012")}, {"sprice", d("1")}}));
    ReceiptBill &bill = w.bill();
    w.DBGridEh1->focusCell(0, {"sprice"});
    {
        RealBoxes boxes;
        boxes.answers << "确定" << "确定";
        keys("1000000.55");
        key(Qt::Key_Return);
        settle(boxes, 1);
        EXPECT_EQ(boxes.texts, QStringList{"单价：数值超出范围：第1行“钢筋”的复价 12345685691323.4（最多11位整数、4位小数）"});
        EXPECT_EQ(bill.CDSdetail.FieldByName("sprice").AsDecimal().toString(), "1");
        EXPECT_EQ(bill.CDSdetail.FieldByName("dprice").AsDecimal().toString(), "12345678.9");
        w.acSave->trigger();
        settle(boxes);
        EXPECT_EQ(boxes.texts.value(1), "哈哈，保存成功！");
    }
    EXPECT_EQ(row("select qty,sprice,dprice from ibdetail where iid=" + n(bill.BillID)).join(" "), "12345678.9012 1 12345678.9");
}

// The two return boxes are never both ticked, and each shows what the bill
// holds after the rule, whichever is ticked first.
TEST_P(TypingTest, TheReturnBoxesShowWhatTheBillHolds) {
    const struct {
        bool breverseFirst;
        const char *saved;
    } cases[] = {{true, "1 0"}, {false, "1 0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.breverseFirst ? "材料直接退仓库 first" : "为转帐暂办退库用 first");
        ASSERT_TRUE(dm->execsql("delete from ebmaster"));
        Tfrmbasicexbill w;
        w.newbill();
        showactive(w);
        IssueBill &bill = w.bill();
        ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
        bill.cdsmaster.FieldByName("dptid").setValue(1);
        bill.cdsmaster.FieldByName("pjtid").setValue(2);
        said();
        QCheckBox *first = c.breverseFirst ? w.DBCheckBox1 : w.DBCheckBox3;
        QCheckBox *second = c.breverseFirst ? w.DBCheckBox3 : w.DBCheckBox1;
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(second, Qt::LeftButton);
        EXPECT_TRUE(w.DBCheckBox1->isChecked());
        EXPECT_FALSE(w.DBCheckBox3->isChecked());
        EXPECT_FALSE(bill.cdsmaster.FieldByName("breb").AsBoolean());
        w.acSave->trigger();
        EXPECT_EQ(said(), QStringList{"哈哈，保存成功！"});
        EXPECT_EQ(row("select breverse,breb from ebmaster").join(" "), c.saved);
        EXPECT_TRUE(w.DBCheckBox1->isChecked());
        EXPECT_FALSE(w.DBCheckBox3->isChecked());
        w.close();
    }
}

// The issue bill opens with the focus on its first header field; the
// toolbar's tooltips name the keys of their actions.
TEST_P(TypingTest, TheIssueBillOpensOnItsFirstFieldWithItsKeysShown) {
    Tfrmbasicexbill w;
    w.newbill();
    showactive(w);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.DBLookupComboboxEh1);
    EXPECT_EQ(w.sbsave->toolTip(), "保存 (Ctrl+S)");
    EXPECT_EQ(w.sbauditing->toolTip(), "记帐 (F9)");
    EXPECT_EQ(w.sbexit->toolTip(), "退出 (Esc)");
    EXPECT_TRUE(w.SpeedButton1->toolTip().endsWith("(F4)"));
}

// A receipt window that has not seen another workstation's closing: the
// number it drew (F4) came from the pool the closing made again, so Ctrl+S is
// refused in a real box, the slot is not given back (the same slot of the new
// pool is the other workstation's), and the bill keeps its line, takes the
// new period and is numbered again from the new pool and the new month.
TEST_P(TypingTest, AWindowThatMissedAClosingIsToldAndNumbersTheBillAgain) {
    ASSERT_TRUE(dm->execsql("update currentpid set crtdate='2026-01-01 00:00:00'"));
    Driven<Tfrmbasicimbill> w;
    w.answer = picktype("gancai", "钢材");
    w.newbill();
    showactive(w);
    ReceiptBill &bill = w.bill();
    key(Qt::Key_F4);
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "钢材 3-4");
    bill.setsource(2, "S1", "02");
    addline(bill, 2, {{"mname", QStringLiteral("钢筋")}, {"qty", d("2")}, {"rprice", d("5")}});
    said();

    TrmtDM other;
    other.ADOCon.open(database->settings());
    other.OpenindicatinnDB(accdbname);
    const QDateTime end(QDate(2026, 1, 4), QTime(0, 0));
    ASSERT_TRUE(other.billbalance(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), end, end.addDays(1)));
    ASSERT_EQ(other.reservebillcode("imgancai").slot, 1);
    curpid = 1;  // what this workstation last saw
    monthid = 3;
    {
        RealBoxes boxes;
        boxes.answers << "确定";
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        settle(boxes);
        EXPECT_EQ(boxes.texts, QStringList{"本期已在别处扎帐，已重新读取本期；这张新票据的编号作废，请重新选择票据编号后再保存！"});
    }
    EXPECT_EQ(count("ibmaster", "fid=" + n(bill.BillID)), 0);
    EXPECT_EQ(pool("imgancai"), "100");
    EXPECT_EQ(bill.FbtnState, BillState::New);
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "");
    EXPECT_EQ(QString("%1 %2").arg(curpid).arg(monthid), "2 4");
    key(Qt::Key_F4);
    EXPECT_EQ(bill.cdsmaster.FieldByName("billnum").AsString(), "钢材 4-5");
    {
        RealBoxes boxes;
        boxes.answers << "确定";
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        settle(boxes);
        EXPECT_EQ(boxes.texts, QStringList{"哈哈，保存成功！"});
    }
    EXPECT_EQ(row("select pid,bcodeid,billnum from ibmaster where fid=" + n(bill.BillID)).join(" "), "2 2 钢材 4-5");
    EXPECT_EQ(row("select qty from ibdetail where iid=" + n(bill.BillID)).join(" "), "2");
    EXPECT_EQ(pool("imgancai"), "110");
    w.close();
}

// Multi-currency receipt: a currency chosen with the keys whose rate prices
// the second line beyond what the columns hold is refused whole, in a real
// box that names that line; the rate and the line priced before it are as
// they were, and the bill saves its figures in the currency it kept.
TEST_P(TypingTest, ACurrencyChangeThatALineCannotTakeLeavesTheBillAsItWas) {
    imbilltype = 3;
    ASSERT_TRUE(dm->execsql("update currencyset set cryname='RMB',tobalance=1,isbalance=1 where fid=2"));
    ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values (3,'USD',0.125,0,1)"));
    Tfrmbasicimbill w;
    w.newbill();
    showactive(w);
    ReceiptBill &bill = w.bill();
    QComboBox *currency = w.DBLookupComboboxEh2;
    ASSERT_EQ(currency->count(), 2);
    currency->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    key(Qt::Key_Down);  // RMB
    ASSERT_EQ(bill.cdsmaster.FieldByName("cid").AsInteger(), 2);
    ASSERT_EQ(bill.curbalance, 1);
    ASSERT_TRUE(bill.choosebillcode("gancai", "钢材"));
    bill.setsource(2, "S1", "02");
    addline(bill, 2, {{"mname", QStringLiteral("圆钢")}, {"qty", d("1")}, {"rprice", d("10")}});
    addline(bill, 2, {{"mname", QStringLiteral("钢筋")}, {"qty", d("1")}, {"rprice", d("20000000000")}});
    bill.CDSdetail.First();
    said();
    const auto prices = [&] {
        QStringList held;
        ClientDataSet &l = bill.CDSdetail;
        for (int r = 0; r < l.RecordCount(); ++r)
            held << l.textAt(r, l.fieldIndex("rsprice")) + "/" + l.textAt(r, l.fieldIndex("sprice")) + "/"
                        + l.textAt(r, l.fieldIndex("dprice"));
        return held.join(" ");
    };
    const QString rmb = prices();
    EXPECT_EQ(rmb, "10/10/10 20000000000/20000000000/20000000000");
    {
        RealBoxes boxes;
        boxes.answers << "确定";
        currency->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Down);  // USD at 0.125: line 2 would cost 160000000000
        settle(boxes);
        EXPECT_EQ(boxes.texts,
                  QStringList{"数值超出范围：第2行“钢筋”的单价 160000000000（最多11位整数、4位小数）"});
    }
    EXPECT_EQ(bill.cdsmaster.FieldByName("cid").AsInteger(), 2);
    EXPECT_EQ(currency->currentText(), "RMB");
    EXPECT_EQ(bill.curbalance, 1);
    EXPECT_EQ(prices(), rmb);
    EXPECT_EQ(bill.CDSdetail.RecNo(), 1);
    EXPECT_EQ(bill.CDSdetail.state(), ClientDataSet::State::Browse);
    {
        RealBoxes boxes;
        boxes.answers << "确定";
        w.acSave->trigger();
        settle(boxes);
        EXPECT_EQ(boxes.texts, QStringList{"哈哈，保存成功！"});
    }
    EXPECT_EQ(row("select cid from ibmaster where fid=" + n(bill.BillID)).join(" "), "2");
    EXPECT_EQ(rows("select rsprice,sprice,dprice from ibdetail where iid=" + n(bill.BillID) + " order by fid"),
              (Rows{{"10", "10", "10"}, {"20000000000", "20000000000", "20000000000"}}));
}
