#pragma once
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>

// A fixed-point number with four decimal places, as quantities, prices and
// amounts are stored: a signed 64-bit count of ten-thousandths. Every
// operation rounds half away from zero, and every result must lie in that
// range: one that does not throws std::overflow_error, never wraps.
class Decimal {
public:
    static constexpr int kPlaces = 4;
    static constexpr int64_t kScale = 10000;
    static constexpr Decimal largest() { return fromUnits(INT64_MAX); }
    static constexpr Decimal smallest() { return fromUnits(INT64_MIN); }

    constexpr Decimal() = default;
    constexpr Decimal(int v) : units_(int64_t(v) * kScale) {}
    constexpr Decimal(long long v) : units_(scaled(v)) {}

    static constexpr Decimal fromUnits(int64_t units) { Decimal d; d.units_ = units; return d; }
    static Decimal fromDouble(double v);
    // Parses "-12.34567" (rounded to four places); nullopt for anything else
    // and for a number outside the range.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(const QString &text) { return parse(QStringView(text)); }

    constexpr int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(kScale); }
    // Plain text with a point and no trailing zeros: "12.5", "-0.25", "3".
    QString toString() const;
    // Text with exactly n decimals (0..4), rounded.
    QString toString(int places) const;
    // Room for the longest text of a decimal.
    using Chars = std::array<char16_t, 24>;
    // The texts of toString() and toString(places) written into out without
    // allocating; the view lies in out.
    QStringView write(Chars &out) const;
    QStringView write(Chars &out, int places) const;

    Decimal rounded(int places) const;
    constexpr bool isZero() const { return units_ == 0; }
    constexpr Decimal abs() const { return units_ < 0 ? -*this : *this; }

    // The operators throw std::overflow_error for a result outside the range.
    constexpr Decimal operator-() const { return Decimal() - *this; }
    constexpr Decimal operator+(Decimal o) const {
        int64_t r = 0;
        if (__builtin_add_overflow(units_, o.units_, &r)) overflow();
        return fromUnits(r);
    }
    constexpr Decimal operator-(Decimal o) const {
        int64_t r = 0;
        if (__builtin_sub_overflow(units_, o.units_, &r)) overflow();
        return fromUnits(r);
    }
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;  // throws std::domain_error on zero
    Decimal &operator+=(Decimal o) { return *this = *this + o; }
    Decimal &operator-=(Decimal o) { return *this = *this - o; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }

    constexpr auto operator<=>(const Decimal &) const = default;

private:
    [[noreturn]] static void overflow();
    static constexpr int64_t scaled(long long v) {
        int64_t r = 0;
        if (__builtin_mul_overflow(int64_t(v), kScale, &r)) overflow();
        return r;
    }

    int64_t units_ = 0;
};

Q_DECLARE_METATYPE(Decimal)
