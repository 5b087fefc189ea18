#pragma once
#include "NormalForm.h"

#include <memory>

class PasswordWait;

class QGroupBox;
class QLabel;
class QLineEdit;

// Asks for a manager of the account set about to be deleted: the user name
// and password of one of that set's own managers. After failed password
// checks it waits as the login does before it gives them to be checked.
class TfrmDropManager : public TfrmNormalForm {
    Q_OBJECT
public:
    TfrmDropManager(const QString &dbname, QWidget *owner = nullptr);
    ~TfrmDropManager() override;

    QGroupBox *GroupBox1;
    QLabel *Label3;  // the database name of the set
    QLabel *Label1;
    QLineEdit *Edit1;  // user name
    QLabel *Label2;
    QLineEdit *Edit2;  // password

protected:
    void Button1Click() override;
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<PasswordWait> wait_;
};
