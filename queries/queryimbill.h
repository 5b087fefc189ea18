#pragma once
#include "Billquery.h"

// The receipt bill query (材料入库单查询、修改): receipt bill lines or their
// totals per material; a line opens its receipt bill or the material's
// sub-ledger.
class Tfrmqueryimbill : public TfrmBillquery {
    Q_OBJECT
public:
    explicit Tfrmqueryimbill(QWidget *owner = nullptr);

    void setgriddetailtitle() override;
    void setgridtotaltitle() override;

protected:
    int billstyle() const override;
};
