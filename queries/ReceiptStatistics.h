#pragma once
#include "StatisticsReport.h"

// Receipt statistics: posted receipts per category, per material of each
// leaf category, and per category and material source.
class ReceiptStatistics : public StatisticsReport {
public:
    explicit ReceiptStatistics(TrmtDM &dm);

    StatGrid StringGrid1{5, 2, 1};  // per category
    StatGrid StringGrid2{7, 2, 1};  // per category and material
    StatGrid StringGrid3{5, 4, 3};  // per category and source
    CaptionItems cflist;

protected:
    void readlists(qlonglong p) override;
    void compute(qlonglong p) override;
};
