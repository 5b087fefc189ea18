/*
 * Fills four statistics grids for a period. readlists loads the department, project and category
 * captions, and compute builds the issue grids from those lists.
 */
#include "IssueStatistics.h"

#include "DM.h"
#include "ReportGridRoutines.h"

IssueStatistics::IssueStatistics(TrmtDM &dm) : StatisticsReport(dm) {
    grids = {&StringGrid1, &StringGrid2, &StringGrid3, &StringGrid4};
    StringGrid1.setKinds(GridKinds::categorySum);
    StringGrid2.setKinds(GridKinds::materialList);
    StringGrid3.setKinds(GridKinds::categoryPairs);
    StringGrid4.setKinds(GridKinds::categoryPairs);
}

void IssueStatistics::readlists(qlonglong p) {
    dptlist = itemlist("predptlist", "dptname", p);
    pjtlist = itemlist("prepjtlist", "pjtname", p);
    breedlist = itemlist("prebreedlist", "prtname", p);
}

void IssueStatistics::compute(qlonglong p) {
    flowgrids(StringGrid1, StringGrid2, false, TrmtDM::StatFlow::Issues, p);
    // Both crosses use the categories as rows. Data rows start at row 3, and the per-item pairs
    // start at column 4, after the total pair in columns 2 and 3.
    FillIssueDeptGrid(dm, StringGrid3, 4, 3, p, dptlist, breedlist);
    FillIssueProjectGrid(dm, StringGrid4, 4, 3, p, pjtlist, breedlist);
}
