#pragma once
#include "DataProcess.h"
#include "Decimal.h"

#include <QString>

// A quantity, price or amount as SQL text: a quoted literal, so that a
// negative value never runs into the operator before it ("qty--3").
inline QString decimaltext(Decimal value) { return VarToSqlText(QVariant::fromValue(value)); }

// An id as plain decimal text.
inline QString idtext(qlonglong id) { return QString::number(id); }

// "column=round(coalesce(column,0)+?,4)": a stored value moved by the change
// bound to the mark, rounded to the four places of its column, so that SQLite,
// which adds in binary floating point, stores what PostgreSQL stores.
inline QString movedcolumn(const QString &column) { return column + "=round(coalesce(" + column + ",0)+?,4)"; }

// Values bound as VarToSqlText would write them: a text trimmed and never NULL.
inline QVariant boundtext(const QString &value) {
    const QString t = value.trimmed();
    return t.isNull() ? QVariant(QString("")) : QVariant(t);
}
inline QVariant bound(Decimal value) { return QVariant::fromValue(value); }
