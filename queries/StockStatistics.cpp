/*
 * Fills the three stock grids for a period. The first holds each category's opening, receipt,
 * issue and closing pairs, the second adds the materials that moved under each leaf category, and
 * the third is a closing stock list. The constructor registers all three grids with the base, so
 * clearing and computing reach each of them. readlists must run before compute, because compute
 * walks breedlist. compute reads all four flows for every category and every material up front,
 * then writes rows in breedlist order, keeping a separate row counter for each grid.
 */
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

// Writes the four pairs into eight adjacent columns starting at first. For example, first 2 puts
// opening in columns 2 and 3, receipts in 4 and 5, issues in 6 and 7, and closing in 8 and 9.
void setPairs(StatGrid &grid, int row, int first, const Pairs &pairs) {
    for (int k = 0; k < 4; ++k) {
        setFigure(grid, first + 2 * k, row, pairs.num[k]);
        setFigure(grid, first + 2 * k + 1, row, pairs.cost[k]);
    }
}

// Writes only the closing pair, in columns 4 and 5 of the stock list.
void setClosing(StatGrid &grid, int row, const Pairs &pairs) {
    setFigure(grid, 4, row, pairs.num[3]);
    setFigure(grid, 5, row, pairs.cost[3]);
}
}

StockStatistics::StockStatistics(TrmtDM &dm) : StatisticsReport(dm) {
    grids = {&StringGrid1, &StringGrid2, &StringGrid3};
    StringGrid1.setKinds(GridKinds::categoryPairs);
    StringGrid2.setKinds(GridKinds::materialPairs);
    StringGrid3.setKinds(GridKinds::materialList);
}

void StockStatistics::readlists(qlonglong p) {
    StringGrid3.setRowCount(4);
    breedlist = itemlist("prebreedlist", "prtname", p);
}

void StockStatistics::compute(qlonglong p) {
    // Opening, receipts, issues and closing, each read for every category and material at once.
    constexpr TrmtDM::StatFlow flows[4] = {TrmtDM::StatFlow::Opening, TrmtDM::StatFlow::Receipts,
                                           TrmtDM::StatFlow::Issues, TrmtDM::StatFlow::Closing};
    const QStringList codes = breedcodes();
    std::array<StatisticsSums, 4> categories, materials;
    for (int k = 0; k < 4; ++k) {
        categories[k] = dm.typesums(flows[k], codes, p);
        materials[k] = dm.mtrsums(flows[k], p);
    }
    const QHash<QString, MaterialItems> leaves = leafmaterials();
    // sums[k].at(key) reads one key's figure in flow k, so the same lambda serves both category
    // codes and material ids.
    const auto pairs = [](const std::array<StatisticsSums, 4> &sums, const auto &key) {
        Pairs out;
        for (int k = 0; k < 4; ++k) {
            const NumCost f = sums[k].at(key);
            out.num[k] = f.num;
            out.cost[k] = f.cost;
        }
        return out;
    };
    // Rows above these starting rows are not written here: rows 0 and 1 in the first two grids,
    // and row 0 in the stock list.
    int row1 = 2;
    int row2 = 2;
    int row3 = 1;
    int stocked = 0;  // the stock list numbers its materials across categories
    for (int i = 0; i < breedlist.size(); ++i) {
        const TCaptionList &item = breedlist[i];
        const Pairs c = pairs(categories, item.code);
        setCategoryRow(StringGrid1, row1, i, item);
        setPairs(StringGrid1, row1++, 2, c);
        setCategoryRow(StringGrid2, row2, i, item);
        setPairs(StringGrid2, row2++, 4, c);
        setCategoryRow(StringGrid3, row3, i, item);
        setClosing(StringGrid3, row3++, c);
        // A parent category gets only its own row; materials are listed only under leaf
        // categories.
        if (item.bparent) continue;
        int shown = 0;
        for (const Tmtrlist &m : leaves.value(item.code)) {
            const Pairs f = pairs(materials, m.mid);
            const Decimal nums = f.num[0] + f.num[1] + f.num[2] + f.num[3];
            const Decimal costs = f.cost[0] + f.cost[1] + f.cost[2] + f.cost[3];
            // A material is skipped in the second grid only when both its quantity total and its
            // amount total over the four flows are zero. Its number restarts at 1 in each
            // category.
            if (!(nums.isZero() && costs.isZero())) {
                setMaterialRow(StringGrid2, row2, ++shown, m);
                setPairs(StringGrid2, row2++, 4, f);
            }
            // The stock list takes a material only when its closing quantity or closing amount is
            // nonzero. Its number continues across categories.
            if (!(f.num[3].isZero() && f.cost[3].isZero())) {
                setMaterialRow(StringGrid3, row3, ++stocked, m);
                setClosing(StringGrid3, row3++, f);
            }
        }
    }
}
