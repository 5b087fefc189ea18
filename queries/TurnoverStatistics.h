#pragma once
#include "StatisticsReport.h"

// Turnover statistics: per turnover material its total, the part in store and
// the part in use, the part in use per department, and the issue lines.
class TurnoverStatistics : public StatisticsReport {
public:
    explicit TurnoverStatistics(TrmtDM &dm);

    // The issue lines shown at most.
    static constexpr int kIssueLines = 1000;

    StatGrid StringGrid1{10, 5, 2};  // in store and in use
    StatGrid StringGrid2{10, 4, 3};  // in use per department
    StatGrid StringGrid3{10, 5, 2};  // issue lines
    CaptionItems dptlist;
    MaterialItems mtrlist;

protected:
    void readlists(qlonglong p) override;
    void compute(qlonglong p) override;
};
