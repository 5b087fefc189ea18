/*
 * Sets up the turnover statistics window: three tabs over a TurnoverStatistics report that the
 * base owns, with the allocation head built from the department list. The current period's lists
 * are loaded during construction, so the heads name the departments before any computation.
 */
#include "cylreport.h"

#include "DM.h"
#include "StatisticsExports.h"
#include "frmconst.h"

#include <QTableView>


Tfrmcylreport::Tfrmcylreport(QWidget *owner)
    : Tfrmbasicreport(owner, std::make_unique<TurnoverStatistics>(*rmtDM)),
      statistics(static_cast<TurnoverStatistics &>(report())) {
    setObjectName("frmcylreport");
    setWindowTitle(QStringLiteral("周转材料统计报表"));
    StringGrid1 = addgrid(QStringLiteral("周转材料在库在用汇总报表"), "StringGrid1", 16);
    StringGrid2 = addgrid(QStringLiteral("周转材料在用分配表"), "StringGrid2", 16);
    StringGrid3 = addgrid(QStringLiteral("周转材料领用统计表"), "StringGrid3", 16);
    loadcurrentlists();
}

void Tfrmcylreport::showgrids() {
    // The allocation grid's column count is set from the department count before each draw: 6 plus
    // two per department.
    listcolumns(statistics.StringGrid2, 6, int(statistics.dptlist.size()));
    showgrid(StringGrid1, statistics.StringGrid1, DrawHeadTurnoverStock());
    showgrid(StringGrid2, statistics.StringGrid2, DrawHeadAllocation(6, statistics.dptlist));
    showgrid(StringGrid3, statistics.StringGrid3, DrawHeadTurnoverIssue());
}

void Tfrmcylreport::fillsheets(Workbook &book) {
    TurnoverStatisticsSheets(book, statistics);
}
