/*
 * Checks the xlsx workbooks that the report windows write, reading each one back with
 * SheetReadBack rather than the writer's own code. The exported helper shows a window, clicks
 * ToolButton1 and fills a Workbook. The saved helper writes that workbook to a numbered file in a
 * temporary directory and reopens it. The tests compare sheet names, titles, merged head ranges,
 * cell types and number formats, and check that each column is wide enough for its widest number.
 * The last test drives the print button with a stub in place of the Excel opener.
 */
#include "ExbillReport.h"
#include "ExcelWorkbook.h"
#include "SheetReadBack.h"
#include "StatisticsFixture.h"
#include "TempProgramFolder.h"
#include "Workbook.h"
#include "cylreport.h"
#include "imbillReport.h"
#include "materialreport.h"

#include <QTemporaryDir>
#include <QToolButton>

namespace {
class StatisticsExportsTest : public StatisticsFixture {
protected:
    // Writes the workbook and reads it back with the independent reader.
    SheetReadBack saved(const Workbook &book) {
        // The counter gives each save its own file, so two exports in one test do not overwrite
        // each other.
        const QString path = dir.filePath(QString("export%1.xlsx").arg(++files));
        book.save(path);
        return SheetReadBack(path);
    }
    // The export of a window after 统计 on the current period.
    SheetReadBack exported(Tfrmbasicreport &window) {
        window.show();
        window.ToolButton1->click();
        Workbook book;
        window.fillsheets(book);
        return saved(book);
    }
    // The directory lives as long as the fixture, so read-back files stay on disk through each
    // test.
    QTemporaryDir dir;
    int files = 0;
};
VELLUMARK_ON_ENGINES(StatisticsExportsTest);
}  // namespace

// Row 1 holds the title, the head starts at row 2, and data follows the head. The sum sheet's
// one-row head puts 库存材料 on row 3, and the amount 2000 of 模板 on row 5. Source balance rows start
// at row 5 below a three-row head, and maxRow 7 means three data rows with nothing after them.
TEST_P(StatisticsExportsTest, ReceiptSheetsCarryTheHeadsAndTheFiguresAsNumbers) {
    TfrmimbillReport window;
    const SheetReadBack back = exported(window);
    ASSERT_EQ(back.count(), 3);
    const ReadSheet sum = back.sheet(0);
    EXPECT_EQ(sum.name(), "入库汇总表");
    EXPECT_EQ(sum.text("A1"), "材料分类入库汇总表");
    EXPECT_EQ(sum.row(2, 5), (QStringList{"序号", "分类名称", "数量", "金额", "备注"}));
    EXPECT_EQ(sum.row(3, 4), (QStringList{"一", "库存材料", "39", "3670"}));
    EXPECT_EQ(sum.type("C3"), "n");
    EXPECT_EQ(sum.numberFormat("C3"), "General");  // a quantity with its own decimals
    EXPECT_EQ(sum.numberFormat("D3"), "0.00");     // an amount with two
    EXPECT_EQ(sum.number("D5"), 2000);
    EXPECT_EQ(back.sheet(1).name(), "入库明细总表");
    EXPECT_EQ(back.sheet(1).row(5, 6), (QStringList{"1", "螺纹钢", "Φ12", "吨", "14", "1420"}));

    const ReadSheet sources = back.sheet(2);
    EXPECT_EQ(sources.name(), "入库来源平衡表");
    EXPECT_EQ(sources.text("A1"), "材料入库来源动态平衡表");
    // Each merge is a head block moved down one row for the title: the total caption {2,0,2,2}
    // becomes C2:D3 and the 其中 block {4,0,4,1} becomes E2:H2.
    EXPECT_TRUE(sources.merges().contains("A1:H1"));
    EXPECT_TRUE(sources.merges().contains("C2:D3"));
    EXPECT_TRUE(sources.merges().contains("E2:H2"));
    EXPECT_TRUE(sources.merges().contains("G3:H3"));
    EXPECT_EQ(sources.text("E2"), "其             中");
    EXPECT_EQ(sources.text("G3"), "乙公司");
    EXPECT_EQ(sources.row(5, 8), (QStringList{"1", "库存材料", "39", "3670", "15", "1250", "24", "2420"}));
    // 模板 had no receipt from 甲公司, so that pair is blank rather than 0.
    EXPECT_EQ(sources.row(7, 8), (QStringList{"3", "模板", "20", "2000", "", "", "20", "2000"}));
    EXPECT_EQ(sources.maxRow(), 7);
}

// A column the head gives no width is as wide as its widest figure as shown,
// so that no amount shows as "####".
TEST_P(StatisticsExportsTest, EveryColumnOfTheBalanceSheetHoldsItsWidestFigure) {
    // Adds 1234.5 of 钢模板 to 乙公司's bill 3, so one amount alone takes nine characters when shown.
    exec("insert into ibdetail (iid,mid,qty,rprice,expense,amount,sprice,dprice) "
         "values (3,3,1234.5,102.5,0,126542.75,102.5,126542.75)");
    TfrmimbillReport window;
    const SheetReadBack back = exported(window);
    const ReadSheet sources = back.sheet(2);
    ASSERT_EQ(sources.name(), "入库来源平衡表");
    // A column without its own width is taken at Excel's default of 8.43 characters.
    const double defaultwidth = storedWidth(8.43);
    int widest = 0;
    for (int c = 1; c <= 8; ++c) {
        const QString column = columnLetters(c);
        int longest = 0;
        for (int r = 1; r <= sources.maxRow(); ++r) {
            const QString cell = column + QString::number(r);
            if (sources.type(cell) != "n") continue;
            const QString format = sources.numberFormat(cell);
            const double v = sources.number(cell);
            // For a "0.xx" format, the decimals shown are the format length less 2: "0.00" gives
            // 2, so 126542.75 shows as 9 characters. Other formats use the cell's stored text.
            const QString shown = format.startsWith("0.") ? QString::number(v, 'f', int(format.size()) - 2)
                                                          : sources.text(cell);
            longest = std::max(longest, int(shown.size()));
        }
        const double width = sources.width(column) > 0 ? sources.width(column) : defaultwidth;
        EXPECT_GE(width, storedWidth(longest)) << column.toStdString() << " holds " << longest << " characters";
        widest = std::max(widest, longest);
    }
    EXPECT_GE(widest, 9);  // 126542.75 and the totals over it
}

// Only 一队 received 钢材, so the 一队 pair repeats the total 8/350 and the 二队 pair is blank. The use
// balance has one project, 大桥, so its pair equals the total.
TEST_P(StatisticsExportsTest, IssueSheetsAreFourWithTheDepartmentAndProjectBalances) {
    TfrmExbillReport window;
    const SheetReadBack back = exported(window);
    ASSERT_EQ(back.count(), 4);
    QStringList names;
    for (int i = 0; i < 4; ++i) names << back.sheet(i).name();
    EXPECT_EQ(names, (QStringList{"出库汇总表", "出库明细表", "出库领用平衡表", "出库使用平衡表"}));
    EXPECT_EQ(back.sheet(2).text("E3"), "一队");
    EXPECT_EQ(back.sheet(2).row(6, 8), (QStringList{"2", "钢材", "8", "350", "8", "350", "", ""}));
    EXPECT_EQ(back.sheet(3).text("A1"), "材料出库使用动态平衡表");
    EXPECT_EQ(back.sheet(3).row(5, 6), (QStringList{"1", "库存材料", "18", "1350", "18", "1350"}));
    EXPECT_TRUE(messages->shown.isEmpty());
}

// The stock head takes rows 2 and 3, so data starts on row 4. 模板 had no opening stock, so its 期初
// cells are blank.
TEST_P(StatisticsExportsTest, StockAndTurnoverSheets) {
    Tfrmmaterialreport stock;
    const SheetReadBack back = exported(stock);
    const ReadSheet sum = back.sheet(0);
    EXPECT_EQ(sum.name(), "进出存汇总表");
    EXPECT_EQ(sum.text("C2"), "期初");
    EXPECT_TRUE(sum.merges().contains("I2:J2"));
    EXPECT_EQ(sum.row(4, 10), (QStringList{"一", "库存材料", "5", "50", "39", "3670", "18", "1350", "26", "2370"}));
    EXPECT_EQ(sum.row(6, 4), (QStringList{"三", "模板", "", ""}));
    EXPECT_EQ(back.sheet(2).name(), "库存明细表");
    EXPECT_EQ(back.sheet(2).row(8, 6), (QStringList{"3", "钢模板", "P3015", "块", "10", "1000"}));

    // On the 领用 sheet, a date column becomes an Excel date cell (type "d"), not text.
    Tfrmcylreport turnover;
    const SheetReadBack t = exported(turnover);
    EXPECT_EQ(t.sheet(0).name(), "在存在用统计表");
    EXPECT_EQ(t.sheet(0).row(4, 10),
              (QStringList{"1", "钢模板", "P3015", "块", "20", "2000", "10", "1000", "10", "1000"}));
    EXPECT_EQ(t.sheet(1).name(), "分配统计表");
    EXPECT_EQ(t.sheet(1).text("I3"), "二队");
    EXPECT_EQ(t.sheet(1).row(5, 10), (QStringList{"1", "钢模板", "P3015", "块", "10", "1000", "8", "800", "2", "200"}));
    EXPECT_EQ(t.sheet(2).name(), "领用情况统计表");
    EXPECT_EQ(t.sheet(2).text("B4"), "一队");
    EXPECT_EQ(t.sheet(2).type("F4"), "d");  // a date column's text is a date cell
    EXPECT_EQ(t.sheet(2).text("F4"), "2024-01-10 00:00:00");
}

// The stub records each path it is asked to open and reports success, so no program is started.
// Stock writes three sheets.
TEST_P(StatisticsExportsTest, ThePrintButtonWritesTheWorkbookAndOpensIt) {
    TempProgramFolder folder;
    QStringList opened;
    setExcelOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    Tfrmmaterialreport window;
    window.show();
    window.ToolButton1->click();
    window.ToolButton2->click();
    // The lambda holds a reference to the local list, so it is removed before that list goes out
    // of scope.
    setExcelOpener({});
    ASSERT_EQ(opened.size(), 1);
    const SheetReadBack back(opened.first());
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(back.sheet(1).name(), "进出存明细表");
    EXPECT_TRUE(messages->shown.isEmpty());
}
