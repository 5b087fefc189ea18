#pragma once
#include "Decimal.h"

#include <QString>

// An amount in Chinese capitals, digit by digit with the unit of each place
// and no zeros collapsed: 123.45 gives 壹百贰拾叁美元肆拾伍美分. Empty for
// an amount that is not a finite number.
QString AmountToCapitals(double amount);
// The same for an exact amount, rounded half away from zero: 1.005 gives 1.01.
QString AmountToCapitals(Decimal amount);
