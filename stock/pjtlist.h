#pragma once
#include "MasterRowDialog.h"
#include "baselist.h"

// The projects an issue is charged to.
class Tfrmpjtlist : public Tfrmbaselist {
    Q_OBJECT
public:
    explicit Tfrmpjtlist(QWidget *owner = nullptr);
    void FormCreate();
};

class Tfrmpjtlist_m : public MasterRowDialog {
    Q_OBJECT
public:
    explicit Tfrmpjtlist_m(QWidget *owner = nullptr);
};
