/*
 * Computes a statistics report's grids inside a read transaction. calsdata clears the grids and
 * reads the item lists for period p; for a non-zero p it also runs compute under a
 * StatisticsScope. inreadtransaction commits on success, or rolls back and records the error. The
 * helpers turn the data module's rows into category and material lists, and flowgrids writes one
 * flow into a sum grid and a detail grid.
 */
#include "StatisticsReport.h"

#include "DM.h"
#include "EAbort.h"
#include "NativeStatement.h"
#include "Decimal.h"
#include "ReportGridRoutines.h"

#include <algorithm>

StatisticsReport::StatisticsReport(TrmtDM &dm) : dm(dm) {}

template <class Work> bool StatisticsReport::inreadtransaction(Work work) {
    // The error of an earlier call is dropped, so error_ is empty after a successful run.
    error_.clear();
    try {
        dm.BeginReadTrans();
        work();
        dm.CommitTrans();
        return true;
    } catch (const EAbort &) {
        error_ = dm.laststatisticserror();
    } catch (const std::exception &e) {
        error_ = QString::fromStdString(e.what());
    }
    dm.RollbackTrans();
    return false;
}

bool StatisticsReport::calsdata(qlonglong p) {
    const bool done = inreadtransaction([&] {
        cleargrids();
        readlists(p);
        // Each table of the period is read once for all the report's figures.
        const TrmtDM::StatisticsScope rows(dm);
        if (p != 0) compute(p);
    });
    // Grids half filled before a failure are emptied again, so no partial figures remain.
    if (!done) cleargrids();
    return done;
}

bool StatisticsReport::loadlists(qlonglong p) {
    return inreadtransaction([&] { readlists(p); });
}

void StatisticsReport::cleargrids() {
    for (StatGrid *grid : grids) ClearGridRows(*grid);
}

CaptionItems StatisticsReport::itemlist(const QString &table, const QString &captionField, qlonglong p) {
    if (p == 0) return {};
    const DataPacket rows = dm.getreportitems(table, p);
    const int fid = rows.fieldIndex("fid");
    const int caption = rows.fieldIndex(captionField);
    const int code = rows.fieldIndex("code");
    const int bparent = rows.fieldIndex("bparent");
    CaptionItems items;
    for (const PacketRow &row : rows.rows) {
        TCaptionList item;
        item.fid = row.values[fid].toLongLong();
        item.caption = row.values[caption].toString();
        // code and bparent are read only when the packet has those fields; fid and the caption
        // field are indexed without that check.
        if (code >= 0) item.code = row.values[code].toString();
        if (bparent >= 0) item.bparent = row.values[bparent].toBool();
        items.push_back(item);
    }
    return items;
}

QStringList StatisticsReport::breedcodes() const {
    QStringList codes;
    for (const TCaptionList &item : breedlist) codes << item.code;
    return codes;
}

QHash<QString, MaterialItems> StatisticsReport::leafmaterials() {
    QStringList leaves;
    for (const TCaptionList &item : breedlist)
        if (!item.bparent) leaves << item.code;
    QVector<MaterialItems> ofleaf(leaves.size());
    dm.getbreedmaterials(leaves, [&](const ResultRow &row) {
        ofleaf[row.integer(0)].push_back({row.integer(1), row.text(2), row.text(4), row.text(3)});
    });
    // Each category lists its materials in id order.
    QHash<QString, MaterialItems> materials;
    for (qsizetype i = 0; i < leaves.size(); ++i) {
        MaterialItems &items = ofleaf[i];
        std::sort(items.begin(), items.end(), [](const Tmtrlist &a, const Tmtrlist &b) { return a.mid < b.mid; });
        MaterialItems &listed = materials[leaves[i]];
        // Two leaves with the same code share one entry: the second one's materials are appended
        // after the first's.
        if (listed.isEmpty()) listed = std::move(items);
        else listed += items;
    }
    return materials;
}

void StatisticsReport::flowgrids(StatGrid &sum, StatGrid &detail, bool writezeros, TrmtDM::StatFlow flow,
                                 qlonglong p) {
    const auto figures = [&](StatGrid &grid, int col, int row, const NumCost &f) {
        // With writezeros, 0 figures are written as text; otherwise exact zeros leave the cell
        // empty.
        const auto write = writezeros ? setFigureText : setFigure;
        write(grid, col, row, f.num);
        write(grid, col + 1, row, f.cost);
    };
    const StatisticsSums categories = dm.typesums(flow, breedcodes(), p);
    const StatisticsSums moved = dm.mtrsums(flow, p);
    const QHash<QString, MaterialItems> materials = leafmaterials();
    int row1 = 1;
    int row2 = 1;
    for (int i = 0; i < breedlist.size(); ++i) {
        const TCaptionList &item = breedlist[i];
        const NumCost category = categories.at(item.code);
        setCategoryRow(sum, row1, i, item);
        // Sum rows carry quantity and amount in columns 2 and 3, and detail rows in 4 and 5, as
        // the category and material layouts place them.
        figures(sum, 2, row1++, category);
        setCategoryRow(detail, row2, i, item);
        figures(detail, 4, row2++, category);
        if (item.bparent) continue;
        int shown = 0;
        for (const Tmtrlist &m : materials.value(item.code)) {
            const NumCost material = moved.at(m.mid);
            // A material with neither quantity nor amount gets no row. shown counts only the
            // listed materials: 1, 2, ... anew in each category.
            if (material.num.isZero() && material.cost.isZero()) continue;
            setMaterialRow(detail, row2, ++shown, m);
            figures(detail, 4, row2++, material);
        }
    }
}
