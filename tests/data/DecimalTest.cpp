/*
 * Decimal is checked here as a signed count of ten-thousandths in 64 bits: fromUnits(INT64_MAX)
 * prints as 922337203685477.5807. Text comes in through parse, doubles through fromDouble and raw
 * units through fromUnits. The tests then compare what toString, rounded and the operators give
 * back, each result rounded half away from zero at the fourth place. Values past the range are
 * expected as an empty parse or an overflow_error, not a wrapped number. StoredDecimal narrows the
 * range to eleven whole digits.
 */
#include "Decimal.h"
#include "StoredDecimal.h"

#include <QString>
#include <functional>

#include <gtest/gtest.h>

TEST(Decimal, ParsesAndPrints) {
    // The fifth place decides the rounding: 0.00005 goes to 0.0001 and 0.00004 to 0. A plus sign,
    // a bare leading or trailing point and trailing zeros are accepted and dropped from the
    // printed form.
    struct Case { const char *in; const char *out; } cases[] = {
        {"12.5", "12.5"}, {"-0.25", "-0.25"}, {"3", "3"}, {"0.00005", "0.0001"}, {"-0.00005", "-0.0001"},
        {"0.00004", "0"}, {"+7.10", "7.1"}, {".5", "0.5"}, {"12.", "12"}, {"1234567890123.4567", "1234567890123.4567"},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::parse(c.in);
        ASSERT_TRUE(d) << c.in;
        EXPECT_EQ(d->toString(), c.out) << c.in;
    }
    // Empty text, a lone sign or point, a second point, an exponent, letters and a comma separator
    // each give no value.
    for (const char *bad : {"", "-", ".", "1.2.3", "1e5", "abc", "1,5"}) EXPECT_FALSE(Decimal::parse(bad)) << bad;
    EXPECT_EQ(Decimal::fromUnits(INT64_MAX).toString(), "922337203685477.5807");
    EXPECT_EQ(Decimal::fromUnits(INT64_MIN).toString(), "-922337203685477.5808");
    // One unit is -0.0001; at two places it rounds to zero and prints without a minus sign.
    EXPECT_EQ(Decimal::fromUnits(-1).toString(2), "0.00");
    Decimal::Chars chars;
    // The QStringView parse accepts surrounding spaces, and write gives the same trimmed form
    // through the caller's Chars buffer.
    EXPECT_EQ(Decimal::parse(QStringView(u" -0.50 "))->write(chars), u"-0.5");
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    // 2.675 is held exactly, unlike the double, so its trailing 5 goes up to 2.68, and away from
    // zero to -2.68 for the negative.
    EXPECT_EQ(Decimal::parse("2.675")->toString(2), "2.68");
    EXPECT_EQ(Decimal::parse("-2.675")->toString(2), "-2.68");
    EXPECT_EQ(Decimal::parse("2.665")->rounded(2).toString(), "2.67");
    // fromDouble reads six-place text, so 0.1 + 0.2, a little over 0.3 as a double, reads as 0.3.
    EXPECT_EQ(Decimal::fromDouble(2.675).toString(), "2.675");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.3");
    // Quotients round at the fourth place: 10/3 = 3.33333… gives 3.3333 and 20/3 = 6.66666… gives
    // 6.6667.
    EXPECT_EQ((Decimal(10) / Decimal(3)).toString(), "3.3333");
    EXPECT_EQ((Decimal(20) / Decimal(3)).toString(), "6.6667");
    // 1.0005 × 0.5 = 0.50025 lies exactly halfway, so it rounds away from zero to 0.5003, and to
    // -0.5003 for the negative.
    EXPECT_EQ((*Decimal::parse("1.0005") * *Decimal::parse("0.5")).toString(), "0.5003");
    EXPECT_EQ((*Decimal::parse("-1.0005") * *Decimal::parse("0.5")).toString(), "-0.5003");
}

TEST(Decimal, SumsAreExactAndDivisionByZeroThrows) {
    Decimal sum;
    // Each 0.1 is 1000 units, so ten of them add to exactly 1.
    for (int i = 0; i < 10; ++i) sum += *Decimal::parse("0.1");
    EXPECT_EQ(sum, Decimal(1));
    EXPECT_TRUE((sum - Decimal(1)).isZero());
    // A default Decimal is zero, so this is a division by zero.
    EXPECT_THROW(Decimal(1) / Decimal(), std::domain_error);
}

// A stored number read as a decimal gives the digits of its six-place text,
// rounded at the fourth place, wherever it lies against the unit.
TEST(Decimal, FromDoubleReadsTheDigitsOfItsSixPlaceText) {
    const double cases[] = {0.0,        -0.0,         2.675,       -2.675,       0.1 + 0.2,     0.00005,
                            -0.00005,   0.000049999,  0.0000005,   -0.0000005,   0.00015,       1.00005,
                            99.99995,   12345.6789,   -12345.6789, 0.12345,      0.1234549,     0.1234551,
                            999999999.9999, 1e9,      -1e9 - 0.5,  123456789012.3456, 4503599627.370497, 1e-12};
    for (const double v : cases) {
        // The expected value is the six-place text rounded at the fourth place. For example,
        // 0.000049999 prints as 0.000050 and reads as 0.0001, where rounding the double directly
        // would give 0.
        const auto text = Decimal::parse(QString::number(v, 'f', 6));
        ASSERT_TRUE(text) << v;
        EXPECT_EQ(Decimal::fromDouble(v), *text) << QString::number(v, 'f', 10).toStdString();
    }
    for (int i = -200000; i <= 200000; i += 7) {
        // Each value gets a seventh-place tail: i = 7 gives 0.0007007, printed as 0.000701 and
        // read as 0.0007.
        const double v = i / 10000.0 + i / 1e7;
        EXPECT_EQ(Decimal::fromDouble(v), *Decimal::parse(QString::number(v, 'f', 6))) << v;
    }
}

// Texts just inside and just outside the range of the units, the carry of
// the rounded fraction included: outside is no number, never a wrapped one.
TEST(Decimal, ParsesOnlyTextsInsideItsRange) {
    // A null value means the parse must fail. 922337203685477.58075 rounds up to .5808, one unit
    // past the top, so it fails although its first digits lie inside the range.
    const struct {
        const char *text, *value;
    } cases[] = {
        {"922337203685477.5807", "922337203685477.5807"}, {"922337203685477.58074", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"}, {"0000922337203685477", "922337203685477"},
        {"922337203685477.58075", nullptr}, {"922337203685477.5808", nullptr}, {"922337203685477.9", nullptr},
        {"922337203685478", nullptr}, {"-922337203685477.5809", nullptr}, {"-922337203685477.58085", nullptr},
        {"99999999999999999999999999999999999999999", nullptr},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::parse(c.text);
        EXPECT_EQ(d ? d->toString() : QString(), QString(c.value ? c.value : "")) << c.text;
    }
}

// Every operator gives the exact result up to the limits and throws past them.
TEST(Decimal, EveryOperatorIsCheckedAtTheLimits) {
    // bottom is one unit further from zero than top, so -top equals bottom + unit, while negating
    // bottom or taking its abs overflows.
    const Decimal top = Decimal::largest(), bottom = Decimal::smallest(), unit = Decimal::fromUnits(1);
    EXPECT_EQ((top - unit + unit), top);
    EXPECT_EQ((bottom + unit - unit), bottom);
    EXPECT_EQ(-top, bottom + unit);
    EXPECT_EQ((bottom + unit).abs(), top);
    EXPECT_EQ(Decimal(922337203685477LL).toString(), "922337203685477");
    Decimal sum = top - unit;
    sum += unit;
    EXPECT_EQ(sum, top);
    // Each lambda goes one step past the range. fromUnits(5000) is 0.5, so dividing by it doubles
    // top. rounded(0) takes .5807 up to 922337203685478. That many whole units, or 1e15, cannot be
    // held.
    const std::function<Decimal()> past[] = {
        [&] { return top + unit; },
        [&] { return bottom - unit; },
        [&] { return unit - bottom; },
        [&] { return -bottom; },
        [&] { return bottom.abs(); },
        [&] { Decimal d = top; return d += unit; },
        [&] { Decimal d = bottom; return d -= unit; },
        [&] { return top * Decimal(2); },
        [&] { return top / Decimal::fromUnits(5000); },
        [&] { return top.rounded(0); },
        [&] { return Decimal(922337203685478LL); },
        [&] { return Decimal::fromDouble(1e15); },
    };
    for (size_t i = 0; i < std::size(past); ++i) EXPECT_THROW(past[i](), std::overflow_error) << i;
}

// What the columns hold on both engines: eleven whole digits and four decimals.
TEST(StoredDecimal, HoldsElevenWholeDigitsAndFourDecimals) {
    // 99999999999.99995 rounds up to 100000000000, twelve whole digits, and fails;
    // 99999999999.99994 rounds down and passes.
    const struct {
        const char *text, *value;
    } cases[] = {
        {"99999999999.9999", "99999999999.9999"}, {"-99999999999.9999", "-99999999999.9999"},
        {"99999999999.99994", "99999999999.9999"}, {"99999999999.99995", nullptr}, {"100000000000", nullptr},
        {"-100000000000", nullptr}, {"922337203685477.9", nullptr}, {"12x", nullptr},
    };
    for (const auto &c : cases) {
        const auto d = StoredDecimal::parse(QString(c.text));
        EXPECT_EQ(d ? d->toString() : QString(), QString(c.value ? c.value : "")) << c.text;
    }
    // The rule text is compared with the exact wording users see for the eleven-and-four limit.
    EXPECT_EQ(StoredDecimal::rule(), QStringLiteral("最多11位整数、4位小数"));
}
