#pragma once
#include "exdetail_m.h"

// The lot dialog of the multi-currency issue bill style: purchase price,
// currency and amount beside the balance prices.
class Tfrmexdetail_mc : public Tfrmexdetail_m {
    Q_OBJECT
public:
    explicit Tfrmexdetail_mc(TfrmBasicdetail *owner);
};
