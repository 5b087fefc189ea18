#pragma once
#include "Billquery.h"

// The issue bill query (材料出库单查询、修改): issue bill lines or their totals
// per material; a line opens its issue bill or the material's sub-ledger.
class Tfrmqueryexbill : public TfrmBillquery {
    Q_OBJECT
public:
    explicit Tfrmqueryexbill(QWidget *owner = nullptr);

    void setgriddetailtitle() override;
    void setgridtotaltitle() override;

protected:
    int billstyle() const override;
};
