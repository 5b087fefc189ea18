#pragma once
#include "frmBase_C.h"
#include "DialogStrip.h"

// The dialog layout with 确定 (not the default button) and 取消.
class TfrmBaseform : public TfrmBase_C, public DialogStrip {
    Q_OBJECT
public:
    explicit TfrmBaseform(QWidget *owner = nullptr);

    QFrame *Panel3;

protected:
    TfrmBaseform(QWidget *owner, StripButtons placement);
};
