/*
 * Builds the bound and refusal texts shown to the clerk from kWholeDigits and Decimal::kPlaces,
 * and narrows Decimal::parse to values that holds() accepts.
 */
#include "StoredDecimal.h"

QString StoredDecimal::rule() {
    return QStringLiteral("最多%1位整数、%2位小数").arg(kWholeDigits).arg(Decimal::kPlaces);
}

QString StoredDecimal::refusal(const QString &what, std::optional<Decimal> value) {
    QString named = what;
    // The value follows what after a single space, or stands alone when what is empty.
    if (value) named += (named.isEmpty() ? "" : " ") + value->toString();
    return QStringLiteral("数值超出范围") + (named.isEmpty() ? QString() : "：" + named)
        + QStringLiteral("（%1）").arg(rule());
}

std::optional<Decimal> StoredDecimal::parse(QStringView text) {
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d || !holds(*d)) return std::nullopt;
    return d;
}
