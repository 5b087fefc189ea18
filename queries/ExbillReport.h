/*
 * Declares the issue statistics report window: four grids, and a typed reference to the statistics
 * object its base report owns.
 */
#pragma once
#include "IssueStatistics.h"
#include "basicreport.h"

class QFrame;

// Issue statistics, function code 32.
class TfrmExbillReport : public Tfrmbasicreport {
    Q_OBJECT
public:
    explicit TfrmExbillReport(QWidget *owner = nullptr);

    IssueStatistics &statistics;
    void fillsheets(Workbook &book) override;
    QTableView *StringGrid4;

    void FormShow() override;

protected:
    void showgrids() override;
};
