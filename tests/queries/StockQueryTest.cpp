/*
 * Tests the stock query in several parts. It covers the quick category query and the modes of
 * getstoragequery: current stock, a closed period's snapshot and receipt lots. It also covers
 * remembering the conditions and reading them back, the sheet export, and the TfrmQueryStorage
 * window with its tree, condition dialog, sub-ledger and print. The fixture class replaces modal
 * dialogs and the workbook opener through hooks, and TearDown resets those hooks. The exported and
 * printed helpers write a workbook and read its first sheet back. The free helpers turn a dataset
 * field into a text list and build filters.
 */
#include "DataProcess.h"
#include "IniFile.h"
#include "SheetReadBack.h"
#include "StockFixture.h"
#include "StockQuery.h"
#include "ClientDataSet.h"
#include "DataGrid.h"
#include "ExcelWorkbook.h"
#include "GridFooter.h"
#include "QueriesWindows.h"
#include "QueryCon.h"
#include "QuerySrgdetail.h"
#include "QueryStorage.h"
#include "ShowModal.h"
#include "WindowRegistry.h"
#include "frmconst.h"
#include "mtrimexsrg.h"
#include "Workbook.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

namespace {
class StockQueryTest : public StockFixture {
protected:
    // The hooks are process-wide. Clearing them before the base teardown keeps a later test from
    // calling lambdas that captured this test's locals.
    void TearDown() override {
        setModalDriver({});
        setExcelOpener({});
        StockFixture::TearDown();
    }
    ReadSheet exported(ClientDataSet &rows, StockResult kind, int lotstyle) {
        Workbook book;
        StockQuerySheet(book, rows, kind, lotstyle);
        // The counter gives each export its own file in the temporary directory, so a second
        // export in one test never reads an earlier workbook.
        const QString path = dir.filePath(QString("stock%1.xlsx").arg(++files));
        book.save(path);
        return SheetReadBack(path).sheet(0);
    }
    // The workbook the window's 打印 writes.
    ReadSheet printed(TfrmQueryStorage &window) {
        QString path;
        // The opener hook records the path of the workbook that print writes instead of opening
        // it, and returns true to report the open as done.
        setExcelOpener([&path](const QString &p) {
            path = p;
            return true;
        });
        window.ToolButton3->click();
        return SheetReadBack(path).sheet(0);
    }
    // Runs the condition dialog with the driver, then the query.
    void condition(TfrmQueryStorage &window, const std::function<void(TfrmQuerySrgdetail &)> &drive) {
        // The driver is handed the dialog that ToolButton2 shows modally and casts it to the
        // condition dialog. It is cleared right afterwards, so later modal windows get no driver.
        setModalDriver([&](QDialog &d) { drive(static_cast<TfrmQuerySrgdetail &>(d)); });
        window.ToolButton2->click();
        setModalDriver({});
    }
    QTemporaryDir dir;
    int files = 0;
};
VELLUMARK_ON_ENGINES(StockQueryTest);

// The values of a field over the rows, as texts.
QStringList column(const ClientDataSet &ds, const QString &field) {
    QStringList out;
    // An inactive dataset gives an empty list instead of being read.
    if (!ds.Active()) return out;
    for (int r = 0; r < ds.RecordCount(); ++r) out << ds.textAt(r, ds.fieldIndex(field));
    return out;
}

QStringList column(const DataPacket &rows, const QString &field) {
    ClientDataSet ds;
    // A null packet leaves the dataset inactive, so column returns an empty list.
    if (!rows.isNull()) ds.setData(rows);
    return column(ds, field);
}

StockFilter filter(StockFilter::Kind kind, qlonglong pid = 0) {
    StockFilter f;
    f.kind = kind;
    f.pid = pid;
    // A nonzero pid turns on the by-period query; pid 0 leaves byperiod false.
    f.byperiod = pid != 0;
    return f;
}
}  // namespace

TEST_P(StockQueryTest, QuickQueryCoversTheCategorySubtreeAndItsOptions) {
    struct Case {
        QString code, name;
        bool nonzerocost, costwithoutqty;
        QStringList mids;
    } cases[] = {
        {"01", "", false, false, {"10", "11", "14"}},  // 五金 "011" is no child of 钢材 "01"
        {"0", "", false, false, {"10", "11", "12", "13", "14"}},
        {"0101", "", false, false, {"10"}},
        {"01", "", false, true, {"14"}},
        {"01", "", true, true, {"14"}},
        {"0", "%", false, false, {"14"}},
        {"0", "钢'", false, false, {"14"}},
        {"0", "钢", false, false, {"10", "11", "14"}},
        {"9", "", false, false, {}},
    };
    // Code 01 yields 10, 11 and 14, but not 13, which sits under category 011, so the subtree
    // follows the tree and not the code prefix. Names % and 钢' match only material 14, whose name
    // holds both characters literally. With costwithoutqty, only material 14 (quantity 0, cost 30)
    // is left.
    for (const Case &c : cases)
        EXPECT_EQ(column(dm->getstoragelist(c.code, c.name, c.nonzerocost, c.costwithoutqty), "mid"), c.mids)
            << c.code.toStdString() << " " << c.name.toStdString();
    // The first row is material 10, whose code is that of its category 0101.
    EXPECT_EQ(column(dm->getstoragelist("0", "", false, false), "CODE").first(), "0101");
}

TEST_P(StockQueryTest, DialogModesListStockNeverOfQuantityZero) {
    // Material 14 is left out even though its cost is 30, because its quantity is 0.
    EXPECT_EQ(column(dm->getstoragequery(filter(StockFilter::Kind::Current)), "mid"), (QStringList{"10", "11", "12", "13"}));
    StockFilter f = filter(StockFilter::Kind::Current);
    f.bcode = "01";
    EXPECT_EQ(column(dm->getstoragequery(f), "mid"), (QStringList{"10", "11"}));
    // The type filter l5 matches L50, so case is ignored.
    f.mtype = "l5";
    EXPECT_EQ(column(dm->getstoragequery(f), "mname"), (QStringList{"角钢"}));

    // Period 1's snapshot has material 10 (5, 500) and material 11 with quantity 0. Only material
    // 10 comes back.
    const DataPacket first = dm->getstoragequery(filter(StockFilter::Kind::Closed, 1));
    EXPECT_EQ(column(first, "mid"), (QStringList{"10"}));
    EXPECT_EQ(column(first, "cost"), (QStringList{"500"}));
    const DataPacket second = dm->getstoragequery(filter(StockFilter::Kind::Closed, 2));
    EXPECT_EQ(column(second, "mid"), (QStringList{"10", "12"}));
    EXPECT_EQ(column(second, "qty"), (QStringList{"8", "3"}));
    // Period 0 has no snapshot rows, so the packet has no rows.
    EXPECT_EQ(dm->getstoragequery(filter(StockFilter::Kind::Closed, 0)).rowCount(), 0);
}

TEST_P(StockQueryTest, LotsBySourceSubtreeAndPeriod) {
    const DataPacket all = dm->getstoragequery(filter(StockFilter::Kind::Lots));
    // The lots come as RK1 and RK5 for material 10, RK2 for 11 and RK4 for 13. RK3 is missing
    // because its quantity is 0.
    EXPECT_EQ(column(all, "bnum"), (QStringList{"RK1", "RK5", "RK2", "RK4"}));
    EXPECT_EQ(all.fields.size(), 11);

    StockFilter f = filter(StockFilter::Kind::Lots);
    f.cfcode = "01";
    EXPECT_EQ(column(dm->getstoragequery(f), "bnum"), (QStringList{"RK1", "RK5", "RK4"}));  // 丙公司 "011" is no child
    f.bcode = "01";
    // Keeping source 01 and adding category 01 drops RK4, because material 13 lies under category
    // 011.
    EXPECT_EQ(column(dm->getstoragequery(f), "bnum"), (QStringList{"RK1", "RK5"}));
    EXPECT_EQ(column(dm->getstoragequery(filter(StockFilter::Kind::Lots, 2)), "bnum"),
              (QStringList{"RK1", "RK2", "RK4"}));  // RK5 came in period 3

    f = filter(StockFilter::Kind::Lots);
    // Bill type 3 adds the currency field, giving 12 fields instead of 11. Bill type 0 gives a
    // null packet.
    f.imbilltype = 3;
    const DataPacket currencies = dm->getstoragequery(f);
    EXPECT_EQ(column(currencies, "currency"), (QStringList{"USD", "RMB", "RMB", "RMB"}));
    EXPECT_EQ(currencies.fields.size(), 12);
    f.imbilltype = 0;
    EXPECT_TRUE(dm->getstoragequery(f).isNull());
}

TEST_P(StockQueryTest, ExportsFollowTheKindOfResult) {
    StockFilter f = filter(StockFilter::Kind::Lots);
    f.imbilltype = 3;
    ClientDataSet rows;
    rows.setData(dm->getstoragequery(f));
    // Lot style 3 writes the currency layout; style 0 writes only the title row, so maxRow is 1.
    const ReadSheet lots = exported(rows, StockResult::Lots, 3);
    EXPECT_EQ(lots.text("A1"), "材料库存明细表");
    EXPECT_EQ(lots.text("H2"), "币种");
    EXPECT_EQ(lots.text("K2"), "备注");
    // B3 is compared with its own read-back text, since its date form is not pinned here. The
    // prices are the converted 14 and 42, not the source prices 100 and 300.
    EXPECT_EQ(lots.row(3, 11), (QStringList{"10", lots.text("B3"), "RK1", "螺纹钢", "Φ12", "吨", "3", "USD", "14", "42", "甲公司"}));
    EXPECT_EQ(lots.type("A3"), "n");
    EXPECT_EQ(lots.type("B3"), "d");
    // Four lots under two head rows end at row 6.
    EXPECT_EQ(lots.maxRow(), 6);
    EXPECT_FALSE(lots.has("L3"));
    EXPECT_EQ(exported(rows, StockResult::Lots, 0).maxRow(), 1);

    rows.setData(dm->getstoragequery(filter(StockFilter::Kind::Current)));
    const ReadSheet list = exported(rows, StockResult::Stock, 0);
    EXPECT_EQ(list.text("A1"), "材料库存统计表");
    EXPECT_EQ(list.row(3, 7), (QStringList{"1", "螺纹钢", "Φ12", "吨", "10", "1000", ""}));
    // F6 is the cost of the fourth row, material 13, which is 70.
    EXPECT_EQ(list.number("F6"), 70);
    EXPECT_EQ(list.maxRow(), 6);

    rows.setData(dm->getstoragelist("01", "", false, false));
    // Row 5 is material 14: its name is written with % and quote as is, then quantity 0, cost 30
    // and its remark.
    EXPECT_EQ(exported(rows, StockResult::Stock, 0).row(5, 7), (QStringList{"3", "50%钢'板", "δ3", "张", "0", "30", "余额"}));
}

TEST_P(StockQueryTest, RemembersConditionsAndRefusesDamagedCodes) {
    SrgConditions written;
    written.bcheckcycle = true;
    written.pid = 2;
    written.mname = " 钢 ";
    written.bcheckbreed = true;
    written.mcf = "甲公司";
    written.cfid = "01";
    written.bcheckbalance = true;
    written.mbreed = "钢材";
    written.bid = "0101";
    // Writing and then reading keeps every field, including the spaces around mname.
    writesrgconditions(written);
    SrgConditions read = readsrgconditions();
    EXPECT_EQ(read.mname, " 钢 ");
    EXPECT_EQ(read.cfid, "01");
    EXPECT_EQ(read.bid, "0101");
    EXPECT_EQ(read.mbreed, "钢材");
    read.pid = 2;
    // stockfilter trims the name to 钢, takes the bill type from its second argument, and with the
    // category box ticked chooses Lots.
    const StockFilter f = stockfilter(read, 3);
    EXPECT_EQ(f.kind, StockFilter::Kind::Lots);
    EXPECT_TRUE(f.byperiod);
    EXPECT_EQ(f.pid, 2);
    EXPECT_EQ(f.mname, "钢");
    EXPECT_EQ(f.imbilltype, 3);

    {
        // The block ends the IniFile before readsrgconditions reads the file.
        IniFile ini(QueryConPath());
        // These values replace the stored ones. Afterwards cfid, bid and bcheckcycle read as empty
        // or false, not as written here.
        ini.WriteString("SRG", "cfid", "01' or '1'='1");
        ini.WriteString("srg", "bid", "x");
        ini.WriteString("srg", "bcheckcycle", "yes");
    }
    read = readsrgconditions();
    EXPECT_EQ(read.cfid, "");
    EXPECT_EQ(read.bid, "");
    EXPECT_FALSE(read.bcheckcycle);
    EXPECT_EQ(stockfilter(read, 2).cfcode, "");
    read.bcheckbreed = false;
    // With both boxes off the filter is Current; ticking only the period box gives Closed.
    EXPECT_EQ(stockfilter(read, 2).kind, StockFilter::Kind::Current);
    read.bcheckcycle = true;
    EXPECT_EQ(stockfilter(read, 2).kind, StockFilter::Kind::Closed);
}

TEST_P(StockQueryTest, TheTreeQueriesItsCategoryAndARowOpensTheSubLedger) {
    registerQueriesWindows();
    std::unique_ptr<QDialog> made = createWindow("TfrmQueryStorage", nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->windowTitle(), "材料库存查询、材料明细帐");
    TfrmQueryStorage window;
    window.show();
    EXPECT_FALSE(window.ToolButton4->isVisible());
    // fcode starts at the root code 0, so the first query covers every material.
    EXPECT_EQ(window.fcode, "0");
    window.ToolButton1->click();
    EXPECT_EQ(column(*window.cdsdetail, "mid"), (QStringList{"10", "11", "12", "13", "14"}));
    EXPECT_EQ(window.DBGridEh1->footer()->text(0), "汇总");
    // Footer column 4 sums the cost: 1000 + 200 + 60 + 70 + 30 = 1360.
    EXPECT_EQ(window.DBGridEh1->footer()->text(4), "1360.00");

    QTreeWidgetItem *steel = nullptr;
    // The child is found by a text that contains the category name, since the item text may carry
    // more than the name.
    for (int i = 0; i < window.TreeView1->topLevelItem(0)->childCount(); ++i)
        if (window.TreeView1->topLevelItem(0)->child(i)->text(0).contains("钢材")) steel = window.TreeView1->topLevelItem(0)->child(i);
    ASSERT_TRUE(steel);
    // Making the item current sets fcode to 01 before the double click runs the query.
    window.TreeView1->setCurrentItem(steel);
    EXPECT_EQ(window.fcode, "01");
    window.TreeView1DblClick();
    EXPECT_EQ(column(*window.cdsdetail, "mid"), (QStringList{"10", "11", "14"}));

    // The second box filters the list; the sub-ledger still opens.
    window.CheckBox2->setChecked(true);
    // With the second box ticked only material 14 is left, the one with cost but zero quantity.
    window.ToolButton1->click();
    EXPECT_EQ(column(*window.cdsdetail, "mid"), (QStringList{"14"}));
    EXPECT_TRUE(window.ToolButton5->isEnabled());
    const SubLedger *opened = nullptr;
    // The ledger gets the current row's material 14, the current period 3 and the window's own
    // result dataset, which it steps through later.
    setModalDriver([&](QDialog &d) {
        const auto *ledger = dynamic_cast<Tfrmmtrimexsrg *>(&d);
        ASSERT_TRUE(ledger);
        EXPECT_EQ(ledger->ledger.MID, 14);
        EXPECT_EQ(ledger->ledger.Pid, 3);
        EXPECT_EQ(ledger->ledger.cdsdetail, window.cdsdetail);
        EXPECT_EQ(ledger->Edit1->text(), "50%钢'板");
        opened = &ledger->ledger;
    });
    window.ToolButton5->click();
    setModalDriver({});
    EXPECT_TRUE(opened);
    // Print writes the list as it is now, with material 14 as its only row.
    EXPECT_EQ(printed(window).row(3, 7), (QStringList{"1", "50%钢'板", "δ3", "张", "0", "30", "余额"}));
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(StockQueryTest, TheDialogChoosesTheResultAndItsExport) {
    TfrmQueryStorage window;
    window.show();
    condition(window, [](TfrmQuerySrgdetail &d) {
        d.show();
        d.CheckBox1->setChecked(true);
        ASSERT_EQ(d.ClientDataSet1->RecordCount(), 2);  // the closed periods only
        // Record 2 is period 2, whose snapshot holds quantity 3 for the only name containing 木.
        d.ClientDataSet1->setRecNo(2);
        d.Edit1->setText(" 木 ");
        d.Button1->click();
    });
    EXPECT_EQ(window.stockresult(), StockResult::Stock);
    EXPECT_EQ(column(*window.cdsdetail, "qty"), (QStringList{"3"}));

    condition(window, [](TfrmQuerySrgdetail &d) {
        d.show();
        EXPECT_TRUE(d.CheckBox1->isChecked());  // remembered
        EXPECT_EQ(d.Edit1->text(), " 木 ");
        d.CheckBox1->setChecked(false);
        d.Edit1->clear();
        d.CheckBox3->setChecked(true);
        // cfid is set directly; Edit4 only carries the shown source name.
        d.cfid = "01";
        d.Edit4->setText("甲公司");
        d.Button1->click();
    });
    EXPECT_EQ(window.stockresult(), StockResult::Lots);
    EXPECT_TRUE(bquerycfsrg);
    EXPECT_EQ(column(*window.cdsdetail, "bnum"), (QStringList{"RK1", "RK5", "RK4"}));
    // A lots result labels its footer 合计, where a stock list uses 汇总.
    EXPECT_EQ(window.DBGridEh1->footer()->text(0), "合计");
    const ReadSheet lots = printed(window);
    EXPECT_EQ(lots.text("A1"), "材料库存明细表");
    // mid(2) skips the id and the date. The prices here are the source 100 and 300, where the bill
    // type 3 export showed 14 and 42.
    EXPECT_EQ(lots.row(3, 10).mid(2), (QStringList{"RK1", "螺纹钢", "Φ12", "吨", "3", "100", "300", "甲公司"}));

    // A cancelled dialog empties the result; a quick query afterwards is a stock list.
    condition(window, [](TfrmQuerySrgdetail &d) {
        d.show();
        EXPECT_EQ(d.Edit4->text(), "甲公司");
        QTest::keyClick(&d, Qt::Key_Escape);  // 清除, not a close
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.CheckBox3->isChecked());
        d.Button2->click();
    });
    // Button2 cancels: the result dataset is closed and the result kind becomes None.
    EXPECT_FALSE(window.cdsdetail->Active());
    EXPECT_EQ(window.stockresult(), StockResult::None);
    // With no result kind, the quick query produces a stock list, so print gives it the stock
    // title.
    window.ToolButton1->click();
    EXPECT_EQ(printed(window).text("A1"), "材料库存统计表");
    // The stored conditions no longer have the category box ticked.
    EXPECT_EQ(readsrgconditions().bcheckbreed, false);
}


// Enter in the name filter runs 期内查询 and leaves the focus in the filter.
TEST_P(StockQueryTest, EnterInTheNameFilterRunsTheQuery) {
    TfrmQueryStorage window;
    window.show();
    window.activateWindow();
    window.Edit1->setFocus();
    window.Edit1->setText(QStringLiteral("钢'板"));
    // Return runs the name filter; the quote in the text does not break the query, and only
    // material 14 matches.
    QTest::keyClick(window.Edit1, Qt::Key_Return);
    EXPECT_EQ(column(*window.cdsdetail, "mid"), (QStringList{"14"}));
    EXPECT_EQ(window.focusWidget(), window.Edit1);
    EXPECT_TRUE(messages->shown.isEmpty());
}

// A real double click on a category with children runs the query and leaves
// the category expanded: the tree's own toggle does not fold it up again.
TEST_P(StockQueryTest, ADoubleClickedCategoryStaysExpanded) {
    TfrmQueryStorage window;
    window.show();
    QTreeWidgetItem *root = window.TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    // The root starts collapsed, so an expanded root afterwards shows the double click expanded
    // it.
    window.TreeView1->collapseItem(root);
    const QPoint at = window.TreeView1->visualItemRect(root).center();
    // A single click first makes the root current, as the first press of a real double click does.
    QTest::mouseClick(window.TreeView1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(window.TreeView1->viewport(), Qt::LeftButton, {}, at);
    // Pending events are handled, so any toggle the tree makes has already run before the checks.
    QApplication::processEvents();
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(column(*window.cdsdetail, "mid"), (QStringList{"10", "11", "12", "13", "14"}));
}
