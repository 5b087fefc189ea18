#include "Decimal.h"

#include <gtest/gtest.h>

TEST(Decimal, ParsesAndPrints) {
    struct Case { const char *in; const char *out; } cases[] = {
        {"12.5", "12.5"}, {"-0.25", "-0.25"}, {"3", "3"}, {"0.00005", "0.0001"}, {"-0.00005", "-0.0001"},
        {"0.00004", "0"}, {"+7.10", "7.1"}, {".5", "0.5"}, {"12.", "12"}, {"1234567890123.4567", "1234567890123.4567"},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::parse(c.in);
        ASSERT_TRUE(d) << c.in;
        EXPECT_EQ(d->toString(), c.out) << c.in;
    }
    for (const char *bad : {"", "-", ".", "1.2.3", "1e5", "abc", "1,5"}) EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

TEST(Decimal, RoundsHalfAwayFromZero) {
    EXPECT_EQ(Decimal::parse("2.675")->toString(2), "2.68");
    EXPECT_EQ(Decimal::parse("-2.675")->toString(2), "-2.68");
    EXPECT_EQ(Decimal::parse("2.665")->rounded(2).toString(), "2.67");
    EXPECT_EQ(Decimal::fromDouble(2.675).toString(), "2.675");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2).toString(), "0.3");
    EXPECT_EQ((Decimal(10) / Decimal(3)).toString(), "3.3333");
    EXPECT_EQ((Decimal(20) / Decimal(3)).toString(), "6.6667");
    EXPECT_EQ((*Decimal::parse("1.0005") * *Decimal::parse("0.5")).toString(), "0.5003");
    EXPECT_EQ((*Decimal::parse("-1.0005") * *Decimal::parse("0.5")).toString(), "-0.5003");
}

TEST(Decimal, SumsAreExactAndDivisionByZeroThrows) {
    Decimal sum;
    for (int i = 0; i < 10; ++i) sum += *Decimal::parse("0.1");
    EXPECT_EQ(sum, Decimal(1));
    EXPECT_TRUE((sum - Decimal(1)).isZero());
    EXPECT_THROW(Decimal(1) / Decimal(), std::domain_error);
}
