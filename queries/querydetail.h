#pragma once
#include "ConditionDialog.h"
#include "QueryCon.h"

class ClientDataSet;
class DataGrid;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QToolButton;
class RadioGroup;

// The base of the bill condition dialogs: periods, a date range, name, type
// and bill-number filters, two picked conditions of each dialog's own, the
// reversal and totals boxes and the posted state. 确定 hands the query to the
// window through the query state (querybill, bquerytotal, bqueryok).
class Tfrmquerydetail : public ConditionDialog {
    Q_OBJECT
public:
    explicit Tfrmquerydetail(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    DataGrid *DBGridEh2;
    ClientDataSet *ClientDataSet1;
    QGroupBox *GroupBox2;
    QCheckBox *CheckBox4;
    QLineEdit *Edit6;
    QLineEdit *Edit7;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QGroupBox *GroupBox3;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QGroupBox *GroupBox4;
    QCheckBox *CheckBox3;
    QLineEdit *Edit4;
    QToolButton *SpeedButton2;
    QCheckBox *CheckBox5;
    QLineEdit *Edit5;
    QToolButton *SpeedButton1;
    QGroupBox *GroupBox5;
    QCheckBox *CheckBox6;
    QCheckBox *CheckBox2;
    RadioGroup *RadioGroup1;

    void CheckBox1Click();
    void CheckBox2Click();
    virtual void CheckBox3Click();
    virtual void CheckBox5Click();
    void CheckBox4Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void Button3Click() override;

    // The conditions as the dialog shows them.
    virtual BillConditions getconditions() const;
    // True for the receipt dialog, false for the issue dialog.
    virtual bool receipt() const = 0;

protected:
    void Button1Click() override;
    void restoreremembered() override;
    void storeremembered() const override;
    // Shows remembered conditions; each dialog adds its picked ones.
    virtual void restoreconditions(const BillConditions &c);
    // Adds a picked condition to the group 其它条件: box, read-only edit, button.
    void addpicker(QCheckBox *box, QLineEdit *edit, QToolButton *button);
    QVector<qlonglong> selectedpids() const;

private:
    void pickdate(QLineEdit *edit);
    QGridLayout *pickers_;
};
