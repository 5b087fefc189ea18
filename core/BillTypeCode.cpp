/*
 * A code is valid when non-empty and im<code> passes the dialect's identifier check.
 */
#include "BillTypeCode.h"

#include "Dialect.h"

bool isValidBillTypeCode(const QString &code) { return !code.isEmpty() && Dialect::isSafeIdentifier("im" + code); }
