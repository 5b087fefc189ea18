/*
 * Tests the material sub-ledger window Tfrmmtrimexsrg over the stock books. ToolButton2 steps back
 * a period and ToolButton3 steps forward, stopping at period 1 and at the current period. With
 * CheckBox1 ticked, the window shows all periods and the buttons step through the materials of a
 * result dataset instead. Without a result the buttons do nothing. The tests also cover a material
 * without a stock row and the sheet export. The fixture builds a result of materials 10, 11 and
 * 15, and open hands it to the window before showing material 10 in period 3.
 */
#include "ClientDataSet.h"
#include "DataGrid.h"
#include "SheetReadBack.h"
#include "StockFixture.h"
#include "Workbook.h"
#include "mtrimexsrg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
class SubLedgerTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // The result has only mid and mname, and mname stays empty, so the names shown come from
        // the window's own lookup.
        result.CreateDataSet({{"mid", FieldType::Integer}, {"mname", FieldType::Text}});
        for (int mid : {10, 11, 15}) {
            result.Append();
            result.FieldByName("mid").setValue(mid);
            result.Post();
        }
        // The cursor starts on material 10, the row that open shows.
        result.First();
    }
    // Opens the window as a query row does: the first result row's material, the current period.
    void open(Tfrmmtrimexsrg &w, ClientDataSet *rows) {
        // Result, material and period are set before showMtrimexsrg fills the ledger.
        w.setcdsdetail(rows);
        w.setMID(10);
        w.setPid(3);
        w.showMtrimexsrg(10, 3);
        w.show();
    }
    // The voucher numbers shown.
    static QStringList shown(Tfrmmtrimexsrg &w) {
        QStringList nums;
        // Reads the ledger's own dataset, not a grid.
        for (int r = 0; r < w.ledger.cdsinfo.RecordCount(); ++r) nums << w.ledger.cdsinfo.textAt(r, w.ledger.cdsinfo.fieldIndex("bnum"));
        return nums;
    }
    ClientDataSet result;
};
VELLUMARK_ON_ENGINES(SubLedgerTest);
}  // namespace

TEST_P(SubLedgerTest, StepsThroughPeriodsAndStaysAtTheEnds) {
    Tfrmmtrimexsrg w;
    open(w, &result);
    EXPECT_EQ(shown(w), (QStringList{"RK5", "CK5"}));
    EXPECT_EQ(w.Edit1->text(), "螺纹钢");
    EXPECT_EQ(w.Edit2->text(), "Φ12");
    EXPECT_EQ(w.Edit3->text(), "吨");
    // Quantity 10 and amount 1000 come from material 10's stock row.
    EXPECT_EQ(w.Edit4->text(), "10");
    EXPECT_EQ(w.Edit5->text(), "1000");
    // Back goes to period 2, then to 1, and a third click stays at 1. Forward goes to 2, then to
    // 3, and a third click stays at 3.
    const std::pair<QToolButton *, QStringList> steps[] = {
        {w.ToolButton2, {"RK2", "CK1"}}, {w.ToolButton2, {"RK1"}}, {w.ToolButton2, {"RK1"}},
        {w.ToolButton3, {"RK2", "CK1"}}, {w.ToolButton3, {"RK5", "CK5"}}, {w.ToolButton3, {"RK5", "CK5"}},
    };
    for (const auto &[button, expected] : steps) {
        button->click();
        EXPECT_EQ(shown(w), expected) << button->text().toStdString();
    }
    EXPECT_EQ(w.ledger.Pid, 3);
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(SubLedgerTest, ShowAllStepsThroughTheResultRows) {
    Tfrmmtrimexsrg w;
    open(w, &result);
    // Ticking lists material 10's rows of every period, in order.
    w.CheckBox1->setChecked(true);
    EXPECT_EQ(shown(w), (QStringList{"RK1", "RK2", "CK1", "RK5", "CK5"}));
    // With all periods shown, forward moves to the next result row, material 11.
    w.ToolButton3->click();
    EXPECT_EQ(w.ledger.MID, 11);
    EXPECT_EQ(w.Edit1->text(), "角钢");
    EXPECT_EQ(shown(w), (QStringList{"RK6"}));
    w.ToolButton3->click();
    // The first click reaches 15, the last row, and the second stays there.
    w.ToolButton3->click();
    EXPECT_EQ(w.ledger.MID, 15);
    EXPECT_EQ(shown(w), (QStringList{"RK7"}));
    w.ToolButton2->click();
    EXPECT_EQ(w.ledger.MID, 11);
}

TEST_P(SubLedgerTest, UntickingShowsTheCurrentPeriodAndKeepsTheSteppedPeriod) {
    Tfrmmtrimexsrg w;
    open(w, &result);
    w.ToolButton2->click();
    ASSERT_EQ(w.ledger.Pid, 2);
    w.CheckBox1->setChecked(true);
    // Unticking shows the current period's rows but keeps ledger.Pid at 2, so the next back step
    // goes to 1.
    w.CheckBox1->setChecked(false);
    EXPECT_EQ(shown(w), (QStringList{"RK5", "CK5"}));
    w.ToolButton2->click();
    EXPECT_EQ(w.ledger.Pid, 1);
    EXPECT_EQ(shown(w), (QStringList{"RK1"}));
}

TEST_P(SubLedgerTest, WithoutAResultTheStepsDoNothing) {
    Tfrmmtrimexsrg w;
    // Without a result the ledger stays at period 3 with its two rows.
    open(w, nullptr);
    w.ToolButton2->click();
    w.ToolButton3->click();
    EXPECT_EQ(w.ledger.Pid, 3);
    EXPECT_EQ(shown(w), (QStringList{"RK5", "CK5"}));
}

TEST_P(SubLedgerTest, AMaterialWithoutAStockRowShowsItsNameAndLedger) {
    Tfrmmtrimexsrg w;
    // Material 15 has no stock row, so quantity and amount read 0, while its name and unit still
    // show.
    w.showMtrimexsrg(15, 3);
    EXPECT_EQ(w.Edit1->text(), "新钢材");
    EXPECT_EQ(w.Edit3->text(), "根");
    EXPECT_EQ(w.Edit4->text(), "0");
    EXPECT_EQ(w.Edit5->text(), "0");
    EXPECT_EQ(shown(w), (QStringList{"RK7"}));
    // Period 2 has no ledger rows for material 15, yet the name stays filled.
    w.showMtrimexsrg(15, 2);
    EXPECT_EQ(w.ledger.cdsinfo.RecordCount(), 0);
    EXPECT_EQ(w.Edit1->text(), "新钢材");
}

TEST_P(SubLedgerTest, ExportReadsBackUnderItsHead) {
    // A fractional quantity checks that H2 is written as the number 12.5.
    exec("update msrglist set qty=12.5 where mid=10");
    Tfrmmtrimexsrg w;
    // All five ledger rows of material 10 fill rows 5 to 9 under the head, so maxRow is 9.
    w.showmtrimexsrgall(10);
    Workbook book;
    w.ledger.fillsheet(book);
    QTemporaryDir dir;
    book.save(dir.filePath("ledger.xlsx"));
    const ReadSheet s = SheetReadBack(dir.filePath("ledger.xlsx")).sheet(0);
    EXPECT_EQ(s.name(), "材料分级分户明细帐");
    EXPECT_TRUE(s.landscape());
    EXPECT_EQ(s.text("A1"), "材 料 分 级 分 户 明 细 帐");
    EXPECT_TRUE(s.merges().contains("A1:M1"));
    EXPECT_EQ(s.row(2, 10), (QStringList{"名称：", "螺纹钢", "型号：", "Φ12", "单位：", "吨", "数量：", "12.5", "金额：", "1000"}));
    EXPECT_EQ(s.type("H2"), "n");
    EXPECT_EQ(s.number("H2"), 12.5);
    EXPECT_EQ(s.text("B3"), "凭证编号");
    EXPECT_EQ(s.text("E3"), "收入");
    EXPECT_TRUE(s.merges().contains("E3:G3"));
    EXPECT_TRUE(s.merges().contains("M3:M4"));
    EXPECT_EQ(s.text("L4"), "金额");
    EXPECT_EQ(s.maxRow(), 9);
    EXPECT_EQ(s.type("A5"), "d");
    // mid(1) skips the date. The received quantity, price and amount come first, then three zero
    // issue columns, then the balance 5 and 500.
    EXPECT_EQ(s.row(5, 13).mid(1), (QStringList{"RK1", "入库", "甲公司", "5", "100", "500", "0", "0", "0", "5", "500", ""}));
    EXPECT_EQ(s.text("B8"), "RK5");
    // RK5's remark lands in column M of row 8.
    EXPECT_EQ(s.text("M8"), "急用");
    EXPECT_EQ(s.border("M9"), "thin");
}
