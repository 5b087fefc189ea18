/*
 * Declares the department list window and its row edit dialog, both set up in their constructors.
 */
#pragma once
#include "MasterRowDialog.h"
#include "baselist.h"

// The departments that receive issued material.
class Tfrmdptlist : public Tfrmbaselist {
    Q_OBJECT
public:
    explicit Tfrmdptlist(QWidget *owner = nullptr);
    void FormCreate();
};

class Tfrmdptlist_m : public MasterRowDialog {
    Q_OBJECT
public:
    explicit Tfrmdptlist_m(QWidget *owner = nullptr);
};
