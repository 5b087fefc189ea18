/*
 * Declares the turnover statistics window, with a typed reference to the report its base owns.
 */
#pragma once
#include "TurnoverStatistics.h"
#include "basicreport.h"

// Turnover statistics, function code 34.
class Tfrmcylreport : public Tfrmbasicreport {
    Q_OBJECT
public:
    explicit Tfrmcylreport(QWidget *owner = nullptr);

    TurnoverStatistics &statistics;
    void fillsheets(Workbook &book) override;

protected:
    void showgrids() override;
};
