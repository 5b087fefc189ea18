/*
 * Tests how statistics grids and query grids are shown: StatGrid's growth and text storage, the
 * text and alignment StatGridModel gives each column kind, ColumnSizer's widths and tooltips,
 * DataGrid showing a dataset with figure columns, and the settings and sheet of the bill query
 * export. The widget tests show real views and wait until they are exposed, so widths and tooltips
 * are measured on laid-out widgets.
 */
#include "BillQuerySheet.h"
#include "ClientDataSet.h"
#include "ColumnSizer.h"
#include "DataGrid.h"
#include "Decimal.h"
#include "FigureFormats.h"
#include "ReportGridRoutines.h"
#include "SheetReadBack.h"
#include "StatGrid.h"
#include "StatGridModel.h"
#include "Workbook.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {
using K = StatGrid::Kind;

// Reads the alignment that the model gives one cell through the text-alignment role.
Qt::Alignment alignment(const QAbstractItemModel &m, int row, int col) {
    return m.index(row, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
}

// The grid starts with five rows and grows as rows are set, to n+2 rows with its two fixed rows.
// The model shows only the n rows below the fixed ones, and the figure column 11 shows two
// decimals.
TEST(StatGridFill, GrowsRowByRowToEverySizeWithEveryTextKept) {
    for (const int n : {1000, 4000}) {
        StatGrid grid(12, 5, 2);
        grid.setKinds(GridKinds::materialPairs);
        for (int i = 0; i < n; ++i) {
            // Grid row 2+i gets the number i+1, so the first row below the head reads "1".
            setMaterialRow(grid, 2 + i, i + 1, {i, QString("材料%1").arg(i), "个", QString("型%1").arg(i)});
            setFigure(grid, 11, 2 + i, Decimal(i));
        }
        ASSERT_EQ(grid.RowCount(), n + 2) << n;
        EXPECT_EQ(grid.Cells(0, 2), "1");
        EXPECT_EQ(grid.Cells(1, n + 1), QString("材料%1").arg(n - 1));
        EXPECT_EQ(grid.Cells(11, n + 1), QString::number(n - 1));
        StatGridModel model;
        model.show(&grid, {});
        ASSERT_EQ(model.rowCount(), n);
        EXPECT_EQ(model.index(n - 1, 2).data().toString(), QString("型%1").arg(n - 1));
        EXPECT_EQ(model.index(n - 1, 11).data().toString(), QString::number(n - 1) + ".00");
    }
}

// The grid keeps its texts in one block: cells written over thousands of
// times (the block compacted on the way), copied from the grid itself, and
// kept through changes of rows and columns read back as last written.
TEST(StatGridFill, TextsWrittenOverCopiedAndResizedReadBackAsLastWritten) {
    StatGrid grid(3, 4, 1);
    QVector<QStringList> expected(4, QStringList(3));
    // Compares every cell of the grid with expected, row by row, and stops the test at the first
    // difference.
    const auto check = [&](const char *step) {
        ASSERT_EQ(grid.RowCount(), expected.size()) << step;
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c) ASSERT_EQ(grid.Cells(c, r), expected[r][c]) << step << r << c;
    };
    // 6000 writes go round the 12 cells, column k%3 and row k%4, and every seventh text is empty,
    // so each cell is written over hundreds of times.
    for (int k = 0; k < 6000; ++k) {
        const QString text = k % 7 ? QString("第%1次").arg(k) : QString();
        grid.setCells(k % 3, k % 4, text);
        expected[k % 4][k % 3] = text;
    }
    check("written over");
    // The source text is read from the same grid that is written.
    grid.setCells(0, 1, grid.cellView(2, 3));
    expected[1][0] = expected[3][2];
    check("copied from itself");
    // Shrinking to two rows and growing back to five leaves rows 2 to 4 empty; setCellGrowing at
    // row 5 then adds a sixth row.
    grid.setRowCount(2);
    expected.resize(2);
    grid.setRowCount(5);
    expected.resize(5, QStringList(3));
    grid.setCellGrowing(2, 5, QStringLiteral("长出的一行"));
    expected.push_back({QString(), QString(), QStringLiteral("长出的一行")});
    check("rows dropped and grown");
    // The text written into the grown column 4 goes when the grid shrinks to two columns; the
    // first two columns keep theirs.
    grid.setColCount(5);
    grid.setCells(4, 0, QStringLiteral("新列"));
    grid.setColCount(2);
    for (QStringList &row : expected) row = row.mid(0, 2);
    check("columns grown and dropped");
    EXPECT_EQ(grid.Cells(2, 0), "");  // beyond the columns
}

class GridShowingTest : public ::testing::Test {
protected:
    // Hides any tooltip still showing, sends a tooltip help event at the cell's centre and returns
    // the text shown, or an empty string if none appears.
    static QString tip(QTableView &view, const QModelIndex &index) {
        QToolTip::hideText();
        const QPoint at = view.visualRect(index).center();
        QHelpEvent event(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

// An Amount shows two decimals ("4100" becomes "4100.00") while a Quantity shows as typed; texts
// align left, figures right and dates centre.
TEST_F(GridShowingTest, StatisticsFiguresDatesAndTextsShowAlignedAndWhole) {
    const QString longtext = QString("HRB400E 抗震螺纹钢筋 ").repeated(6);
    StatGrid grid(5, 2, 1);
    grid.setKinds({K::Text, K::Quantity, K::Amount, K::Date, K::Text});
    const QStringList row{"螺纹钢", "12.5", "4100", "2026-12-31", longtext};
    for (int c = 0; c < 5; ++c) grid.setCells(c, 1, row[c]);
    QTableView view;
    auto *model = new StatGridModel(&view);
    view.setModel(model);
    model->show(&grid, {{0, 0, 1, 1, "材料名称"}, {3, 0, 1, 1, "日期"}});
    const QStringList shown{"螺纹钢", "12.5", "4100.00", "2026-12-31", longtext};
    const Qt::Alignment aligned[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                     Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
                                     Qt::AlignLeft | Qt::AlignVCenter};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(model->index(0, c).data().toString(), shown[c]) << c;
        EXPECT_EQ(alignment(*model, 0, c), aligned[c]) << c;
    }
    EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "日期");

    ColumnSizer sizer(&view);
    view.resize(1200, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    sizer.fitAll(20);
    for (int c = 0; c < 4; ++c) EXPECT_GE(view.columnWidth(c), ColumnSizer::textWidth(view, shown[c])) << c;
    // A text wider than the cap is cut to the cap width.
    EXPECT_EQ(view.columnWidth(4), sizer.cap());  // the long text is capped ...
    EXPECT_EQ(tip(view, model->index(0, 3)), "");  // a whole text needs no tooltip ...
    EXPECT_EQ(tip(view, model->index(0, 4)), longtext);  // ... a cut one shows whole in it
    // The two columns are widened until together they are 500 pixels wide.
    sizer.widenSpan(1, 2, 500);
    EXPECT_EQ(view.columnWidth(1) + view.columnWidth(2), 500);
}

// The widths from the texts gathered in one pass over the rows are those of
// measuring each column through the model, also where the widest text comes
// after longer ones: an amount that gains its decimals, a zero or a carried
// digit when shown, wide characters after longer narrow texts.
TEST_F(GridShowingTest, StatisticsColumnsFromOnePassAreAsWideAsFromTheModel) {
    // Each column gets eight filler texts and then its own last texts. The widest shown text comes
    // after longer raw ones: "1234567" shows as "1234567.00", and wide characters follow the
    // longer narrow "abcdefgh".
    const QString filler[] = {"99999.995", "abcdefgh", "1234.5678"};
    const QStringList last[] = {{"5", ".5", "9.999", "-12", "", "1234567"}, {"钢筋", "", "x", "螺纹钢筋螺"}, {"1", "22"}};
    StatGrid grid(3, 1, 1);
    grid.setKinds({K::Amount, K::Text, K::Quantity});
    for (int c = 0; c < 3; ++c) {
        const QStringList texts = QStringList(8, filler[c]) + last[c];
        for (int r = 0; r < texts.size(); ++r) grid.setCellGrowing(c, r + 1, texts[r]);
    }
    QTableView view;
    auto *model = new StatGridModel(&view);
    view.setModel(model);
    model->show(&grid, {});
    ColumnSizer sizer(&view, 2000);
    sizer.fitAll();
    QVector<int> widths;
    for (int c = 0; c < 3; ++c) widths << view.columnWidth(c);
    // Shrinking the columns first means the second fit cannot pass by keeping the first widths.
    for (int c = 0; c < 3; ++c) view.setColumnWidth(c, 1);
    sizer.fitAll(model->longestTexts());
    for (int c = 0; c < 3; ++c) EXPECT_EQ(view.columnWidth(c), widths[c]) << c;
    EXPECT_EQ(widths[0], ColumnSizer::textWidth(view, "1234567.00"));
    EXPECT_EQ(widths[1], ColumnSizer::textWidth(view, "螺纹钢筋螺"));
}

TEST_F(GridShowingTest, AQueryGridShowsAmountsWithTheirDecimalsAndWidensToItsTexts) {
    ClientDataSet ds;
    ds.CreateDataSet({{"bdate", FieldType::DateTime}, {"mtype", FieldType::Text}, {"qty", FieldType::Decimal},
                      {"dprice", FieldType::Decimal}});
    ds.Append();
    ds.FieldByName("bdate").setValue(QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    ds.FieldByName("mtype").setValue(QStringLiteral("HRB400E Φ12×9000"));
    ds.FieldByName("qty").setValue(QVariant::fromValue(Decimal::fromUnits(125000)));
    // A whole Decimal(4100) shows as "4100.00", while fromUnits(125000) shows as "12.5".
    ds.FieldByName("dprice").setValue(QVariant::fromValue(Decimal(4100)));
    ds.Post();
    QVector<GridColumn> columns;
    for (const char *field : {"bdate", "mtype", "qty", "dprice"}) {
        GridColumn c;
        c.field = field;
        c.title = field;
        c.width = 30;
        formatfigurecolumn(c);
        columns << c;
    }
    DataGrid grid;
    grid.setFitColumns(true);
    grid.setColumns(columns);
    grid.setReadOnly(true);
    grid.setContentWidths(true);
    grid.setDataSet(&ds);
    grid.resize(300, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QAbstractItemModel &m = *grid.model();
    const QStringList shown{"2026-12-31", "HRB400E Φ12×9000", "12.5", "4100.00"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(m.index(0, c).data().toString(), shown[c]) << c;
        EXPECT_GE(grid.columnWidth(c), ColumnSizer::textWidth(grid, shown[c])) << c;
    }
    EXPECT_EQ(alignment(m, 0, 3), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(alignment(m, 0, 1), Qt::AlignLeft | Qt::AlignVCenter);
}

// billqueryexport gives the sheet title, the first data row and the field count for a result kind,
// a totals flag and a bill style. Receipt styles 2 and 3 have two head rows, so data starts at row
// 4; receipt style 4 and issue style 3 give 0 fields.
TEST(BillQuerySheetTest, TheSheetHeadAndRowsFollowTheResultKindAndBillStyle) {
    const struct {
        bool receipt, totals;
        int style;
        const char *title;
        int firstrow, fields;
    } cases[] = {{true, true, 1, "材料入库汇总清单", 3, 6},  {true, false, 1, "材料入库明细表", 3, 9},
                 {true, false, 2, "材料入库明细表", 4, 12},  {true, false, 3, "材料入库明细表", 4, 12},
                 {true, false, 4, "材料入库明细表", 3, 0},   {false, true, 2, "材料出库汇总清单", 3, 6},
                 {false, false, 1, "材料出库明细表", 3, 9},  {false, false, 2, "材料出库明细表", 4, 12},
                 {false, false, 3, "材料出库明细表", 3, 0}};
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const BillQueryExport e = billqueryexport(c.receipt, c.totals, c.style);
        const QString which = QString("%1 %2 %3").arg(c.receipt).arg(c.totals).arg(c.style);
        EXPECT_EQ(e.title, QString::fromUtf8(c.title)) << which.toStdString();
        EXPECT_EQ(e.firstrow, c.firstrow) << which.toStdString();
        EXPECT_EQ(e.fields, c.fields) << which.toStdString();
    }
    ClientDataSet rows;
    rows.CreateDataSet({{"mname", FieldType::Text}, {"qty", FieldType::Decimal}});
    rows.Append();
    rows.FieldByName("mname").setValue(QStringLiteral("螺纹钢"));
    rows.Post();
    Workbook book;
    // With receipt style 2 the rows start at row 4, with the number in A and the first field in B.
    BillQuerySheet(book, billqueryexport(true, false, 2), &rows);
    book.save(dir.filePath("lines.xlsx"));
    const ReadSheet s = SheetReadBack(dir.filePath("lines.xlsx")).sheet(0);
    EXPECT_EQ(s.number("A4"), 1);
    EXPECT_EQ(s.text("B4"), QStringLiteral("螺纹钢"));
    Workbook none;
    // Without a dataset only the head is written, so row 3 stays empty.
    BillQuerySheet(none, billqueryexport(false, true, 1), nullptr);
    none.save(dir.filePath("none.xlsx"));
    EXPECT_FALSE(SheetReadBack(dir.filePath("none.xlsx")).sheet(0).has("A3"));
}
}  // namespace
