#pragma once
#include "querydetail.h"

// The conditions of the issue bill query: the base's, with the receiving
// department (CheckBox3), the project (CheckBox5) and the material category
// (CheckBox7, the picked category and every one below it).
class Tfrmqueryexdetail : public Tfrmquerydetail {
    Q_OBJECT
public:
    explicit Tfrmqueryexdetail(QWidget *owner = nullptr);

    QCheckBox *CheckBox7;
    QLineEdit *Edit8;
    QToolButton *SpeedButton5;

    qlonglong dptid = 0;  // the picked department, 0 none
    qlonglong pjtid = 0;  // the picked project, 0 none
    QString bid;          // code of the picked category, "" none

    void CheckBox3Click() override;
    void CheckBox5Click() override;
    void CheckBox7Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void SpeedButton5Click();
    void Button3Click() override;
    BillConditions getconditions() const override;
    bool receipt() const override { return false; }

protected:
    void restoreconditions(const BillConditions &c) override;
};
