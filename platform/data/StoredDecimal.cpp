#include "StoredDecimal.h"

QString StoredDecimal::rule() {
    return QStringLiteral("最多%1位整数、%2位小数").arg(kWholeDigits).arg(Decimal::kPlaces);
}

std::optional<Decimal> StoredDecimal::parse(QStringView text) {
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d || !holds(*d)) return std::nullopt;
    return d;
}
