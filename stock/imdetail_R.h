#pragma once
#include "Basicdetail.h"

// The receipt return chooser: lines of posted receipt bills from the bill's
// source, taken back negated, one per "选择".
class Tfrmimdetail_R : public TfrmBasicdetail {
    Q_OBJECT
public:
    explicit Tfrmimdetail_R(QWidget *owner);

    void setgridheadtitle();
    void Button2Click() override;
};
