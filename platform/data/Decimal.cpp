#include "Decimal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
const char *const kOutOfRange = "数值超出范围";

// Divides rounding half away from zero.
__int128 divRound(__int128 n, __int128 d) {
    const bool neg = (n < 0) != (d < 0);
    if (n < 0) n = -n;
    if (d < 0) d = -d;
    __int128 q = n / d;
    if ((n % d) * 2 >= d) ++q;
    return neg ? -q : q;
}

// The value, which must lie in the range of the units.
int64_t checked(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error(kOutOfRange);
    return int64_t(v);
}

constexpr int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
}

void Decimal::overflow() { throw std::overflow_error(kOutOfRange); }

Decimal Decimal::fromDouble(double v) {
    // Six places first, so a binary near-miss such as 2.67499999... reads as 2.675.
    if (!std::isfinite(v)) throw std::domain_error("decimal from a number that is not finite");
    // The six places in integer arithmetic where the product is exact to well
    // under half a unit: the digits are then those of the text.
    const double a = std::fabs(v);
    if (a < 1e9) {
        const double micros = a * 1e6;
        const double fraction = micros - std::floor(micros);
        if (std::fabs(fraction - 0.5) > 0.1) {
            const int64_t six = std::llround(micros);
            const int64_t units = six / 100 + (six % 100 >= 50 ? 1 : 0);
            return fromUnits(v < 0 ? -units : units);
        }
    }
    const auto d = parse(QString::number(v, 'f', 6));
    if (!d) overflow();
    return *d;
}

std::optional<Decimal> Decimal::parse(QStringView input) {
    const QStringView text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    bool neg = false;
    if (text[0] == '-' || text[0] == '+') {
        neg = text[0] == '-';
        ++i;
    }
    __int128 intPart = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool digits = false, point = false, roundUp = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            const int d = c.unicode() - '0';
            if (!point) {
                intPart = intPart * 10 + d;
                // Bounded here so that the sum below cannot leave __int128.
                if (intPart > INT64_MAX / kScale + 1) return std::nullopt;
            } else if (fracDigits < kPlaces) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (fracDigits == kPlaces) {
                roundUp = d >= 5;
                ++fracDigits;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    for (int k = std::min(fracDigits, kPlaces); k < kPlaces; ++k) frac *= 10;
    // The whole part and the carry of the rounded fraction together must lie in the range.
    const __int128 magnitude = intPart * kScale + frac + (roundUp ? 1 : 0);
    const __int128 units = neg ? -magnitude : magnitude;
    if (units > INT64_MAX || units < INT64_MIN) return std::nullopt;
    return fromUnits(int64_t(units));
}

QString Decimal::toString() const {
    Chars chars;
    return write(chars).toString();
}

QString Decimal::toString(int places) const {
    Chars chars;
    return write(chars, places).toString();
}

QStringView Decimal::write(Chars &out) const {
    QStringView text = write(out, kPlaces);
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

// Digits are written from the end of out backwards.
QStringView Decimal::write(Chars &out, int places) const {
    places = std::clamp(places, 0, kPlaces);
    const int64_t r = rounded(places).units_;
    const uint64_t a = r < 0 ? 0 - uint64_t(r) : uint64_t(r);
    char16_t *const end = out.data() + out.size();
    char16_t *p = end;
    if (places > 0) {
        uint64_t frac = (a % kScale) / pow10(kPlaces - places);
        for (int k = 0; k < places; ++k, frac /= 10) *--p = char16_t(u'0' + frac % 10);
        *--p = u'.';
    }
    uint64_t whole = a / kScale;
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (r < 0) *--p = u'-';
    return QStringView(p, end - p);
}

Decimal Decimal::rounded(int places) const {
    places = std::clamp(places, 0, kPlaces);
    const int64_t step = pow10(kPlaces - places);
    return fromUnits(checked(divRound(units_, step) * step));
}

Decimal Decimal::operator*(Decimal o) const {
    return fromUnits(checked(divRound(__int128(units_) * o.units_, kScale)));
}

Decimal Decimal::operator/(Decimal o) const {
    if (o.units_ == 0) throw std::domain_error("decimal division by zero");
    return fromUnits(checked(divRound(__int128(units_) * kScale, o.units_)));
}
