/*
 * The project list over pjtlist, keyed by FID with the condition 1=1. Each row is edited in a
 * MasterRowDialog bound to pjtname, style and remark, with a check labelled 是否票据中显示, at 420 by
 * 320.
 */
#include "pjtlist.h"

Tfrmpjtlist::Tfrmpjtlist(QWidget *owner) : Tfrmbaselist(owner) { FormCreate(); }

void Tfrmpjtlist::FormCreate() {
    setObjectName("frmpjtlist");
    FormCaption = QStringLiteral("使用项目列表");
    MainTable = "pjtlist";
    KeyField = "FID";
    lookupfield = "pjtname";
    Ftiao = "1=1";
    ModifyForm = [](Tfrmbaselist *list) { return std::make_unique<Tfrmpjtlist_m>(list); };
}

Tfrmpjtlist_m::Tfrmpjtlist_m(QWidget *owner)
    : MasterRowDialog(owner, "pjtlist", QStringLiteral("项目编辑"),
                      {QStringLiteral("使用项目"), QStringLiteral("项目描述"), QStringLiteral("备注")},
                      {"pjtname", "style", "remark"}, QStringLiteral("是否票据中显示"), QSize(420, 320)) {
    setObjectName("frmpjtlist_m");
}
