/*
 * Declares the stock report window, keeping a reference to its StockStatistics and overriding grid
 * display and workbook export.
 */
#pragma once
#include "StockStatistics.h"
#include "basicreport.h"

// Stock statistics, function code 33.
class Tfrmmaterialreport : public Tfrmbasicreport {
    Q_OBJECT
public:
    explicit Tfrmmaterialreport(QWidget *owner = nullptr);

    StockStatistics &statistics;
    void fillsheets(Workbook &book) override;

protected:
    void showgrids() override;
};
