/*
 * Checks FGInt prime generation: the table of small primes, trial division, the Rabin-Miller test,
 * the combined prime test and the next-prime search. Results are compared with plain trial
 * division on machine integers and with two Mersenne primes. The cases show that trialDivision and
 * primeTest reject the table's own primes, so nextPrime never returns less than 10007.
 */
#include "FGIntPrimeGeneration.h"
#include "FGIntPrint.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

using namespace FGInt;

namespace {

// Reference test on machine integers; it is only used for table entries and numbers near 2·10^9,
// where p * p cannot overflow.
bool isPrimeByDivision(uint64_t n) {
    if (n < 2) return false;
    for (uint64_t p = 2; p * p <= n; ++p)
        if (n % p == 0) return false;
    return true;
}

// nextPrime changes its argument in place, so it works on a copy.
TFGInt nextPrimeOf(const TFGInt &n) {
    TFGInt p = n;
    nextPrime(p);
    return p;
}

const TFGInt mersenne89 = decimalToNumber("618970019642690137449562111");  // 2^89 - 1
const TFGInt mersenne61 = decimalToNumber("2305843009213693951");         // 2^61 - 1

}  // namespace

TEST(FGIntPrimeGeneration, SmallPrimeTable) {
    const auto &primes = smallPrimes();
    // 1228 odd primes from 3 to 9973; 2 is not in the table.
    ASSERT_EQ(primes.size(), 1228u);
    EXPECT_EQ(primes.front(), 3);
    EXPECT_EQ(primes.back(), 9973);
    for (size_t i = 0; i < primes.size(); ++i) {
        EXPECT_TRUE(isPrimeByDivision(uint64_t(primes[i]))) << primes[i];
        if (i > 0) {
            EXPECT_LT(primes[i - 1], primes[i]);
        }
    }
}

TEST(FGIntPrimeGeneration, TrialDivision) {
    // True means neither 2 nor any table prime divides n: 1 passes, a table prime fails because it
    // divides itself, and a product of two primes above 10000 passes.
    const std::pair<int64_t, bool> cases[] = {
        {0, false}, {1, true}, {2, false}, {3, false}, {9973, false}, {10007, true},
        {3 * 10007, false}, {9973 * 9973, false}, {10007 * 10009, true}, {10008, false},
    };
    for (const auto &[n, expected] : cases) EXPECT_EQ(trialDivision(fromInt(n)), expected) << n;
}

TEST(FGIntPrimeGeneration, PrimeTests) {
    // Both factors lie beyond the table, so trial division cannot catch this number and only
    // Rabin-Miller can.
    const TFGInt composite = multiply(mersenne61, fromInt(2147483647));  // no factor below 10000
    const std::pair<TFGInt, bool> rabinMillerCases[] = {
        {fromInt(-7), false}, {fromInt(0), false}, {fromInt(1), false}, {fromInt(2), true}, {fromInt(3), true},
        {fromInt(4), false}, {fromInt(9967), true}, {fromInt(10007), true}, {fromInt(int64_t(10007) * 10009), false},
        {mersenne61, true}, {mersenne89, true}, {composite, false},
    };
    for (const auto &[n, expected] : rabinMillerCases) EXPECT_EQ(rabinMiller(n, 8), expected) << numberToDecimal(n);

    // primeTest fails 9973 although it is prime, because trial division runs first and finds it in
    // the table.
    const std::pair<TFGInt, bool> primeCases[] = {
        {fromInt(1), false}, {fromInt(9973), false}, {fromInt(10007), true}, {fromInt(10009), true},
        {fromInt(10011), false}, {mersenne89, true}, {composite, false}, {fromInt(-10007), false},
    };
    for (const auto &[n, expected] : primeCases) EXPECT_EQ(primeTest(n, 4), expected) << numberToDecimal(n);

    // So many rounds that the base 3 comes up: it must not fail the prime 3.
    EXPECT_TRUE(rabinMiller(fromInt(3), 20000));
    // Zero rounds is refused with domain_error rather than answered.
    EXPECT_THROW(rabinMiller(fromInt(10007), 0), std::domain_error);
}

TEST(FGIntPrimeGeneration, NextPrime) {
    // Starts at or below 10000, including 0 and negatives, all give 10007; a prime start gives the
    // next prime above it, as 10007 gives 10009.
    const std::pair<int64_t, int64_t> cases[] = {
        {10000, 10007}, {10007, 10009}, {8, 10007}, {0, 10007}, {-20, 10007}, {10009, 10037},
    };
    for (const auto &[n, expected] : cases) EXPECT_EQ(nextPrimeOf(fromInt(n)), fromInt(expected)) << n;
    EXPECT_EQ(nextPrimeOf(subtract(mersenne61, fromInt(2))), mersenne61);
    EXPECT_EQ(nextPrimeOf(subtract(mersenne89, fromInt(1))), nextPrimeOf(mersenne89))
        << "an even start steps past the prime above it";

    std::mt19937_64 random(13);
    for (int round = 0; round < 20; ++round) {
        const uint64_t n = 1000000000 + random() % 1000000000;
        // Mirrors nextPrime's stepping: an odd n starts at n + 2, an even n at n + 3, skipping n +
        // 1 (n = 10000 tries 10003, 10005, then 10007).
        uint64_t expected = (n % 2 ? n : n + 1) + 2;
        while (!isPrimeByDivision(expected)) expected += 2;
        EXPECT_EQ(nextPrimeOf(fromInt(int64_t(n))), fromInt(int64_t(expected))) << n;
    }
}
