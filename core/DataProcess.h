#pragma once
#include "Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// SQL literal text of a value: NULL, 1 or 0 for a Boolean, anything else
// quoted with inner quotes doubled (numbers with a point, date-times as
// 'YYYY-MM-DD HH:MM:SS').
QString VarToSqlText(const QVariant &value);

// A sub-folder of the program folder, created when missing, ending in "/".
QString GetAppSubDir(const QString &name);

QDate GetToday();
QDateTime DateOnly(const QDateTime &value);

// True when the text holds only digits and at most one point (the empty text too).
bool IsNumericStr(const QString &text);

// A value formatted with the pattern of dotsformats for n decimals: no
// leading zero below 1 (0.5 gives ".50"), rounded half away from zero.
QString formatdots(const Decimal &value, int places);
// A value rounded to n decimals by its pattern.
Decimal rounddots(const Decimal &value, int places);
// The part of an amount that goes with part of a quantity: amount * part /
// whole, worked out exactly and rounded once to n decimals (half away from
// zero), so that the whole quantity takes the whole amount; 0 without a whole.
Decimal proportion(const Decimal &amount, const Decimal &part, const Decimal &whole, int places);
