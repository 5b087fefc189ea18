/*
 * Checks typed decimals one character at a time against the stored digit limits, and turns
 * accepted text into a Decimal through StoredDecimal::parse.
 */
#include "DecimalValidator.h"

#include "StoredDecimal.h"

QValidator::State DecimalValidator::validate(QString &input, int &) const {
    qsizetype i = input.startsWith(u'-') ? 1 : 0;
    int whole = 0, places = 0;
    bool point = false, digits = false;
    for (; i < input.size(); ++i) {
        const QChar c = input[i];
        if (c == u'.') {
            if (point) return Invalid;
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return Invalid;
        // Leading zeros hold no place.
        if (point) ++places;
        else if (c != u'0' || whole > 0) ++whole;
        if (whole > StoredDecimal::kWholeDigits || places > Decimal::kPlaces) return Invalid;
        digits = true;
    }
    // A text without a digit yet, such as "", "-" or "-.", is Intermediate, so typing can go on.
    return digits ? Acceptable : Intermediate;
}

QString DecimalValidator::rule() { return QStringLiteral("只能输入数字（%1）").arg(StoredDecimal::rule()); }

std::optional<QVariant> DecimalValidator::value(const QString &text) {
    if (text.trimmed().isEmpty()) return QVariant();
    const std::optional<Decimal> d = StoredDecimal::parse(text);
    if (!d) return std::nullopt;
    return QVariant::fromValue(*d);
}
