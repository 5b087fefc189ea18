#pragma once
#include "basiclistbox.h"

// The pick of a bill type, which also keeps the picked type's code.
class Tfrmbilltypelistbox : public Tfrmbasiclistbox {
    Q_OBJECT
public:
    using Tfrmbasiclistbox::Tfrmbasiclistbox;

    QString Fcode;

protected:
    void takecurrent() override;
};
