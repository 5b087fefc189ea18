/*
 * Lists the receiving departments from the dptlist table, keyed by fID with no filter and looked
 * up by dptname. Rows are edited in a MasterRowDialog over the dptname, dirctor and remark fields
 * plus a flag for showing the department in bills.
 */
#include "dptlist.h"

Tfrmdptlist::Tfrmdptlist(QWidget *owner) : Tfrmbaselist(owner) { FormCreate(); }

void Tfrmdptlist::FormCreate() {
    setObjectName("frmdptlist");
    FormCaption = QStringLiteral("领用单位列表");
    MainTable = "dptlist";
    KeyField = "fID";
    lookupfield = "dptname";
    Ftiao = "1=1";
    ModifyForm = [](Tfrmbaselist *list) { return std::make_unique<Tfrmdptlist_m>(list); };
}

Tfrmdptlist_m::Tfrmdptlist_m(QWidget *owner)
    : MasterRowDialog(owner, "dptlist", QStringLiteral("领用单位编辑"),
                      {QStringLiteral("单位名称"), QStringLiteral("负责人及电话"), QStringLiteral("备注")},
                      {"dptname", "dirctor", "remark"}, QStringLiteral("是否在票据中显示"), QSize(420, 320)) {
    setObjectName("frmdptlist_m");
}
