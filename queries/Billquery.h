#pragma once
#include "Basicquery.h"
#include "BillQuery.h"

// What the receipt and issue bill queries share: 期内查询 (the current period's
// lines or totals by the quick filter), 综合查询 (the conditions of the dialog),
// and 打印, the export of the result shown under the head of its kind and of
// the bill style it was read with.
class TfrmBillquery : public TfrmBasicquery {
    Q_OBJECT
public:
    TfrmBillquery(QWidget *owner, bool receipt);

    // The current period's bill lines, or their totals when CheckBox2 is checked.
    void acQueryExecute() override;
    void acQueryExExecute() override;
    void acPrintExecute() override;
    // The bill style the result shown was read with.
    int resultstyle() const { return resultstyle_; }

    virtual void setgriddetailtitle() = 0;
    virtual void setgridtotaltitle() = 0;

protected:
    void FormShow() override { setgriddetailtitle(); }
    // The bill style of the windows' lines (imbilltype or exbilltype).
    virtual int billstyle() const = 0;

private:
    void runquery(const BillQuery &query, bool totals);
    bool receipt_;
    int resultstyle_ = 0;
};
