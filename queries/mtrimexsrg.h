#pragma once
#include "LedgerWindow.h"
#include "SubLedger.h"
#include "frmBase_C.h"

class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

// The material sub-ledger: one material's stock ledger for the current or a
// stepped-to period, or for every period, under the material's head.
class Tfrmmtrimexsrg : public TfrmBase_C, public LedgerWindow {
    Q_OBJECT
public:
    explicit Tfrmmtrimexsrg(QWidget *owner = nullptr);

    SubLedger ledger;

    QToolBar *ToolBar1;
    QToolButton *ToolButton1;
    QToolButton *ToolButton2;
    QToolButton *ToolButton3;
    QToolButton *ToolButton4;
    QCheckBox *CheckBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QLineEdit *Edit5;
    DataGrid *CdataGrid1;

    void setcdsdetail(ClientDataSet *result) override { ledger.cdsdetail = result; }
    void setMID(qint64 mid) override { ledger.MID = mid; }
    void setPid(qint64 pid) override { ledger.Pid = pid; }
    void showMtrimexsrg(qint64 mid, qint64 pid) override;
    void showmtrimexsrgall(qlonglong mid);

    void CheckBox1Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();

private:
    // Runs a read of the ledger, then shows the head; a failed read is reported.
    template <class Read> void reading(Read read);
    void showhead();
};
