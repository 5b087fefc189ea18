#pragma once
#include "baseForm.h"

class ClientDataSet;
class QDateEdit;

// Closes the current period on the picked date and opens the next one on the
// day after; a successful closing advances the bill month.
class Tfrmbalance : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmbalance(QWidget *owner = nullptr);

    QLabel *Label1;
    QDateEdit *DateTimePicker1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    ClientDataSet *cdstemp;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    void Button1Click() override;
};
