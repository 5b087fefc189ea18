#include "AmountToCapitals.h"

#include <gtest/gtest.h>
#include <limits>

TEST(AmountToCapitals, EveryDigitTakesTheUnitOfItsPlace) {
    const struct {
        double amount;
        const char16_t *capitals;
    } cases[] = {
        {100.00, u"壹百零拾零美元零拾零美分"},
        {0, u"零美元零拾零美分"},
        {123.45, u"壹百贰拾叁美元肆拾伍美分"},
        {0.05, u"零美元零拾伍美分"},
        {-5.00, u"负伍美元零拾零美分"},
        {1234.56, u"壹千贰百叁拾肆美元伍拾陆美分"},
        {1000000, u"壹百零拾零万零千零百零拾零美元零拾零美分"},
        // Twelve integer digits reach the thousands of the hundred millions, a thirteenth takes them again.
        {100000000000.0, u"壹千零百零拾零亿零千零百零拾零万零千零百零拾零美元零拾零美分"},
        {1000000000000.0, u"壹千零千零百零拾零亿零千零百零拾零万零千零百零拾零美元零拾零美分"},
        // Ties of the exact binary value round away from zero; 2.675 lies just below its tie.
        {0.125, u"零美元壹拾叁美分"},
        {-0.125, u"负零美元壹拾叁美分"},
        {2.675, u"贰美元陆拾柒美分"},
        {9.999, u"壹拾零美元零拾零美分"},
        // An amount that rounds to zero has no sign.
        {-0.001, u"零美元零拾零美分"},
        {std::numeric_limits<double>::quiet_NaN(), u""},
    };
    for (const auto &c : cases) EXPECT_EQ(AmountToCapitals(c.amount), QString::fromUtf16(c.capitals)) << c.amount;
}
