#pragma once
#include "DataProcess.h"
#include "Decimal.h"

#include <QString>

// A quantity, price or amount as SQL text: a quoted literal, so that a
// negative value never runs into the operator before it ("qty--3").
inline QString decimaltext(Decimal value) { return VarToSqlText(QVariant::fromValue(value)); }

// An id as plain decimal text.
inline QString idtext(qlonglong id) { return QString::number(id); }

// "column=round(coalesce(column,0)+change,4)": a stored value moved by a
// change, rounded to the four places of its column, so that SQLite, which
// adds in binary floating point, stores what PostgreSQL stores.
inline QString movedcolumn(const QString &column, Decimal change) {
    return column + "=round(coalesce(" + column + ",0)+" + decimaltext(change) + ",4)";
}
