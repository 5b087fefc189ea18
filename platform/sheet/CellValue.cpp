/*
 * Builds cell values through factory functions that set the kind and payload. It also counts how
 * many characters a number or date shows, which Worksheet::setCell uses to track each column's
 * widest figure.
 */
#include "CellValue.h"

#include <algorithm>
#include <cmath>

CellValue CellValue::text(const QString &text) {
    CellValue v;
    v.kind_ = Kind::Text;
    v.text_ = text;
    return v;
}

CellValue CellValue::number(double value) {
    CellValue v;
    v.kind_ = Kind::Number;
    v.number_ = value;
    return v;
}

CellValue CellValue::number(double value, int places) {
    CellValue v = number(value);
    // Out-of-range places are clamped, not refused: 7 becomes 4 and -1 becomes 0.
    v.places_ = qint8(std::clamp(places, 0, 4));
    return v;
}

CellValue CellValue::date(const QDateTime &value) {
    CellValue v;
    if (!value.isValid()) return v;
    // Only a time of exactly midnight makes a plain date.
    v.kind_ = value.time() == QTime(0, 0) ? Kind::Date : Kind::DateTime;
    v.date_ = value;
    return v;
}

int CellValue::figureLength() const {
    // A general number shows at most this many characters: the program fits
    // longer ones to the column by dropping decimals.
    constexpr int kGeneralLongest = 11;
    switch (kind_) {
    case Kind::Date: return 10;
    case Kind::DateTime: return 19;
    case Kind::Number: {
        if (!std::isfinite(number_)) return 0;
        const bool whole = number_ == std::trunc(number_);
        if (places_ < 0 && !whole) return std::min(int(QString::number(number_, 'g', 15).size()), kGeneralLongest);
        // Counted, not formatted: an export writes many numbers.
        const double scale = std::pow(10.0, std::max(int(places_), 0));
        const double shown = std::round(std::fabs(number_) * scale) / scale;
        int digits = 1;
        for (double rest = shown; rest >= 10; rest /= 10) ++digits;
        // For example, -1234.567 with 2 places shows as 1234.57: sign 1, 4 integer digits and 3
        // for the point and decimals gives 8. -0.001 rounds to 0.00 and gets no sign.
        const int length = (number_ < 0 && shown != 0) + digits + (places_ > 0 ? places_ + 1 : 0);
        return places_ < 0 ? std::min(length, kGeneralLongest) : length;
    }
    default: return 0;
    }
}

bool CellValue::operator==(const CellValue &o) const {
    return kind_ == o.kind_ && places_ == o.places_ && number_ == o.number_ && text_ == o.text_ && date_ == o.date_;
}

QString columnLetters(int column) {
    QString letters;
    while (column > 0) {
        // Bijective base 26: 28 gives digit 1, 'B', then 27 / 26 = 1 gives 'A', so the result is
        // AB.
        const int digit = (column - 1) % 26;
        letters.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}
