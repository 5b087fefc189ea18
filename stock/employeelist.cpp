/*
 * Lists the persons in the emylist table, keyed by fID with no filter and looked up by emyname.
 * ModifyForm builds a MasterRowDialog that edits emyname, tel and remark, plus a flag for showing
 * the person in bills.
 */
#include "employeelist.h"

Tfrmemployeelist::Tfrmemployeelist(QWidget *owner) : Tfrmbaselist(owner) { FormCreate(); }

void Tfrmemployeelist::FormCreate() {
    setObjectName("frmemployeelist");
    FormCaption = QStringLiteral("往来人员列表");
    MainTable = "emylist";
    KeyField = "fID";
    lookupfield = "emyname";
    Ftiao = "1=1";
    ModifyForm = [](Tfrmbaselist *list) { return std::make_unique<Tfrmemployeelist_m>(list); };
}

Tfrmemployeelist_m::Tfrmemployeelist_m(QWidget *owner)
    : MasterRowDialog(owner, "emylist", QStringLiteral("往来人员编辑"),
                      {QStringLiteral("姓名"), QStringLiteral("电话"), QStringLiteral("备注")},
                      {"emyname", "tel", "remark"}, QStringLiteral("是否在票据中显示"), QSize(420, 320)) {
    setObjectName("frmemployeelist_m");
}
