#pragma once
#include "frmBase_C.h"
#include "DialogStrip.h"

// The dialog layout with 确定 as the default button and 返回.
class TfrmNormalForm : public TfrmBase_C, public DialogStrip {
    Q_OBJECT
public:
    explicit TfrmNormalForm(QWidget *owner = nullptr);

    QFrame *panel3;
};
