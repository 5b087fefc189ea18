#pragma once
#include "Base.h"
#include "CellProperties.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class RadioGroup;
class TfrmPrintSet;

// The cell-properties dialog: text, variable type and line kind of the one
// selected cell of the designer's grid, with a picker of the placeholders
// the bill kind offers.
class TfrmCellproperty : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmCellproperty(TfrmPrintSet *parentform);

    // The values on screen.
    CellProperties values() const;

    QLabel *Label1;
    QLineEdit *Edit1;
    QToolButton *SpeedButton1;
    RadioGroup *varraygroup;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label2;
    QSpinBox *linenum;
    QListWidget *ListBox1;
    QPushButton *Button2;
    QPushButton *Button1;

    TfrmPrintSet *parentform;
    int fbilltype = 0;
    int Fmord = 0;

    void FormShow();
    void varraygroupClick();
    void SpeedButton1Click();
    void ListBox1Click(QListWidgetItem *item);
    void ListBox1Exit();
    void RadioButton1Click();
    void RadioButton2Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
