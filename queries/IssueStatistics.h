#pragma once
#include "StatisticsReport.h"

// Issue statistics: posted issues per category, per material of each leaf
// category, per category and department and per category and project.
class IssueStatistics : public StatisticsReport {
public:
    explicit IssueStatistics(TrmtDM &dm);

    StatGrid StringGrid1{5, 2, 1};  // per category
    StatGrid StringGrid2{7, 2, 1};  // per category and material
    StatGrid StringGrid3{5, 4, 3};  // per category and department
    StatGrid StringGrid4{5, 4, 3};  // per category and project
    CaptionItems dptlist;
    CaptionItems pjtlist;

protected:
    void readlists(qlonglong p) override;
    void compute(qlonglong p) override;
};
