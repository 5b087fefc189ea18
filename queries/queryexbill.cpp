/*
 * Configures the issue bill query window. The base is told this is the issue kind, taioform makes
 * its condition dialog, and the grid columns are set from exbilltype for detail lines or per
 * material for totals.
 */
#include "queryexbill.h"

#include "DataGrid.h"
#include "frmconst.h"
#include "queryexdetail.h"

Tfrmqueryexbill::Tfrmqueryexbill(QWidget *owner) : TfrmBillquery(owner, false) {
    setObjectName("frmqueryexbill");
    setWindowTitle(QStringLiteral("材料出库单查询、修改"));
    // taioform is a factory: each call builds a fresh Tfrmqueryexdetail and returns it in a
    // unique_ptr.
    taioform = [](QWidget *o) { return std::make_unique<Tfrmqueryexdetail>(o); };
    showbill = "Tfrmbasicexbill";
}

int Tfrmqueryexbill::billstyle() const { return exbilltype; }

void Tfrmqueryexbill::setgriddetailtitle() {
    // exbilltype 1 gets single price columns; 2 adds purchase-currency real prices beside
    // settlement-currency ones; any other value leaves the columns as they were.
    if (exbilltype == 1) {
        DBGridEh1->setColumns({column("billnum", "编号", 50, false, "合计"), column("bdate", "日期", 110),
                               column("mname", "材料名称", 130), column("mtype", "规格型号", 100),
                               column("munit", "计量单位", 80, false, {}, true), column("qty", "数量", 80, true),
                               column("sprice", "单价", 80), column("dprice", "复价", 90, true),
                               column("remark", "备注", 150)});
        return;
    }
    if (exbilltype != 2) return;
    DBGridEh1->setColumns({column("billnum", "编号", 70, false, "合计"), column("bdate", "日期", 110),
                           column("mname", "材料名称", 110), column("mtype", "规格型号", 80),
                           column("munit", "计量单位", 60, false, {}, true), column("qty", "数量", 60, true),
                           column("currency", "采购币种实际价格|币种", 60),
                           column("rsprice", "采购币种实际价格|实价", 60),
                           column("rdprice", "采购币种实际价格|复价", 70, true),
                           column("sprice", "折合结算币种价格|单价", 60),
                           column("dprice", "折合结算币种价格|复价", 70, true), column("remark", "备注", 150)});
}

void Tfrmqueryexbill::setgridtotaltitle() {
    DBGridEh1->setColumns({column("mname", "材料名称", 70, false, "合计"), column("mtype", "规格型号", 80),
                           column("munit", "单位", 70, false, {}, true), column("qty", "数量", 70, true),
                           column("dprice", "金额", 70, true), column("remark", "备注", 180)});
}
