/*
 * Builds the issue statistics window from four grids on the base report and an IssueStatistics
 * object. The base owns that object, and this class reaches it through a typed reference. The
 * balance grids' column counts follow the department and project lists. Export to a workbook goes
 * to IssueStatisticsSheets.
 */
#include "ExbillReport.h"

#include "DM.h"
#include "StatisticsExports.h"
#include "frmconst.h"

#include <QTableView>


TfrmExbillReport::TfrmExbillReport(QWidget *owner)
    : Tfrmbasicreport(owner, std::make_unique<IssueStatistics>(*rmtDM)),
      statistics(static_cast<IssueStatistics &>(report())) {
    setObjectName("frmExbillReport");
    setWindowTitle(QStringLiteral("材料出库报表"));
    StringGrid1 = addgrid(QStringLiteral("材料出库情况汇总表"), "StringGrid1", 16);
    StringGrid2 = addgrid(QStringLiteral("材料出库情况明细表"), "StringGrid2", 16);
    StringGrid3 = addgrid(QStringLiteral("出库领用平衡表"), "StringGrid3", 16);
    StringGrid4 = addgrid(QStringLiteral("出库使用平等表"), "StringGrid4", 16);
    // Only the fourth grid's container is renamed.
    StringGrid4->parentWidget()->setObjectName("Panel9");
    // Called from the constructor, this resolves to this class's showgrids, with the lists as they
    // are at construction.
    showgrids();
}

// The lists are loaded each time the program shows the window.
void TfrmExbillReport::FormShow() { loadcurrentlists(); }

void TfrmExbillReport::showgrids() {
    // The balance grids get one column per department or project, set before the heads that name
    // them are drawn.
    listcolumns(statistics.StringGrid3, 4, int(statistics.dptlist.size()));
    listcolumns(statistics.StringGrid4, 4, int(statistics.pjtlist.size()));
    showgrid(StringGrid1, statistics.StringGrid1, DrawHeadCategorySum());
    showgrid(StringGrid2, statistics.StringGrid2, DrawHeadMaterialSum());
    showgrid(StringGrid3, statistics.StringGrid3, DrawHeadBalance(4, statistics.dptlist, QStringLiteral("支出")));
    showgrid(StringGrid4, statistics.StringGrid4, DrawHeadBalance(4, statistics.pjtlist, QStringLiteral("支出")));
}

void TfrmExbillReport::fillsheets(Workbook &book) {
    IssueStatisticsSheets(book, statistics);
}
