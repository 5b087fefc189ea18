#pragma once
#include "Basicdetail.h"
#include "basedetail_m.h"

class MaterialChooser;
class QLineEdit;

// The receipt material chooser: the materials filed under a category, picked
// one after another as bill lines, and added or changed under a leaf.
class Tfrmimdetail : public TfrmBasicdetail {
    Q_OBJECT
public:
    explicit Tfrmimdetail(QWidget *owner);
    MaterialChooser &materials() const;
};

// The material dialog of the receipt chooser.
class Tfrmimdetail_m : public Tfrmbasedetail_m {
    Q_OBJECT
public:
    explicit Tfrmimdetail_m(TfrmBasicdetail *owner);
    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;  // name, type, unit, remark
};
