/*
 * Renders a dataset field value as the text printed in a cell, with floating-point numbers in a
 * general form of up to 15 significant digits.
 */
#include "CellValueText.h"

#include "Decimal.h"
#include "TextUnits.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {
constexpr int kDigits = 15;

// Trims zeros only after a decimal point, so "100" stays while "1.500" becomes "1.5" and "2.000"
// becomes "2".
QString withoutTrailingZeros(QString text) {
    if (!text.contains(u'.')) return text;
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

QString generalNumber(double v) {
    if (v == 0 || !std::isfinite(v)) return v == 0 ? QStringLiteral("0") : QString::number(v);
    const double magnitude = std::abs(v);
    // Within this range fixed notation keeps 15 significant digits: 123.456 has exponent 2, so 12
    // decimals are printed and then trimmed to "123.456".
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        const int exponent = int(std::floor(std::log10(magnitude)));
        return withoutTrailingZeros(QString::number(v, 'f', std::max(0, kDigits - 1 - exponent)));
    }
    // Outside the range, 1e20 prints as "1.00000000000000e+20"; its mantissa is trimmed and the
    // exponent rewritten, giving "1E20".
    const QString text = QString::number(v, 'e', kDigits - 1);
    const qsizetype e = text.indexOf(u'e');
    const int exponent = text.mid(e + 1).toInt();
    return withoutTrailingZeros(text.left(e)) + u'E' + QString::number(exponent);
}
}

QString CellValueText(const QVariant &value) {
    if (value.isNull() || !value.isValid()) return QString();
    // Decimal is a user type with no fixed id, so it is tested before the switch.
    if (value.metaType() == QMetaType::fromType<Decimal>()) return value.value<Decimal>().toString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::Double:
    case QMetaType::Float:
        return generalNumber(value.toDouble());
    default:
        return trimmedText(value.toString());
    }
}
