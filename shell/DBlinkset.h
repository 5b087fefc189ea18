#pragma once
#include "baseForm.h"
#include "LinkSettings.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The connection settings dialog: shows and writes log/adolinksetting.ini and
// tests a connection with the values on screen. Saved while nobody is logged
// in, the settings take effect at once; otherwise at the next start.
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
    // The engine and the server's port, database and encryption mode.
    QLabel *LabelEngine;
    QComboBox *ComboBoxEngine;
    QLabel *LabelPort;
    QSpinBox *SpinEditPort;
    QLabel *LabelDatabase;
    QLineEdit *EditDatabase;
    QLabel *LabelSSLMode;
    QComboBox *ComboBoxSSLMode;

    void FormCreate();
    void readsettings();
    void setcontrolstate();
    void RadioButton1Click();
    void Button1Click() override;
    // Throws std::invalid_argument when the time-out is no integer.
    void Button3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool passwordLost_ = false;  // the stored password did not decipher
    // The stored password: never in Edit4, used only for the target it was saved with.
    KeptPassword kept_;
    static QString settingsPath();
    bool server() const;
    LinkTarget screenTarget() const;
    // Edit4's placeholder says whether the stored password is the one in use.
    void showKeptPassword();
};
