/*
 * The multi-currency lot dialog: below the base date and number it adds quantity, purchase price,
 * currency and amount, settlement price and amount, source and remark. It never takes the ordinary
 * amount recompute.
 */
#include "exdetail_mc.h"

#include <QLineEdit>
#include <QPushButton>

Tfrmexdetail_mc::Tfrmexdetail_mc(TfrmBasicdetail *owner) : Tfrmexdetail_m(owner, true) {
    setObjectName("frmexdetail_mc");
    addedit(QStringLiteral("数量"), "qty");
    addedit(QStringLiteral("采购单价"), "rsprice");
    addedit(QStringLiteral("采购币种"), "currency");
    addedit(QStringLiteral("采购金额"), "rdprice");
    addedit(QStringLiteral("结算单价"), "sprice");
    addedit(QStringLiteral("结算金额"), "dprice");
    addsource();
    // Enter in the remark goes on to 确定.
    QLineEdit *remark = addedit(QStringLiteral("备注"), "remark");
    // Tab, and with it Enter, goes from the remark straight to 确定.
    setTabOrder(remark, Button1);
}
