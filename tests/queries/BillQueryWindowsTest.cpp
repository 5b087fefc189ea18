/*
 * Drives the receipt and issue query windows through their buttons over the bill-query books.
 * Modal dialogs are handed to a driver hook instead of being shown. The condition helper casts
 * each one to the expected dialog type, and the Excel opener hook captures the path an export
 * writes so the workbook can be read back. Fake bill and ledger windows, registered under the
 * class names a result row opens, record what they were asked to show in one global. The tests
 * cover the quick query, first-page display, remembered and damaged condition files, the calendar,
 * and exports per style.
 */
#include "BillQueryFixture.h"
#include "BillWindow.h"
#include "ClientDataSet.h"
#include "DataGrid.h"
#include "ExcelWorkbook.h"
#include "GridFooter.h"
#include "LedgerWindow.h"
#include "QueriesWindows.h"
#include "QueryCon.h"
#include "RadioGroup.h"
#include "SheetReadBack.h"
#include "ShowModal.h"
#include "WindowRegistry.h"
#include "dateform.h"
#include "frmconst.h"
#include "DataProcess.h"
#include "queryexbill.h"
#include "queryexdetail.h"
#include "queryimbill.h"
#include "queryimdetail.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Stand-ins for the bill and sub-ledger windows that a result row opens.
struct Opened {
    // Holds what the last fake was asked to show. Tests reset it to {} before a click, so an
    // unchanged value means nothing opened.
    QString window;
    qlonglong id = 0;
    qint64 pid = 0;
    ClientDataSet *rows = nullptr;
};
Opened opened;

class FakeBill : public QDialog, public BillWindow {
public:
    explicit FakeBill(QWidget *owner) : QDialog(owner) {}
    void newbill() override {}
    // Assigning a fresh Opened also resets pid and rows.
    void showbill(qint64 id) override { opened = {"bill", id}; }
};

class FakeLedger : public QDialog, public LedgerWindow {
public:
    explicit FakeLedger(QWidget *owner) : QDialog(owner) {}
    // The ledger gets the window's data set apart from the material and period, so showMtrimexsrg
    // leaves rows as it finds it.
    void setcdsdetail(ClientDataSet *rows) override { opened.rows = rows; }
    void setMID(qint64) override {}
    void setPid(qint64) override {}
    void showMtrimexsrg(qint64 mid, qint64 pid) override {
        opened.window = "ledger";
        opened.id = mid;
        opened.pid = pid;
    }
};

class BillQueryWindowsTest : public BillQueryFixture {
protected:
    void TearDown() override {
        // Both hooks are cleared even when a test fails midway, so a later test never meets a
        // stale driver or opener.
        setModalDriver({});
        setExcelOpener({});
        BillQueryFixture::TearDown();
    }
    // Runs the condition dialog of a window with the driver, then the query.
    template <class Dialog, class Window>
    void condition(Window &window, const std::function<void(Dialog &)> &drive) {
        // The cast assumes ToolButton2 opens a dialog of type Dialog. The driver is cleared right
        // after the click.
        setModalDriver([&](QDialog &d) { drive(static_cast<Dialog &>(d)); });
        window.ToolButton2->click();
        setModalDriver({});
    }
    // The workbook the export writes.
    template <class Window>
    ReadSheet exported(Window &window) {
        QString path;
        // The opener records the path and reports success, so the export believes the workbook was
        // opened.
        setExcelOpener([&path](const QString &p) {
            path = p;
            return true;
        });
        window.ToolButton3->click();
        setExcelOpener({});
        return SheetReadBack(path).sheet(0);
    }
};
VELLUMARK_ON_ENGINES(BillQueryWindowsTest);
}

TEST_P(BillQueryWindowsTest, TheFunctionTreeOpensBothQueriesByTheirClassNames) {
    registerQueriesWindows();
    std::unique_ptr<QDialog> receipt = createWindow("Tfrmqueryimbill", nullptr);
    std::unique_ptr<QDialog> issue = createWindow("Tfrmqueryexbill", nullptr);
    ASSERT_TRUE(receipt && issue);
    EXPECT_EQ(receipt->windowTitle(), "材料入库单查询、修改");
    EXPECT_EQ(issue->windowTitle(), "材料出库单查询、修改");
    EXPECT_EQ(receipt->size(), QSize(950, 600));
}

TEST_P(BillQueryWindowsTest, TheQuickQueryListsTheCurrentPeriodByDateOrAsTotals) {
    Tfrmqueryimbill window;
    window.show();
    window.ToolButton1->click();
    // The quick query lists the posted lines of period 2 by date: r3 (3 Feb), r1 and r2 (5 Feb),
    // r4 (10 Feb). Footer column 5 sums the quantity as 10 + 5 + 4 - 2 = 17.
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"r3", "r1", "r2", "r4"}));
    EXPECT_EQ(window.result(), TfrmBasicquery::Result::Rows);
    EXPECT_EQ(window.DBGridEh1->footer()->text(0), "合计");
    EXPECT_EQ(window.DBGridEh1->footer()->text(5), "17");

    // The name is trimmed before matching, and r6 also holds 钢 but belongs to closed period 1, so
    // only r1 remains.
    window.Edit1->setText("  钢 ");
    window.ToolButton1->click();
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"r1"}));

    window.Edit1->clear();
    // With CheckBox1 unchecked the query returns unposted lines, which is r5 alone.
    window.CheckBox1->setChecked(false);
    window.ToolButton1->click();
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"r5"}));

    window.CheckBox1->setChecked(true);
    window.CheckBox2->setChecked(true);
    // With CheckBox2 checked, the result is one total per material for the four materials in
    // period 2. The buttons that open a bill or ledger are then disabled.
    window.ToolButton1->click();
    EXPECT_EQ(window.result(), TfrmBasicquery::Result::Totals);
    EXPECT_EQ(window.cdsdetail->RecordCount(), 4);
    EXPECT_EQ(window.DBGridEh1->footer()->text(0), "汇总");
    EXPECT_FALSE(window.ToolButton4->isEnabled());
    EXPECT_FALSE(window.ToolButton5->isEnabled());

    // 刷新 resets the quick filter only: the totals stay on screen.
    window.ToolButton7->click();
    EXPECT_FALSE(window.CheckBox2->isChecked());
    EXPECT_EQ(window.result(), TfrmBasicquery::Result::Totals);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(BillQueryWindowsTest, ALongResultShowsItsFirstPageBeforeTheRestAndSumsEveryRow) {
    manylines(45);
    Tfrmqueryimbill window;
    window.show();
    QVector<int> shown;
    QStringList firstpage;
    // Records the grid's row count on each reset, skipping empty grids and repeated counts, to see
    // whether the first page appears before the whole result.
    QObject::connect(window.cdsdetail, &ClientDataSet::contentReset, &window, [&] {
        const int rows = window.DBGridEh1->model()->rowCount();
        if (rows == 0 || (!shown.isEmpty() && shown.last() == rows)) return;
        shown << rows;
        if (shown.size() == 1) firstpage = remarks(*window.cdsdetail);
    });
    window.ToolButton1->click();
    // Period 2 has r1 to r4 plus the 45 added lines, 49 in all. The first page shows 20 of them,
    // and the footer sums every row: 17 + 45 = 62.
    EXPECT_EQ(shown, (QVector<int>{20, 49}));
    EXPECT_EQ(firstpage, remarks(*window.cdsdetail).mid(0, 20));
    EXPECT_EQ(window.DBGridEh1->footer()->text(5), "62");
    const ReadSheet sheet = exported(window);
    // Two heading rows sit above 49 lines. Column A numbers the lines, so cell A51 reads 49.
    EXPECT_EQ(sheet.maxRow(), 2 + 49);
    EXPECT_EQ(sheet.text("A51"), "49");
}

TEST_P(BillQueryWindowsTest, ARowOpensItsBillOrTheMaterialsSubLedgerButTotalsOpenNothing) {
    registerWindow<FakeBill>("Tfrmbasicexbill");
    registerWindow<FakeLedger>("Tfrmmtrimexsrg");
    // An empty driver makes every modal dialog return at once.
    setModalDriver([](QDialog &) {});
    Tfrmqueryexbill window;
    window.show();
    window.ToolButton1->click();
    ASSERT_EQ(remarks(*window.cdsdetail), (QStringList{"e1", "e2", "e3"}));
    // Record 3 is e3, on bill 22 for material 3. So the bill opens with id 22, and the ledger with
    // material 3, period 2 and the window's own data set.
    window.cdsdetail->setRecNo(3);
    opened = {};
    window.ToolButton4->click();
    EXPECT_EQ(opened.window, "bill");
    EXPECT_EQ(opened.id, 22);
    opened = {};
    window.ToolButton5->click();
    EXPECT_EQ(opened.window, "ledger");
    EXPECT_EQ(opened.id, 3);
    EXPECT_EQ(opened.pid, 2);
    EXPECT_EQ(opened.rows, window.cdsdetail);

    // Checking the totals box alone changes nothing that is shown.
    window.CheckBox2->setChecked(true);
    opened = {};
    window.ToolButton4->click();
    EXPECT_EQ(opened.window, "bill");
    window.ToolButton1->click();
    opened = {};
    // Once the totals query has run, neither the bill action nor the ledger action opens anything.
    window.acBillExecute();
    window.acBillExExecute();
    EXPECT_EQ(opened.window, "");
    registerWindow("Tfrmbasicexbill", {});
    registerWindow("Tfrmmtrimexsrg", {});
}

TEST_P(BillQueryWindowsTest, TheDialogsConditionsRunAndAreRememberedAcrossAReopen) {
    Tfrmqueryimdetail *seen = nullptr;
    Tfrmqueryimbill window;
    window.show();
    condition<Tfrmqueryimdetail>(window, [&](Tfrmqueryimdetail &d) {
        seen = &d;
        d.CheckBox1->setChecked(true);
        // The period grid lists both periods with none selected. Selecting row 1 picks current
        // period 2.
        ASSERT_EQ(d.ClientDataSet1->RecordCount(), 2);
        EXPECT_TRUE(d.DBGridEh2->selectionModel()->selectedRows().isEmpty());
        d.DBGridEh2->selectRow(1);
        d.Edit1->setText("管");
        d.CheckBox3->setChecked(true);
        // cfid is set directly to source code 02. With 管 and period 2, only r2 (焊管 from source 02)
        // is left.
        d.cfid = "02";
        d.Edit4->setText("甲公司");
        d.Button1->click();
    });
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"r2"}));

    condition<Tfrmqueryimdetail>(window, [&](Tfrmqueryimdetail &d) {
        // Reopening the dialog shows every condition as it was left, so they were stored when it
        // closed.
        EXPECT_TRUE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.ClientDataSet1->RecordCount(), 2);
        EXPECT_EQ(d.Edit1->text(), "管");
        EXPECT_TRUE(d.CheckBox3->isChecked());
        EXPECT_TRUE(d.SpeedButton2->isEnabled());
        EXPECT_EQ(d.cfid, "02");
        EXPECT_EQ(d.Edit4->text(), "甲公司");
        EXPECT_FALSE(d.CheckBox5->isChecked());
        // Esc clears every condition and leaves the dialog open.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.Edit1->text(), "");
        EXPECT_FALSE(d.CheckBox3->isChecked());
        EXPECT_EQ(d.Edit4->text(), "");
        d.CheckBox2->setChecked(true);
        d.CheckBox6->setChecked(true);
        d.Button2->click();  // 返回 stores them too, and runs nothing
    });
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"r2"}));
    const BillConditions stored = readbillconditions(true);
    // Totals and reversal were checked after Esc, so the stored conditions have them and the
    // source box is off.
    EXPECT_TRUE(stored.bchecktotal);
    EXPECT_TRUE(stored.bcheckrevese);
    EXPECT_FALSE(stored.bcheckcf);

    condition<Tfrmqueryimdetail>(window, [&](Tfrmqueryimdetail &d) {
        EXPECT_TRUE(d.CheckBox2->isChecked());
        // All periods, reversal bills only, shown as totals: r4 alone gives one row, O'Neil胶.
        d.Button1->click();
    });
    EXPECT_EQ(window.result(), TfrmBasicquery::Result::Totals);
    ASSERT_EQ(window.cdsdetail->RecordCount(), 1);
    EXPECT_EQ(window.cdsdetail->FieldByName("mname").AsString(), "O'Neil胶");
}

TEST_P(BillQueryWindowsTest, ADamagedConditionFileGivesTheDefaults) {
    QFile file(QueryConPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each unreadable value falls back to a default. The x leaves the box unchecked, the bad dates
    // leave empty edits, 7 gives radio item 1, and the department id and category code that are
    // not plain values give 0. The names and the checked boxes are kept.
    file.write("[EXBILL]\nbcheckcycle=x\nmname=O'Neil\nbcheckdate=1\nbdate=2024-13-01\nedate=20.2.2024\n"
               "brecorded=7\nbcheckdpt=1\ndptid=1 or 1=1\ndptname=一队\nbcheckbalance=1\nbid=02' or '1'='1\n"
               "garbage line\n");
    file.close();
    Tfrmqueryexbill window;
    window.show();
    condition<Tfrmqueryexdetail>(window, [&](Tfrmqueryexdetail &d) {
        EXPECT_FALSE(d.CheckBox1->isChecked());
        EXPECT_EQ(d.Edit1->text(), "O'Neil");
        EXPECT_TRUE(d.CheckBox4->isChecked());
        EXPECT_EQ(d.Edit6->text(), "");
        EXPECT_EQ(d.Edit7->text(), "");
        EXPECT_EQ(d.RadioGroup1->itemIndex(), 1);
        EXPECT_TRUE(d.CheckBox3->isChecked());
        EXPECT_EQ(d.dptid, 0);
        EXPECT_EQ(d.Edit4->text(), "一队");
        EXPECT_TRUE(d.CheckBox7->isChecked());
        EXPECT_EQ(d.bid, "0");
        d.Edit1->clear();
        d.Button1->click();
    });
    // With no dates and department 0, every issue line of both periods comes back by date: e4 (25
    // Jan), e1 and e2 (6 Feb), e3 (8 Feb).
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"e4", "e1", "e2", "e3"}));
    EXPECT_TRUE(QFile(QueryConPath()).open(QIODevice::ReadOnly));
    QFile back(QueryConPath());
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The unreadable line is still in the file after the conditions are run.
    EXPECT_TRUE(back.readAll().contains("garbage line"));
}

TEST_P(BillQueryWindowsTest, UncheckingAPickerBoxForgetsThePick) {
    Tfrmqueryexbill window;
    window.show();
    condition<Tfrmqueryexdetail>(window, [&](Tfrmqueryexdetail &d) {
        d.CheckBox5->setChecked(true);
        d.pjtid = 1;
        d.Edit5->setText("x");
        // Unchecking the project box clears the picked id and its text and disables the picker
        // button.
        d.CheckBox5->setChecked(false);
        EXPECT_EQ(d.pjtid, 0);
        EXPECT_EQ(d.Edit5->text(), "");
        EXPECT_FALSE(d.SpeedButton1->isEnabled());
        d.CheckBox3->setChecked(true);
        d.dptid = 2;
        d.Button1->click();
    });
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"e3"}));
}

TEST_P(BillQueryWindowsTest, TheCalendarTitleAndMonthButtons) {
    Tfrmdateform dialog;
    dialog.setDate(QDate(2024, 1, 3));
    // The title gives year, month and day with leading zeros. The month buttons keep the day, and
    // PrevMonthBtn crosses from January back into December of the year before.
    EXPECT_EQ(dialog.TitleLabel->text(), "2024年01月03日");
    dialog.NextMonthBtn->click();
    EXPECT_EQ(dialog.date(), QDate(2024, 2, 3));
    dialog.PrevMonthBtn->click();
    dialog.PrevMonthBtn->click();
    EXPECT_EQ(dialog.TitleLabel->text(), "2023年12月03日");
    EXPECT_EQ(dialog.windowTitle(), "日期选择");
}

TEST_P(BillQueryWindowsTest, TheDateButtonsFillTheRangeThatBindsTheQuery) {
    Tfrmqueryimbill window;
    window.show();
    condition<Tfrmqueryimdetail>(window, [&](Tfrmqueryimdetail &d) {
        d.CheckBox4->setChecked(true);
        // The driver is replaced before each date button, because each button opens its calendar
        // through the same modal hook.
        setModalDriver([](QDialog &c) {
            static_cast<Tfrmdateform &>(c).setDate(QDate(2024, 2, 4));
            static_cast<Tfrmdateform &>(c).Button1->click();
        });
        d.SpeedButton3->click();
        setModalDriver([](QDialog &c) {
            auto &cal = static_cast<Tfrmdateform &>(c);
            // The to-date calendar opens on today, which is the fixed 20 Feb.
            EXPECT_EQ(cal.date(), GetToday());
            cal.setDate(QDate(2024, 2, 5));
            cal.Button1->click();
        });
        d.SpeedButton4->click();
        EXPECT_EQ(d.Edit6->text(), "2024-02-04");
        EXPECT_EQ(d.Edit7->text(), "2024-02-05");
        d.Button1->click();
    });
    // Both ends of the range count, so 5 Feb includes bill 11 and gives r1 and r2.
    EXPECT_EQ(remarks(*window.cdsdetail), (QStringList{"r1", "r2"}));
}

TEST_P(BillQueryWindowsTest, ExportsFollowTheResultShownAndItsStyle) {
    // Style 2 applies when the query runs. Switching back to style 1 before the export does not
    // change its columns.
    imbilltype = 2;
    Tfrmqueryimbill receipt;
    receipt.show();
    receipt.ToolButton1->click();
    imbilltype = 1;  // a later change of style does not change the result's export
    const ReadSheet lines = exported(receipt);
    EXPECT_EQ(lines.text("A1"), "材料入库明细表");
    EXPECT_EQ(lines.text("H2"), "实际价格");
    // Rows 1 to 3 hold the title and headings, and lines start on row 4. r3 has no purchase price,
    // expense or amount, so these export as 0. The quantity is a number cell and the date a date
    // cell.
    EXPECT_EQ(lines.row(4, 13),
              (QStringList{"1", "2024-02-03 00:00:00", "RK02-002", "50%水泥", "P.O", "吨", "4", "0", "0", "0", "30", "120", "r3"}));
    EXPECT_EQ(lines.type("G4"), "n");
    EXPECT_EQ(lines.type("B4"), "d");
    EXPECT_EQ(lines.maxRow(), 7);

    receipt.CheckBox2->setChecked(true);
    receipt.ToolButton1->click();
    const ReadSheet totals = exported(receipt);
    EXPECT_EQ(totals.text("A1"), "材料入库汇总清单");
    // Totals start on row 3, so row 6 is the fourth material, O'Neil胶, with dprice -20 in column
    // F.
    EXPECT_EQ(totals.row(3, 7), (QStringList{"1", "螺纹钢", "Φ12", "吨", "10", "1000", "m1"}));
    EXPECT_EQ(totals.number("F6"), -20);
    // Checking the box back does not turn the totals into lines.
    receipt.CheckBox2->setChecked(false);
    EXPECT_EQ(exported(receipt).text("A1"), "材料入库汇总清单");

    Tfrmqueryexbill issue;
    issue.show();
    // Before any query the issue export holds only the title and heading rows.
    const ReadSheet empty = exported(issue);
    EXPECT_EQ(empty.text("A1"), "材料出库明细表");
    EXPECT_EQ(empty.maxRow(), 2);
    issue.ToolButton1->click();
    const ReadSheet issued = exported(issue);
    // The three current-period issue lines fill rows 3 to 5.
    EXPECT_EQ(issued.row(3, 10),
              (QStringList{"1", "2024-02-06 00:00:00", "CK02-001", "螺纹钢", "Φ12", "吨", "3", "100", "300", "e1"}));
    EXPECT_EQ(issued.maxRow(), 5);
    EXPECT_TRUE(messages->shown.isEmpty());
}
