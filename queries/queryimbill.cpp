/*
 * Configures the receipt bill query window, the receipt counterpart of the issue query.
 * Tfrmqueryimdetail supplies the conditions, and imbilltype picks the detail columns.
 */
#include "queryimbill.h"

#include "DataGrid.h"
#include "frmconst.h"
#include "queryimdetail.h"

Tfrmqueryimbill::Tfrmqueryimbill(QWidget *owner) : TfrmBillquery(owner, true) {
    setObjectName("frmqueryimbill");
    setWindowTitle(QStringLiteral("材料入库单查询、修改"));
    taioform = [](QWidget *o) { return std::make_unique<Tfrmqueryimdetail>(o); };
    showbill = "Tfrmbasicimbill";
}

int Tfrmqueryimbill::billstyle() const { return imbilltype; }

void Tfrmqueryimbill::setgriddetailtitle() {
    const int style = imbilltype;
    if (style == 1) {
        DBGridEh1->setColumns({column("bdate", "日期", 40, false, "合计"), column("billnum", "编号", 60),
                               column("mname", "材料名称", 80), column("mtype", "规格型号", 70),
                               column("munit", "单位", 40, false, {}, true), column("qty", "数量", 50, true),
                               column("sprice", "单价", 50), column("dprice", "复价", 50, true),
                               column("remark", "备注", 100)});
        return;
    }
    // Styles 2 and 3 share one layout. Style 2 uses the headings 实际价格 and 计划价格 and a bill number
    // width of 55; style 3 uses 采购币种价格 and 折结算币种价格 and a width of 50. Any other style keeps the
    // current columns.
    if (style != 2 && style != 3) return;
    const QString real = style == 2 ? "实际价格|" : "采购币种价格|";
    const QString plan = style == 2 ? "计划价格|" : "折结算币种价格|";
    DBGridEh1->setColumns({column("bdate", "日期", 40, false, "汇总"), column("billnum", "编号", style == 2 ? 55 : 50),
                           column("mname", "材料名称", 80), column("mtype", "规格型号", 70),
                           column("munit", "单位", 40, false, {}, true), column("qty", "数量", 50, true),
                           column("rprice", real + "实价", 50), column("expense", real + "运什费", 50, true),
                           column("amount", real + "合计", 50, true), column("sprice", plan + "单价", 50),
                           column("dprice", plan + "复价", 50, true), column("remark", "备注", 100)});
}

void Tfrmqueryimbill::setgridtotaltitle() {
    DBGridEh1->setColumns({column("mname", "材料名称", 60, false, "汇总"), column("mtype", "规格型号", 80),
                           column("munit", "单位", 70, false, {}, true), column("qty", "数量", 70, true),
                           column("dprice", "金额", 70, true), column("remark", "备注", 180)});
}
