#pragma once
#include "NormalForm.h"
#include "QueryCon.h"

class ClientDataSet;
class DataGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// The condition dialog of the stock query: a closed period, name and type
// filters, a material source (lots by source) and a category. 确定 hands the
// query to the window (querystock, bquerycfsrg, bqueryok); 清除 (also Esc)
// clears the conditions. They are remembered in QueryCon.ini: restored when
// shown, stored whenever the dialog closes.
class TfrmQuerySrgdetail : public TfrmNormalForm {
    Q_OBJECT
public:
    explicit TfrmQuerySrgdetail(QWidget *owner = nullptr);

    QPushButton *Button3;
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
    void Button2Click();
    void Button3Click();
    // The conditions as the dialog shows them.
    SrgConditions getconditions() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void Button1Click() override;

private:
    void restoreconditions(const SrgConditions &c);
};
