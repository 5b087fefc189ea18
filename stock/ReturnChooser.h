#pragma once
#include "DetailChooser.h"

// The return choosers: earlier bill lines of the current period and the two
// before it, handed back negated. Nothing is kept up here.
class ReturnChooser : public DetailChooser {
public:
    explicit ReturnChooser(TrmtDM &dm);
};

// Lines of posted, not reversed receipt bills of the bill header's source.
class ReceiptReturnChooser : public ReturnChooser {
public:
    ReceiptReturnChooser(TrmtDM &dm, qlonglong cfid);
    qlonglong cfid;

    void treeview1Change(const ChooserCategory &category) override;
    bool DBGridEh1DblClick() override;
    // "选择": one line, then the chooser closes.
    bool Button2Click() override;

protected:
    DataPacket readrows(const ChooserFilter &filter) override;
};

// Posted positive lines of not reversed issue bills to a department
// (returndptid), of the materials filed directly under the category.
class IssueReturnChooser : public ReturnChooser {
public:
    IssueReturnChooser(TrmtDM &dm, qlonglong dptid);
    qlonglong dptid;

    void treeview1Change(const ChooserCategory &category) override;
    bool DBGridEh1DblClick() override;
    void acQueryExecute(const QString &typed) override;
    void acRefrshExecute() override;

protected:
    DataPacket readrows(const ChooserFilter &filter) override;
};
