#pragma once
#include "StatisticsReport.h"

// Stock statistics: opening stock, receipts, issues and closing stock per
// category and per material of each leaf category, and the closing stock list.
class StockStatistics : public StatisticsReport {
public:
    explicit StockStatistics(TrmtDM &dm);

    StatGrid StringGrid1{10, 5, 2};  // per category
    StatGrid StringGrid2{12, 5, 2};  // per category and material
    StatGrid StringGrid3{7, 2, 1};   // closing stock

protected:
    void readlists(qlonglong p) override;
    void compute(qlonglong p) override;
};
