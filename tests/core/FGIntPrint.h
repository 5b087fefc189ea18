#pragma once
#include "FGInt.h"

#include <ostream>

// Numbers in failure messages as decimal texts.
inline void PrintTo(const TFGInt &a, std::ostream *os) {
    if (a.Number.empty()) *os << "(freed)";
    else *os << FGInt::numberToDecimal(a);
}
