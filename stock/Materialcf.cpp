/*
 * Shows the cflist material sources, keyed by cfid, as a tree.
 */
#include "Materialcf.h"

TfrmMaterialcf::TfrmMaterialcf(QWidget *owner)
    : Tfrmbreedtree(owner, QStringLiteral("材料来源定义"), QStringLiteral("材料来源"), "cflist", "cfid") {
    setObjectName("frmMaterialcf");
}
