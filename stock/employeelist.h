#pragma once
#include "MasterRowDialog.h"
#include "baselist.h"

// The employees who hand over or receive material.
class Tfrmemployeelist : public Tfrmbaselist {
    Q_OBJECT
public:
    explicit Tfrmemployeelist(QWidget *owner = nullptr);
    void FormCreate();
};

class Tfrmemployeelist_m : public MasterRowDialog {
    Q_OBJECT
public:
    explicit Tfrmemployeelist_m(QWidget *owner = nullptr);
};
