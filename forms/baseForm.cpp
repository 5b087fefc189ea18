/*
 * Lays the strip out with 取消 as cancel at a set size; the protected constructor lets the buttons
 * go along the bottom.
 */
#include "baseForm.h"

TfrmBaseform::TfrmBaseform(QWidget *owner) : TfrmBaseform(owner, StripButtons::Right) {}

TfrmBaseform::TfrmBaseform(QWidget *owner, StripButtons placement)
    : TfrmBase_C(owner), Panel3(buildStrip(this, QStringLiteral("取消"), "Panel3", placement)) {
    setObjectName("frmBaseform");
    resize(438, 326);
}
