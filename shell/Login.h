#pragma once
#include "NormalForm.h"

#include <memory>

class ClientDataSet;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class PasswordWait;

// The login dialog: picks an account set of the server's list, checks the user
// against that set's users and loads the logged-in state. A failed login
// leaves the earlier one as it was.
class TfrmLogin : public TfrmNormalForm {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QGroupBox *GroupBox2;
    QTableWidget *DBGridEh1;
    ClientDataSet *cdsbillselect;
    ClientDataSet *ClientDataSet1;

    void FormShow();
    void DBGridEh1KeyPress(QChar &Key);
    void Button1Click() override;

    ~TfrmLogin() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillgrid();
    // After failed tries the check of this one waits (PasswordWait).
    std::unique_ptr<PasswordWait> wait_;
    // The logged-in state from the user row found in ClientDataSet1; every
    // value is read before any is set, so a failed read changes nothing.
    void loadlogin();
};

// Ends the login: nothing that needs one opens until the next login, which
// reads every value again.
void endlogin();
