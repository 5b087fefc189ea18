#pragma once
#include "querydetail.h"

// The conditions of the receipt bill query: the base's, with the material
// source (CheckBox3) and the material category (CheckBox5), each meaning the
// picked node and every node below it.
class Tfrmqueryimdetail : public Tfrmquerydetail {
    Q_OBJECT
public:
    explicit Tfrmqueryimdetail(QWidget *owner = nullptr);

    QString cfid;  // code of the picked source, "" none
    QString bid;   // code of the picked category, "" none

    void SpeedButton2Click();
    void SpeedButton1Click();
    BillConditions getconditions() const override;
    bool receipt() const override { return true; }

protected:
    void restoreconditions(const BillConditions &c) override;
};
