#pragma once
#include "baseForm.h"

// The about box: the product title; either button closes it.
class Tfrmabout : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *owner = nullptr);

    QLabel *Label1;
};
