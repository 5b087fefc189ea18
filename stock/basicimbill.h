#pragma once
#include "basicbill.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class ReceiptBill;

// The receipt bill window: materials coming into the store from a source.
class Tfrmbasicimbill : public Tfrmbasicbill {
    Q_OBJECT
public:
    explicit Tfrmbasicimbill(QWidget *owner = nullptr);
    ReceiptBill &bill() const;

    QLineEdit *DBEdit1;                   // source name (prtname)
    QToolButton *SpeedButton2;            // source pick
    QLineEdit *DBEdit3;                   // plan number (ivoicenum)
    QLineEdit *DBEdit4;                   // remark
    QDateEdit *DBDateTimeEditEh1;         // bdate
    QComboBox *DBLookupComboboxEh1;       // handler (ckid)
    QGroupBox *GroupBox1;                 // 选择采购币种
    QComboBox *DBLookupComboboxEh2;       // purchase currency (cid)

    void SpeedButton2Click();

protected:
    QString modifyform() override;
    void showlists() override;
    void setreadonly(bool readonly) override;
    // The quantity, then the price typed in this style.
    QStringList requiredlinefields() const override;
};
