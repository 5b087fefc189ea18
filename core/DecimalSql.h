#pragma once
#include "DataProcess.h"
#include "Decimal.h"

#include <QString>

// A quantity, price or amount as SQL text: a quoted literal, so that a
// negative value never runs into the operator before it ("qty--3").
inline QString decimaltext(Decimal value) { return VarToSqlText(QVariant::fromValue(value)); }

// An id as plain decimal text.
inline QString idtext(qlonglong id) { return QString::number(id); }
