#pragma once
#include "ConditionDialog.h"
#include "QueryCon.h"

class ClientDataSet;
class DataGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QToolButton;

// The condition dialog of the stock query: a closed period, name and type
// filters, a material source (lots by source) and a category. 确定 hands the
// query to the window (querystock, bquerycfsrg, bqueryok).
class TfrmQuerySrgdetail : public ConditionDialog {
    Q_OBJECT
public:
    explicit TfrmQuerySrgdetail(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    DataGrid *DBGridEh2;
    ClientDataSet *ClientDataSet1;
    QGroupBox *GroupBox3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QGroupBox *GroupBox4;
    QCheckBox *CheckBox3;
    QLineEdit *Edit4;
    QToolButton *SpeedButton2;
    QCheckBox *CheckBox5;
    QLineEdit *Edit5;
    QToolButton *SpeedButton1;
    QString cfid;
    QString bid;

    void CheckBox1Click();
    void CheckBox3Click();
    void CheckBox5Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void Button3Click() override;
    // The conditions as the dialog shows them.
    SrgConditions getconditions() const;

protected:
    void Button1Click() override;
    void restoreremembered() override;
    void storeremembered() const override;

private:
    void restoreconditions(const SrgConditions &c);
};
