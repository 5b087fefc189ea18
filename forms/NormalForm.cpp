/*
 * Lays the strip out with 返回 as cancel and makes 确定 the default button.
 */
#include "NormalForm.h"

#include <QPushButton>

TfrmNormalForm::TfrmNormalForm(QWidget *owner)
    : TfrmBase_C(owner), panel3(buildStrip(this, QStringLiteral("返回"), "panel3")) {
    setObjectName("frmNormalForm");
    Button1->setDefault(true);
}
