#pragma once
#include "basicbill.h"

class QComboBox;
class QDateEdit;
class IssueBill;

// The issue bill window: materials leaving the store for a department and a project.
class Tfrmbasicexbill : public Tfrmbasicbill {
    Q_OBJECT
public:
    explicit Tfrmbasicexbill(QWidget *owner = nullptr);
    IssueBill &bill() const;

    QComboBox *DBLookupComboboxEh1;  // department (dptid)
    QComboBox *DBLookupComboboxEh2;  // project (pjtid)
    QDateEdit *DBDateTimeEditEh1;    // bdate
    QComboBox *DBLookupComboboxEh3;  // handler (rcid)
    QLineEdit *DBEdit4;              // remark
    QCheckBox *DBCheckBox3;          // 为转帐暂办退库用 (breb)
    QCheckBox *DBCheckBox2;          // 周转材料按非周转材料处理 (bcylm)

protected:
    QString modifyform() override;
    void showlists() override;
    void setreadonly(bool readonly) override;
};
