#pragma once
#include "Decimal.h"

#include <QString>
#include <QStringView>
#include <optional>

// The decimals that a quantity, price or amount column, numeric(18,4), holds
// exactly on both engines. PostgreSQL keeps 14 whole digits; SQLite keeps a
// number with a fraction as a binary floating number, which gives back its
// fourth place only below 10^11. What a clerk types or imports must be one of
// these, so that what is stored is what was confirmed.
namespace StoredDecimal {
inline constexpr int kWholeDigits = 11;
// The largest magnitude stored: 99999999999.9999.
inline constexpr Decimal kLargest = Decimal::fromUnits(999'999'999'999'999);

constexpr bool holds(Decimal d) { return d <= kLargest && d >= -kLargest; }
// The bound as the clerk is told it: "最多11位整数、4位小数".
QString rule();
// The refusal of a value the columns cannot hold, naming what holds it:
// "数值超出范围：<what> <value>（最多11位整数、4位小数）"; without the value
// where it is too wide to be computed, without both where the engine refused it.
QString refusal(const QString &what = {}, std::optional<Decimal> value = {});
// The value of a number text (rounded to four places) that the columns hold;
// nullopt for a text that is no number or a number they cannot hold.
std::optional<Decimal> parse(QStringView text);
}
