#include "BillFixture.h"
#include "DataGrid.h"
#include "DrivenBill.h"
#include "IssueBill.h"
#include "ReceiptBill.h"
#include "ShowModal.h"
#include "StockInvariants.h"
#include "StockWindows.h"
#include "basicexbill.h"
#include "basicimbill.h"
#include "exdetail.h"
#include "frmconst.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <random>

// Seeded random walks of keys and clicks over the receipt and the issue bill
// windows and the choosers they open: whatever a clerk does, in whatever
// order, the stock, the lots, the averages and the ledger agree afterwards.
namespace {
class BillWalkTest : public BillFixture {
protected:
    void SetUp() override {
        BillFixture::SetUp();
        registerStockWindows();
        // What a chooser opens beyond its own widgets is closed at once.
        setModalDriver([](QDialog &d) { d.setResult(QDialog::Rejected); });
        imbillprint = exbillprint = QString();
        // A moving-average category filed under the lots' category 2, so that
        // the issue chooser lists its material under a parent of another mode.
        ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid in (1,2)"));
        ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate,"
                                "visibled) values (7,2,'027',2,0,'类7',1,0,0,1)"));
        book->material(7, 7, "材料7");
        ASSERT_TRUE(dm->execsql("update mtrlist set code='027' where fid=7"));
        // Receipts with freight, whose returns in parts take their shares of it.
        for (const qlonglong mid : {2, 3, 4, 5, 6, 7}) {
            const BillRef receipt = book->receipt({line(mid, "20", "2.5"), line(mid, "7", "3.333")}, 2);
            const QVector<qlonglong> ids = book->lineids(receipt);
            ASSERT_TRUE(dm->execsql("update ibdetail set rprice=2.4,expense=2,amount=50 where fid=" + n(ids[0])));
            ASSERT_TRUE(dm->execsql("update ibdetail set rprice=3.2,expense=0.93,amount=23.33 where fid=" + n(ids[1])));
            ASSERT_TRUE(book->post(receipt));
        }
        // The currencies of the multi-currency receipts: the balance currency,
        // one that doubles prices eightfold and one whose rate prices a large
        // line beyond what the columns hold.
        ASSERT_TRUE(dm->execsql("update currencyset set tobalance=1,isbalance=1 where fid=2"));
        ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values "
                                "(3,'USD',0.125,0,1)"));
        ASSERT_TRUE(dm->execsql("insert into currencyset (fid,cryname,tobalance,isbalance,visibled) values "
                                "(4,'JPY',0.0001,0,1)"));
    }
    void TearDown() override {
        setModalDriver({});
        BillFixture::TearDown();
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T> const T &any(std::initializer_list<T> items) { return items.begin()[below(int(items.size()))]; }

    // The window takes the keys, as after a click on it.
    static void activate(QWidget &w) {
        if (!w.isVisible()) w.show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    static void key(QWidget *to, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (to) QTest::keyClick(to, k, m);
        QApplication::processEvents();
    }
    // Return on a row of a chooser grid, when it has rows.
    void enter(DataGrid *grid) {
        const int rows = grid->model()->rowCount();
        grid->setFocus(Qt::OtherFocusReason);
        if (rows > 0) grid->setCurrentIndex(grid->model()->index(below(rows), 0));
        key(grid, Qt::Key_Return);
    }

    // A few clicks and keys in the chooser a bill window opened; then it closes.
    int chooser(QDialog &d) {
        auto *c = dynamic_cast<TfrmBasicdetail *>(&d);
        if (!c) return QDialog::Rejected;
        d.setResult(QDialog::Rejected);
        d.show();
        auto *stock = dynamic_cast<Tfrmexdetail *>(c);
        for (int steps = 1 + below(6); steps > 0 && d.isVisible(); --steps) {
            ++events;
            switch (below(5)) {
            case 0:
            case 1: c->selectcategory(any({1, 2, 3, 4, 5, 6, 7})); break;
            case 2:
            case 3:
                if (stock && stock->Panel6->isVisible()) enter(stock->DBGridEh2);
                else enter(c->DBGridEh1);
                break;
            default:
                if (stock && stock->Button3->isEnabled()) stock->Button3->click();
                else c->Button2->click();
                break;
            }
        }
        if (d.isVisible()) key(&d, Qt::Key_Escape);
        d.hide();
        return d.result();
    }

    // Types a quantity, a price or a remark into a cell of a line.
    void typeinto(Tfrmbasicbill &w) {
        ClientDataSet &lines = w.document().CDSdetail;
        if (lines.RecordCount() == 0) return;
        const bool issue = w.document().billtype;
        const QStringList fields = issue ? QStringList{"qty", "qty", "sprice", "dprice", "rsprice", "remark"}
                                         : QStringList{"qty", "qty", "sprice", "dprice", "rprice", "expense", "remark"};
        w.DBGridEh1->focusCell(below(lines.RecordCount()), {fields[below(int(fields.size()))]});
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (!editor) return;
        key(editor, Qt::Key_A, Qt::ControlModifier);
        // A multi-currency receipt also takes prices that another rate
        // carries beyond what the columns hold.
        const bool large = !issue && imbilltype == 3 && below(3) == 0;
        QTest::keyClicks(editor, large ? any({"99999999", "20000000"})
                                       : any({"1", "3", "5", "12", "30", "0.5", "-1", "-4", "-12", "0", "3.33", "x"}));
        key(QApplication::focusWidget(), Qt::Key_Return);
    }

    // A part of what a return line takes back typed into its quantity.
    void typepart(Tfrmbasicbill &w) {
        ClientDataSet &lines = w.document().CDSdetail;
        const int link = lines.fieldIndex("idid");
        if (link < 0 || lines.RecordCount() == 0) return;
        const int row = below(lines.RecordCount());
        if (!w.document().editing() || lines.valueAt(row, link).toLongLong() <= 0) return;
        w.DBGridEh1->focusCell(row, {"qty"});
        QApplication::processEvents();
        if (QApplication::focusWidget() != w.DBGridEh1) return;
        // The first key opens the cell's editor with it; the rest go to the editor.
        const QString part = any({"1", "3", "0.5", "6.5", "19"});
        QTest::keyClicks(w.DBGridEh1, "-");
        QApplication::processEvents();
        QWidget *editor = QApplication::focusWidget();
        if (editor == w.DBGridEh1) return;
        ++partreturns;
        QTest::keyClicks(editor, part);
        key(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Another purchase currency chosen with the keys: every line is priced
    // again at its rate, or, where a line cannot take it, nothing changes.
    void currency(Tfrmbasicimbill &r) {
        QComboBox *combo = r.DBLookupComboboxEh2;
        if (!combo->isVisible() || !combo->isEnabled()) return;
        combo->setFocus(Qt::OtherFocusReason);
        key(combo, any({Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}));
        ReceiptBill &bill = r.bill();
        if (bill.cdsmaster.IsEmpty()) return;
        // The rate the window prices with is always the header's currency's.
        const qlonglong cid = bill.cdsmaster.FieldByName("cid").AsInteger();
        const Rows rate = rows("select tobalance from currencyset where fid=" + n(cid));
        const double held = rate.isEmpty() ? 0 : rate[0].value(0).toDouble();
        if (bill.curbalance != held) ADD_FAILURE() << "rate " << bill.curbalance << " under currency " << cid;
    }

    // The bill of the window gets a number and its header.
    void header(Driven<Tfrmbasicimbill> &r, Driven<Tfrmbasicexbill> &e, bool receipt) {
        Tfrmbasicbill &w = receipt ? static_cast<Tfrmbasicbill &>(r) : e;
        if (receipt) r.answer = picktype("gancai", "钢材");
        else e.answer = picktype("mucai", "木材");
        w.SpeedButton1->click();
        BillDocument &bill = w.document();
        if (!bill.editing() || bill.cdsmaster.IsEmpty()) return;
        if (bill.cdsmaster.state() == ClientDataSet::State::Browse) bill.cdsmaster.Edit();
        if (receipt) {
            r.bill().setsource(2, "S1", "02");
        } else {
            bill.cdsmaster.FieldByName("dptid").setValue(1 + below(2));
            bill.cdsmaster.FieldByName("pjtid").setValue(2);
        }
    }

    // One event in the window shown; the choosers count their own.
    void step(Driven<Tfrmbasicimbill> &r, Driven<Tfrmbasicexbill> &e, bool receipt) {
        Tfrmbasicbill &w = receipt ? static_cast<Tfrmbasicbill &>(r) : e;
        BillDocument &bill = w.document();
        const auto chosen = [this](QDialog &d) { return chooser(d); };
        const bool currencies = receipt && imbilltype == 3;
        switch (below(currencies ? 22 : 18)) {
        case 0:
            messages->answers << any({MbYes, MbNo});  // an unsaved bill kept or dropped
            w.sbinsert->click();
            messages->answers.clear();
            break;
        case 1:
        case 2: header(r, e, receipt); break;
        case 3:
            if (w.DBCheckBox1->isEnabled()) w.DBCheckBox1->click();
            break;
        case 4:
        case 5:
        case 6:
            if (receipt) r.answer = chosen;
            else e.answer = chosen;
            if (w.btlistadd->isEnabled()) {
                w.btlistadd->click();
                activate(w);
                // Often only a part of what a return line came in with goes back.
                if (receipt && below(2) == 0) typepart(w);
            }
            break;
        case 7:
        case 8: typeinto(w); break;
        case 9:
            if (w.btlistdel->isEnabled()) w.btlistdel->click();
            break;
        case 10:
        case 11: w.sbsave->click(); break;
        case 12:
        case 13: w.sbauditing->click(); break;
        case 14: any({w.sbedit, w.sbcancel})->click(); break;
        case 15:
            messages->answers << any({MbYes, MbNo});
            w.sbdelete->click();
            messages->answers.clear();
            break;
        case 16:
            if (receipt) typepart(w);
            break;
        case 17: {
            // An earlier bill, as the queries open it, to cancel its posting or change it.
            const QString table = receipt ? "ibmaster" : "ebmaster";
            const Rows ids = rows("select fid from " + table + " order by fid");
            if (!ids.isEmpty() && !bill.editing()) w.showbill(ids[below(int(ids.size()))].value(0).toLongLong());
            break;
        }
        default: currency(r); break;
        }
        QApplication::processEvents();
    }

    // What no store may hold: the broken rules of the records, and a material
    // without stock that keeps a value beyond the rounding of its movements.
    QStringList broken() {
        QStringList found = brokeninvariants(*dm);
        for (const QStringList &r : rows("select s.mid,s.cost,(select count(*) from imexsrglist l where l.mid=s.mid) "
                                         "from msrglist s where s.qty=0")) {
            // Half a cent for each movement of the material at the most.
            const Decimal cost = Decimal::parse(r[1]).value_or(Decimal()), allowed = Decimal::fromUnits(50 * r[2].toLongLong());
            if (cost > allowed || -cost > allowed) found << "material " + r[0] + " holds " + r[1] + " without stock";
        }
        // Nor a receipt's lot that came in with a quantity and has none left,
        // beyond the rounding of what took from it.
        for (const QStringList &r : rows("select l.fid,l.dprice,(select count(*) from ebdetail e where e.rpid=l.fid)"
                                         "+(select count(*) from ibdetail i where i.idid=l.iid) from mrplist l "
                                         "where l.qty=0 and l.orgqty<>0 and l.iid>0")) {
            const Decimal value = Decimal::parse(r[1]).value_or(Decimal()), allowed = Decimal::fromUnits(50 * (1 + r[2].toLongLong()));
            if (value > allowed || -value > allowed) found << "lot " + r[0] + " holds " + r[1] + " without a quantity";
        }
        return found;
    }

    std::mt19937 rng;
    int events = 0, partreturns = 0;
};
VELLUMARK_ON_ENGINES(BillWalkTest);
}

TEST_P(BillWalkTest, KeysAndClicksLeaveTheStockTrue) {
    // The last walk prices its receipts in purchase currencies and changes them.
    for (const auto &[seed, style] : {std::pair{11u, 2}, {23u, 2}, {37u, 2}, {59u, 3}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", receipt style " + std::to_string(style));
        imbilltype = style;
        ASSERT_TRUE(dm->setsystemid("imbilltype", style));
        rng.seed(seed);
        events = 0;
        Driven<Tfrmbasicimbill> r;
        Driven<Tfrmbasicexbill> e;
        r.newbill();
        e.newbill();
        bool receipt = false;
        int checked = 0;
        while (events < 2000) {
            ++events;
            if (below(8) == 0 || events == 1) {
                receipt = !receipt;
                activate(receipt ? static_cast<Tfrmbasicbill &>(r) : e);
            }
            step(r, e, receipt);
            if (events >= checked + 500) {
                checked = events;
                const QStringList found = broken();
                ASSERT_TRUE(found.isEmpty()) << "after " << events << " events: " << found.join("; ").toStdString();
            }
        }
        for (Tfrmbasicbill *w : {static_cast<Tfrmbasicbill *>(&r), static_cast<Tfrmbasicbill *>(&e)})
            if (w->document().editing()) w->acCancel->trigger();
        const QStringList found = broken();
        EXPECT_TRUE(found.isEmpty()) << found.join("; ").toStdString();

        EXPECT_GT(count("ibmaster", "brecorded=1 and breverse=1") + count("ebmaster", "brecorded=1 and breverse=1"), 0)
            << "the walk posted returns";
    }
    EXPECT_GT(partreturns, 0) << "the walks typed parts of return lines";
}
