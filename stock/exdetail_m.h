#pragma once
#include "basedetail_m.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

// The lot dialog of the ordinary issue bill style: a price lot's date,
// number, quantity, prices, source and remark.
class Tfrmexdetail_m : public Tfrmbasedetail_m {
    Q_OBJECT
public:
    explicit Tfrmexdetail_m(TfrmBasicdetail *owner);

    QDateEdit *DBDateTimeEditEh1;
    QLineEdit *bnumedit;
    QLineEdit *comefromedit;
    QToolButton *SpeedButton2;  // the source pick

    void FormShow() override;
    void DBEdit2KeyPress();
    void SpeedButton2Click();

protected:
    // The lot dialog of the multi-currency style lays out its own prices.
    Tfrmexdetail_m(TfrmBasicdetail *owner, bool multicurrency);
    // A number edit on pnedit, in the next row.
    QLineEdit *addedit(const QString &label, const QString &hint);
    void addsource();
    // Runs the source pick modally (tests answer it).
    virtual int showpick(QDialog &pick);

private:
    bool ordinary_ = false;  // the ordinary style recomputes the amount
};
