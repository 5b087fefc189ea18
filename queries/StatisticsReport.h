#pragma once
#include "CaptionList.h"
#include "DM.h"
#include "StatGrid.h"

#include <QHash>
#include <QString>
#include <vector>


// What a statistics report computes, without widgets: its grids for a period,
// read in one read transaction so that the figures agree with each other
// while others post. A failing query leaves every grid empty and keeps the
// error.
class StatisticsReport {
public:
    explicit StatisticsReport(TrmtDM &dm);
    virtual ~StatisticsReport() = default;
    StatisticsReport(const StatisticsReport &) = delete;
    StatisticsReport &operator=(const StatisticsReport &) = delete;

    // Computes the grids of period p (0: none, the grids stay empty); false
    // when a query failed.
    bool calsdata(qlonglong p);
    QString error() const { return error_; }
    // Empties the grids below their heads.
    void cleargrids();
    // Loads the item lists of period p that the heads name, before any computation.
    bool loadlists(qlonglong p);

    std::vector<StatGrid *> grids;
    CaptionItems breedlist;

protected:
    // Fills the grids of a period that is not 0; a query that fails throws.
    virtual void compute(qlonglong p) = 0;
    // Makes the item lists anew for period p.
    virtual void readlists(qlonglong p) = 0;
    // An item list of period p with its captions from the named column; none for period 0.
    CaptionItems itemlist(const QString &table, const QString &captionField, qlonglong p);
    // The codes of the category items.
    QStringList breedcodes() const;
    // The materials of each leaf category item, by its code.
    QHash<QString, MaterialItems> leafmaterials();
    // The category and material grids of receipts or issues: per category
    // its pair in columns 2 and 3 of the first grid and 4 and 5 of the second,
    // under it in the second the materials of a leaf category that moved.
    // Zero figures are written as "0" or left blank.
    void flowgrids(StatGrid &sum, StatGrid &detail, bool writezeros, TrmtDM::StatFlow flow, qlonglong p);
    // Runs work in one read transaction; false with the error kept when it throws.
    template <class Work> bool inreadtransaction(Work work);

    TrmtDM &dm;

private:
    QString error_;
};
