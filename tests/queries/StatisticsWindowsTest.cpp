/*
 * Checks the four statistics report windows. The registry builds each one from its class name with
 * the right title and size. The receipt report fills its head and grids from the fixture. A closed
 * period chosen in the period grid is reported from its snapshots. An empty period list leaves the
 * report blank. A failed query shows one error and clears every grid. The helpers read a grid back
 * either as joined row texts or as its header captions, so the expectations compare plain strings.
 */
#include "ExbillReport.h"
#include "QueriesWindows.h"
#include "ReportHeadView.h"
#include "StatisticsFixture.h"
#include "WindowRegistry.h"
#include "DataGrid.h"
#include "cylreport.h"
#include "imbillReport.h"
#include "materialreport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {
class StatisticsWindowsTest : public StatisticsFixture {
protected:
    // The texts of a table's rows, cells joined by "|".
    static QStringList shown(const QTableView *table) {
        // Reads through the model, not the view, so rows scrolled out of sight still count. Empty
        // cells still add a separator: a cleared ten-column row reads as nine bars.
        const QAbstractItemModel *m = table->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
            out << cells.join("|");
        }
        return out;
    }
    static QStringList captions(const QTableView *table) {
        QStringList out;
        // The cast requires the table's horizontal header to be a ReportHeadView. Captions come
        // from its head blocks rather than from the model's header data, so texts of the upper
        // head levels, such as a source name, are found.
        for (const HeadBlock &b : static_cast<ReportHeadView *>(table->horizontalHeader())->blocks()) out << b.text;
        return out;
    }
};
VELLUMARK_ON_ENGINES(StatisticsWindowsTest);
}

TEST_P(StatisticsWindowsTest, TheFunctionTreeOpensTheFourReportsByTheirClassNames) {
    // The registry has to be filled before createWindow can resolve the class names below.
    registerQueriesWindows();
    const struct {
        const char *name, *title;
    } windows[] = {{"TfrmimbillReport", "材料入库报表"},
                   {"TfrmExbillReport", "材料出库报表"},
                   {"Tfrmmaterialreport", "材料库存、进出存报表"},
                   {"Tfrmcylreport", "周转材料统计报表"}};
    for (const auto &w : windows) {
        std::unique_ptr<QDialog> window = createWindow(w.name, nullptr);
        // The assert ends this test before a null window would be dereferenced; the class name is
        // printed so the failing entry is known.
        ASSERT_NE(window, nullptr) << w.name;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(w.title));
        EXPECT_EQ(window->size(), QSize(950, 600));
    }
}

TEST_P(StatisticsWindowsTest, ShowingTheReceiptWindowNamesTheSourcesInTheHeadAndStatisticsFillsTheGrids) {
    TfrmimbillReport window;
    window.show();
    EXPECT_EQ(window.StringGrid3->model()->columnCount(), 8);
    EXPECT_TRUE(captions(window.StringGrid3).contains("乙公司"));
    EXPECT_EQ(window.PageControl1->tabText(0), "材料入库存汇总表");
    // Panel2 holds the period choice and stays hidden until CheckBox1 is ticked, as the
    // closed-period test below shows.
    EXPECT_FALSE(window.Panel2->isVisible());
    // The grids and their heads draw in the window's own font.
    for (QTableView *grid : {window.StringGrid1, window.StringGrid3})
        for (QWidget *part : {static_cast<QWidget *>(grid), static_cast<QWidget *>(grid->horizontalHeader())})
            EXPECT_EQ(part->font().families(), window.font().families()) << part->objectName().toStdString();

    // Only ToolButton1 runs the statistics; before the click the grids hold no result rows.
    window.ToolButton1->click();
    EXPECT_EQ(shown(window.StringGrid1), (QStringList{"一|库存材料|39|3670.00|", "二|钢材|19|1670.00|", "三|模板|20|2000.00|"}));
    // The last row of the source grid has eight fields, matching the eight columns checked above.
    EXPECT_EQ(shown(window.StringGrid3).last(), "3|模板|20|2000.00|||20|2000.00");
    // An empty message list means the statistics ran without an error.
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(StatisticsWindowsTest, AChosenClosedPeriodIsComputedFromItsSnapshots) {
    closeJanuaryAndReceiveInFebruary();
    Tfrmmaterialreport window;
    window.show();
    window.CheckBox1->setChecked(true);
    EXPECT_TRUE(window.Panel2->isVisible());
    const QAbstractItemModel *periods = window.DBGridEh1->model();
    ASSERT_EQ(periods->rowCount(), 2);
    EXPECT_EQ(periods->index(1, 0).data().toString(), "2024-01-01");
    EXPECT_EQ(periods->index(1, 1).data().toString(), "2024-01-31");
    // Making the second row current sets period() to 2, that row's closed period; unticking later
    // brings back the current period 3.
    window.DBGridEh1->setCurrentIndex(periods->index(1, 0));
    EXPECT_EQ(window.period(), 2);
    window.ToolButton1->click();
    // The figures balance: 5 + 39 − 18 = 26 for quantity, and 50.00 + 3670.00 − 1350.00 = 2370.00
    // for amount.
    EXPECT_EQ(shown(window.StringGrid1).first(), "一|库存材料|5|50.00|39|3670.00|18|1350.00|26|2370.00");

    window.CheckBox1->setChecked(false);  // back to the current period, the grids emptied
    EXPECT_FALSE(window.Panel2->isVisible());
    EXPECT_EQ(shown(window.StringGrid1), QStringList{"|||||||||"});
    EXPECT_EQ(window.period(), 3);
}

TEST_P(StatisticsWindowsTest, TheHistoryWithoutClosedPeriodsLeavesTheReportEmpty) {
    // With periodlist empty, ticking the box finds no period and period() stays 0.
    exec("delete from periodlist");
    TfrmExbillReport window;
    window.show();
    window.CheckBox1->setChecked(true);
    EXPECT_EQ(window.period(), 0);
    window.ToolButton1->click();
    EXPECT_EQ(shown(window.StringGrid1), QStringList{"||||"});
    EXPECT_EQ(window.StringGrid4->model()->columnCount(), 4);  // no period, no project items
}

TEST_P(StatisticsWindowsTest, AFailingQueryShowsTheErrorAndNoHalfFilledReport) {
    Tfrmcylreport window;
    window.show();
    window.ToolButton1->click();
    // The first successful run proves the grid fills before any failure is provoked.
    ASSERT_EQ(shown(window.StringGrid1).size(), 1);
    exec("drop table cyldetaillist");  // the last grid's read fails
    window.ToolButton1->click();
    // Exactly one message is shown, an error. The grids are reset to one blank row instead of
    // keeping the earlier result or a partial one.
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_EQ(messages->shown[0].kind, MsgKind::Error);
    EXPECT_TRUE(messages->shown[0].text.startsWith("统计出错，报表没有完成！"));
    EXPECT_EQ(shown(window.StringGrid1), QStringList{"|||||||||"});
    EXPECT_EQ(shown(window.StringGrid2), QStringList{"|||||||||"});
}
