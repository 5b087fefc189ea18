/*
 * Fills three statistics grids for a period: the receipt flow grids, and a cross of categories
 * against material sources. The cross uses the source and category captions that readlists loads.
 */
#include "ReceiptStatistics.h"

#include "DM.h"
#include "ReportGridRoutines.h"

ReceiptStatistics::ReceiptStatistics(TrmtDM &dm) : StatisticsReport(dm) {
    grids = {&StringGrid1, &StringGrid2, &StringGrid3};
    StringGrid1.setKinds(GridKinds::categorySum);
    StringGrid2.setKinds(GridKinds::materialList);
    StringGrid3.setKinds(GridKinds::categoryPairs);
}

void ReceiptStatistics::readlists(qlonglong p) {
    cflist = itemlist("precflist", "prtname", p);
    breedlist = itemlist("prebreedlist", "prtname", p);
}

void ReceiptStatistics::compute(qlonglong p) {
    flowgrids(StringGrid1, StringGrid2, true, TrmtDM::StatFlow::Receipts, p);
    FillReceiptSourceGrid(dm, StringGrid3, 4, 3, p, cflist, breedlist);
}
