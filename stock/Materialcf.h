#pragma once
#include "breedtree.h"

// The material sources, offered by the receipt bill's source pick when visible.
class TfrmMaterialcf : public Tfrmbreedtree {
    Q_OBJECT
public:
    explicit TfrmMaterialcf(QWidget *owner = nullptr);
};
