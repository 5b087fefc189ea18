#include "baseForm.h"

TfrmBaseform::TfrmBaseform(QWidget *owner)
    : TfrmBase_C(owner), Panel3(buildStrip(this, QStringLiteral("取消"), "Panel3")) {
    setObjectName("frmBaseform");
    resize(438, 326);
}
