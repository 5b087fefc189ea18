#pragma once
#include "BillDocument.h"

// An issue bill: materials leaving the store for a department and a project.
// Each line keeps its quantity within the stock or lot it was made from and
// takes that snapshot's exact amounts when the whole quantity goes.
class IssueBill : public BillDocument {
public:
    explicit IssueBill(TrmtDM &dm, QObject *owner = nullptr);

    int style() const;  // exbilltype, 1 or 2

    ClientDataSet cdsdpt;  // departments
    ClientDataSet cdsPJt;  // projects
    ClientDataSet cdsemy;  // handlers

    void FormShow();
    // The chooser 添加材料清单 opens, by its class name.
    QString modifyform();
    // Clears the block flag of the line's lot first, then deletes the line.
    void btlistdelClick() override;

protected:
    bool savecheck() override;
    void cdsmasterAfterInsert() override;
    bool billrecord() override;
    bool billreverse() override;
    void bindfields() override;

private:
    void CDSdetailqtyChange();
    void CDSdetailrspriceChange();
    void CDSdetailspriceChange();
    // 材料直接退仓库 and 为转帐暂办退库用 are never both set.
    void returnboxesChange();
    bool wholesnapshot();
};
