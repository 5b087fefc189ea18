/*
 * Computes the turnover grids for a period. The material summary is copied straight from one
 * query. The department allocation is built from the department list and the materials of that
 * same query. The issue lines come from a second query, capped at kIssueLines. readlists empties
 * mtrlist, so compute must follow it to fill mtrlist again before the allocation is built.
 */
#include "TurnoverStatistics.h"

#include "DM.h"
#include "ReportGridRoutines.h"

TurnoverStatistics::TurnoverStatistics(TrmtDM &dm) : StatisticsReport(dm) {
    grids = {&StringGrid1, &StringGrid2, &StringGrid3};
    using K = StatGrid::Kind;
    StringGrid1.setKinds(GridKinds::materialPairs);
    StringGrid2.setKinds(GridKinds::materialPairs);
    // 序号, 领用单位, 材料名称, 规格型号, 单位, 期初日期, 数量, 期末日期, 数量, 备注
    StringGrid3.setKinds({K::Text, K::Text, K::Text, K::Text, K::Text, K::Date, K::Quantity, K::Date, K::Quantity,
                          K::Text});
}

void TurnoverStatistics::readlists(qlonglong p) {
    mtrlist.clear();
    dptlist = itemlist("predptlist", "dptname", p);
    breedlist = itemlist("prebreedlist", "prtname", p);
}

void TurnoverStatistics::compute(qlonglong p) {
    const DataPacket materials = dm.getcylmaterials(p);
    DataSetToGrid(StringGrid1, materials, 2, 0, 9);
    const int fid = materials.fieldIndex("fid"), mname = materials.fieldIndex("mname"),
              munit = materials.fieldIndex("munit"), mtype = materials.fieldIndex("mtype");
    mtrlist.reserve(materials.rowCount());
    // The field indexes are looked up once, so each row is read by position.
    for (const PacketRow &row : materials.rows)
        mtrlist.push_back({row.values[fid].toLongLong(), row.values[mname].toString(), row.values[munit].toString(),
                           row.values[mtype].toString()});
    FillTurnoverDeptGrid(dm, StringGrid2, 6, 3, p, dptlist, mtrlist);
    DataSetToGrid(StringGrid3, dm.getcylissues(p, kIssueLines), 2, 0, 10);
}
