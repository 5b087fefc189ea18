/*
 * Sets up the receipt statistics window: three tabs over a ReceiptStatistics report, with the
 * balance head built from the report's cflist. It draws the empty grids during construction, and
 * it loads the current lists through FormShow each time the program shows it.
 */
#include "imbillReport.h"

#include "DM.h"
#include "StatisticsExports.h"
#include "frmconst.h"

#include <QTableView>



TfrmimbillReport::TfrmimbillReport(QWidget *owner)
    : Tfrmbasicreport(owner, std::make_unique<ReceiptStatistics>(*rmtDM)),
      statistics(static_cast<ReceiptStatistics &>(report())) {
    setObjectName("frmimbillReport");
    setWindowTitle(QStringLiteral("材料入库报表"));
    StringGrid1 = addgrid(QStringLiteral("材料入库存汇总表"), "StringGrid1", 16);
    StringGrid2 = addgrid(QStringLiteral("材料入库明细表"), "StringGrid2", 16);
    StringGrid3 = addgrid(QStringLiteral("入库来源平衡表"), "StringGrid3", 16);
    showgrids();
}

void TfrmimbillReport::FormShow() { loadcurrentlists(); }

void TfrmimbillReport::showgrids() {
    // The balance grid's column count is set before each draw: 4 plus two per cflist item.
    listcolumns(statistics.StringGrid3, 4, int(statistics.cflist.size()));
    showgrid(StringGrid1, statistics.StringGrid1, DrawHeadCategorySum());
    showgrid(StringGrid2, statistics.StringGrid2, DrawHeadMaterialSum());
    showgrid(StringGrid3, statistics.StringGrid3, DrawHeadBalance(4, statistics.cflist, QStringLiteral("收入")));
}

void TfrmimbillReport::fillsheets(Workbook &book) {
    ReceiptStatisticsSheets(book, statistics);
}
