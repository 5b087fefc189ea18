#pragma once
#include "baseForm.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The connection settings dialog: shows and writes log/adolinksetting.ini and
// tests a connection with the values on screen. The program reads the file
// only at start, so saved settings take effect at the next start.
class TfrmDBlinkset : public TfrmBaseform {
    Q_OBJECT
public:
    explicit TfrmDBlinkset(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLabel *Label2;
    QLineEdit *Edit3;
    QLabel *Label3;
    QLineEdit *Edit4;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QLabel *Label4;
    QLineEdit *Edit5;
    QPushButton *Button3;

    void FormCreate();
    void readsettings();
    void setcontrolstate();
    void RadioButton1Click();
    void Button1Click() override;
    // Throws std::invalid_argument when the time-out is no integer.
    void Button3Click();

private:
    static QString settingsPath();
};
