#pragma once
#include "baselist.h"
#include "baselist_m.h"

class QLineEdit;

// The users of the account set (managers only). The list never holds the
// stored password hashes: a password typed in the dialog goes into the
// column newpassword and is saved as its hash.
class Tfrmuserset : public Tfrmbaselist {
    Q_OBJECT
public:
    explicit Tfrmuserset(QWidget *owner = nullptr);
    void FormCreate();
    void FormShow() override;
    // The 权限 button: no effect.
    void acrefrshExecute() override;

protected:
    DataPacket readrows() override;
    bool applyupdates(const DataPacket &delta, QString &reason) override;
    void adjustcolumns(QVector<GridColumn> &columns) override;
};

class Tfrmuserset_m : public Tfrmbaselist_m {
    Q_OBJECT
public:
    explicit Tfrmuserset_m(QWidget *owner = nullptr);

    QLineEdit *DBEdit1;  // 用户名
    QLineEdit *DBEdit2;  // 密码 (a new password; empty keeps the stored one)
    QLineEdit *Edit3;    // 确认码

    void FormShow() override;
    void Button2Click() override;
};
