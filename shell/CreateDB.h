#pragma once
#include "NormalForm.h"

class QGroupBox;
class QLabel;
class QLineEdit;

// Makes a new account set from the template backup under the database name
// typed; the user typed becomes its first user and manager.
class TfrmCreateDB : public TfrmNormalForm {
    Q_OBJECT
public:
    explicit TfrmCreateDB(QWidget *owner = nullptr);

    QGroupBox *GroupBox1;  // 数据库登录
    QLabel *Label1;
    QLineEdit *Edit1;      // user name
    QLabel *Label2;
    QLineEdit *Edit2;      // password
    QLabel *Label3;
    QLineEdit *Edit3;      // hidden, never read
    QGroupBox *GroupBox2;  // 帐套信息
    QLabel *Label4;
    QLineEdit *Edit4;      // account-set name
    QLabel *Label7;
    QLineEdit *Edit5;      // database name
    QLabel *Label5;
    QLabel *Label8;
    QLineEdit *Edit6;      // remark

protected:
    void Button1Click() override;
    void showEvent(QShowEvent *event) override;
};

// Checks the inputs, each refusal an error box, then makes the account set;
// false when a check refuses or the creation fails.
bool createaccountset(const QString &user, const QString &password, const QString &accname, const QString &dbname,
                      const QString &remark);
