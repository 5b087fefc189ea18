#pragma once
#include "Basicdetail.h"

class QFrame;
class QLineEdit;
class StockChooser;

// The issue material chooser: the stock of a category subtree priced by its
// valuation mode. A moving-average position becomes a line at once; in the
// other modes the material's price lots are shown over the stock, picked as
// lines and kept up in the lot dialogs.
class Tfrmexdetail : public TfrmBasicdetail {
    Q_OBJECT
public:
    explicit Tfrmexdetail(QWidget *owner);
    StockChooser &stock() const;

    QFrame *Panel6;   // the lot view
    QFrame *Panel7;   // its header
    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;
    DataGrid *DBGridEh2;  // the lots
    QPushButton *Button3; // 上层

    void DBGridEh1DblClick() override;
    void DBGridEh2DblClick();
    void Button2Click() override;
    void Button3Click();
    void applystate() override;

protected:
    DataGrid *pickgrid() const override;

private:
    int stockcolumns_ = -1;  // the valuation mode the stock grid is laid out for
};
