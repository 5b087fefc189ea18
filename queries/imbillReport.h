/*
 * Declares the receipt statistics report window, which binds a ReceiptStatistics to the base
 * report's grids, form show and workbook export.
 */
#pragma once
#include "ReceiptStatistics.h"
#include "basicreport.h"

// Receipt statistics, function code 31.
class TfrmimbillReport : public Tfrmbasicreport {
    Q_OBJECT
public:
    explicit TfrmimbillReport(QWidget *owner = nullptr);

    ReceiptStatistics &statistics;
    void fillsheets(Workbook &book) override;

    void FormShow() override;

protected:
    void showgrids() override;
};
