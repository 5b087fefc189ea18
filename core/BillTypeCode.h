#pragma once
#include <QString>

// A bill-type code names the pool columns im<code> and ex<code>: letters,
// digits and "_" only, so that those are plain column names.
bool isValidBillTypeCode(const QString &code);
