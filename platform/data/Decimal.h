#pragma once
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>

// A fixed-point number with four decimal places, as quantities, prices and
// amounts are stored. Every operation rounds half away from zero.
class Decimal {
public:
    static constexpr int kPlaces = 4;
    static constexpr int64_t kScale = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : units_(int64_t(v) * kScale) {}
    constexpr Decimal(long long v) : units_(int64_t(v) * kScale) {}

    static constexpr Decimal fromUnits(int64_t units) { Decimal d; d.units_ = units; return d; }
    static Decimal fromDouble(double v);
    // Parses "-12.34567" (rounded to four places); nullopt for anything else.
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
    constexpr Decimal abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }

    constexpr Decimal operator-() const { return fromUnits(-units_); }
    constexpr Decimal operator+(Decimal o) const { return fromUnits(units_ + o.units_); }
    constexpr Decimal operator-(Decimal o) const { return fromUnits(units_ - o.units_); }
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;  // throws std::domain_error on zero
    Decimal &operator+=(Decimal o) { units_ += o.units_; return *this; }
    Decimal &operator-=(Decimal o) { units_ -= o.units_; return *this; }
    Decimal &operator*=(Decimal o) { return *this = *this * o; }
    Decimal &operator/=(Decimal o) { return *this = *this / o; }

    constexpr auto operator<=>(const Decimal &) const = default;

private:
    int64_t units_ = 0;
};

Q_DECLARE_METATYPE(Decimal)
