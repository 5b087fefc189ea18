#include "StockStatistics.h"

#include "DM.h"
#include "ReportGridRoutines.h"

#include <array>

namespace {
// Opening, receipts, issues and closing: a quantity and an amount each.
struct Pairs {
    std::array<Decimal, 4> num;
    std::array<Decimal, 4> cost;
};

void setPairs(StatGrid &grid, int row, int first, const Pairs &pairs) {
    for (int k = 0; k < 4; ++k) {
        setFigure(grid, first + 2 * k, row, pairs.num[k]);
        setFigure(grid, first + 2 * k + 1, row, pairs.cost[k]);
    }
}

void setClosing(StatGrid &grid, int row, const Pairs &pairs) {
    setFigure(grid, 4, row, pairs.num[3]);
    setFigure(grid, 5, row, pairs.cost[3]);
}
}

StockStatistics::StockStatistics(TrmtDM &dm) : StatisticsReport(dm) {
    grids = {&StringGrid1, &StringGrid2, &StringGrid3};
}

void StockStatistics::readlists(qlonglong p) {
    StringGrid3.setRowCount(4);
    breedlist = itemlist("prebreedlist", "prtname", p);
}

void StockStatistics::compute(qlonglong p) {
    int row1 = 2;
    int row2 = 2;
    int row3 = 1;
    int stocked = 0;  // the stock list numbers its materials across categories
    for (int i = 0; i < breedlist.size(); ++i) {
        const TCaptionList &item = breedlist[i];
        Pairs c;
        dm.GetTypeinitnumcost(c.num[0], c.cost[0], item.code, p);
        dm.GetTypeInnumcost(c.num[1], c.cost[1], item.code, p);
        dm.GetTypeexnumcost(c.num[2], c.cost[2], item.code, p);
        dm.GetTypeendnumcost(c.num[3], c.cost[3], item.code, p);
        setCategoryRow(StringGrid1, row1, i, item);
        setPairs(StringGrid1, row1++, 2, c);
        setCategoryRow(StringGrid2, row2, i, item);
        setPairs(StringGrid2, row2++, 4, c);
        setCategoryRow(StringGrid3, row3, i, item);
        setClosing(StringGrid3, row3++, c);
        if (item.bparent) continue;
        int shown = 0;
        for (const Tmtrlist &m : breedmaterials(item.code)) {
            Pairs f;
            dm.Getmtrinitnumcost(f.num[0], f.cost[0], p, m.mid);
            dm.Getmtrinnumcost(f.num[1], f.cost[1], p, m.mid);
            dm.Getmtrexnumcost(f.num[2], f.cost[2], p, m.mid);
            dm.Getmtrendnumcost(f.num[3], f.cost[3], p, m.mid);
            const Decimal nums = f.num[0] + f.num[1] + f.num[2] + f.num[3];
            const Decimal costs = f.cost[0] + f.cost[1] + f.cost[2] + f.cost[3];
            if (!(nums.isZero() && costs.isZero())) {
                setMaterialRow(StringGrid2, row2, ++shown, m);
                setPairs(StringGrid2, row2++, 4, f);
            }
            if (!(f.num[3].isZero() && f.cost[3].isZero())) {
                setMaterialRow(StringGrid3, row3, ++stocked, m);
                setClosing(StringGrid3, row3++, f);
            }
        }
    }
}
