#pragma once
#include "NormalForm.h"

class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The layout the backup and restore dialogs share: the logged-in account
// set's name and database name, and the name of a file in the backup folder
// typed or picked.
class AccountSetFileForm : public TfrmNormalForm {
    Q_OBJECT
public:
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label6;  // account-set name
    QLabel *Label3;
    QLabel *Label2;  // database name
    QLabel *Label4;
    QLineEdit *Edit4;  // file name
    QToolButton *SpeedButton2;

    void FormShow();
    // Opens the picker on the backup folder; the name picked, without its folder, goes into Edit4.
    void SpeedButton2Click();

protected:
    // The picker saves a file or opens an existing one; pickerName is its object name.
    AccountSetFileForm(QWidget *owner, const QString &caption, const QString &groupTitle,
                       const QStringList &labels, bool saves, const QString &pickerName);
    QFileDialog *picker() const { return picker_; }
    void showEvent(QShowEvent *event) override;

private:
    QFileDialog *picker_;
};
