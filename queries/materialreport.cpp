/*
 * Builds the material stock report window. The base report owns a StockStatistics. showgrids pairs
 * each of its three result grids with a form grid and a header, and fillsheets exports it.
 */
#include "materialreport.h"

#include "DM.h"
#include "StatisticsExports.h"
#include "frmconst.h"

#include <QTableView>


Tfrmmaterialreport::Tfrmmaterialreport(QWidget *owner)
    : Tfrmbasicreport(owner, std::make_unique<StockStatistics>(*rmtDM)),
      statistics(static_cast<StockStatistics &>(report())) {
    setObjectName("frmmaterialreport");
    setWindowTitle(QStringLiteral("材料库存、进出存报表"));
    StringGrid1 = addgrid(QStringLiteral("材料进出存汇总报表"), "StringGrid1", 17);
    QFont font = StringGrid1->font();
    font.setPixelSize(12);
    StringGrid1->setFont(font);
    StringGrid2 = addgrid(QStringLiteral("材料进出存明细表"), "StringGrid2", 17);
    StringGrid3 = addgrid(QStringLiteral("材料库存情况报表"), "StringGrid3", 17);
    showgrids();
}

void Tfrmmaterialreport::showgrids() {
    showgrid(StringGrid1, statistics.StringGrid1, DrawHeadInOutSum());
    showgrid(StringGrid2, statistics.StringGrid2, DrawHeadInOutDetail());
    showgrid(StringGrid3, statistics.StringGrid3, DrawHeadMaterialStock());
}

void Tfrmmaterialreport::fillsheets(Workbook &book) {
    StockStatisticsSheets(book, statistics);
}
