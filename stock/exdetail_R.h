#pragma once
#include "Basicdetail.h"

// The issue return chooser: posted lines issued to the bill's department,
// taken back into the store negated.
class Tfrmexdetail_R : public TfrmBasicdetail {
    Q_OBJECT
public:
    explicit Tfrmexdetail_R(QWidget *owner);

    void setgridheadtitle();
};
