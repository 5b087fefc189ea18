#include "ReceiptStatistics.h"

#include "DM.h"
#include "ReportGridRoutines.h"

ReceiptStatistics::ReceiptStatistics(TrmtDM &dm) : StatisticsReport(dm) {
    grids = {&StringGrid1, &StringGrid2, &StringGrid3};
}

void ReceiptStatistics::readlists(qlonglong p) {
    cflist = itemlist("precflist", "prtname", p);
    breedlist = itemlist("prebreedlist", "prtname", p);
}

void ReceiptStatistics::compute(qlonglong p) {
    flowgrids(
        StringGrid1, StringGrid2, true,
        [&](Decimal &num, Decimal &cost, const QString &code) { dm.GetTypeInnumcost(num, cost, code, p); },
        [&](Decimal &num, Decimal &cost, qlonglong mid) { dm.Getmtrinnumcost(num, cost, p, mid); });
    FillReceiptSourceGrid(dm, StringGrid3, 4, 3, p, cflist, breedlist);
}
