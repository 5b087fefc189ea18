/*
 * Checks the FGInt big-integer library: conversions among decimal, binary, byte and base-64 text;
 * arithmetic against __int128 results; long division and modular exponentiation on numbers built
 * digit by digit to stress carries; the modular inverse; and the domain_error or invalid_argument
 * each bad input raises. A TFGInt keeps its digit count in Number[0], then base-2^31 digits from
 * least significant up, with the sign held apart. stressNumber writes that layout directly, so its
 * rules (count first, nonzero top digit) must match the library's.
 */
#include "FGInt.h"
#include "FGIntPrint.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

using namespace FGInt;

namespace {

using i128 = __int128;

// Works on the unsigned magnitude so negating the most negative value cannot overflow, inserting
// each digit at the front.
std::string decimal(i128 v) {
    if (v == 0) return "0";
    const bool negative = v < 0;
    unsigned __int128 m = negative ? -(unsigned __int128)v : (unsigned __int128)v;
    std::string s;
    for (; m; m /= 10) s.insert(s.begin(), char('0' + int(m % 10)));
    return negative ? "-" + s : s;
}

// Building numbers from decimal text makes every arithmetic check pass through decimalToNumber
// too.
TFGInt num(i128 v) { return decimalToNumber(decimal(v)); }
TFGInt num(const std::string &text) { return decimalToNumber(text); }

// Values around the digit and word boundaries, and random ones of up to
// `bits` bits, both signs.
std::vector<i128> samples(int bits, int randomCount) {
    const i128 one = 1;
    // Fixed values sit on each side of 2^31, 2^62 and 2^93, where numbers grow from one digit to
    // two, three and four.
    std::vector<i128> v{0, 1, 2, 3, (one << 31) - 1, one << 31, (one << 31) + 1, (one << 62) - 1, one << 62,
                        (one << 62) + 12345, (one << 93) - 1, one << 93};
    std::mt19937_64 random(7);
    for (int i = 0; i < randomCount; ++i) {
        // The top 63 bits of one draw go above 62 bits of another, giving 125 bits; shifting right
        // by 125 - length leaves a value below 2^length.
        const i128 r = ((i128)(random() >> 1) << 62) | (i128)(random() >> 2);  // 125 bits
        const int length = 1 + int(random() % unsigned(bits));
        v.push_back(r >> (125 - length));
    }
    // Dropping values of 2^bits or more keeps products of two 62-bit samples within 124 bits,
    // inside the range of __int128.
    std::erase_if(v, [&](i128 x) { return x >= (one << bits); });
    const size_t n = v.size();
    // Starts at 1 so zero gets no negative twin, and stops at the old size so new entries are not
    // negated again.
    for (size_t i = 1; i < n; ++i) v.push_back(-v[i]);
    return v;
}

// A number of `count` digits drawn from values that stress carries and
// quotient estimates.
TFGInt stressNumber(std::mt19937_64 &random, size_t count) {
    // Zero, small digits, 2^30 and the two largest digits, 2^31 - 2 and 2^31 - 1, force carries
    // and poor quotient guesses.
    const int64_t picks[] = {0, 1, 2, (int64_t(1) << 30), (int64_t(1) << 31) - 2, (int64_t(1) << 31) - 1};
    TFGInt a;
    // The digit count goes first, as in the library's layout.
    a.Number.push_back(int64_t(count));
    for (size_t i = 0; i < count; ++i)
        a.Number.push_back(random() % 3 ? picks[random() % 6] : int64_t(random() % (uint64_t(1) << 31)));
    // A zero top digit would make the stored count larger than the real length.
    if (a.Number.back() == 0) a.Number.back() = 1;
    return a;
}

}  // namespace

TEST(FGInt, DecimalTexts) {
    const std::pair<const char *, const char *> cases[] = {
        {"000123", "123"}, {"-0", "0"}, {"0", "0"}, {"00", "0"}, {"  42", "42"}, {"x-7", "-7"}, {"+5", "5"},
        {"1000000000", "1000000000"}, {"999999999999999999", "999999999999999999"},
        {"-123456789012345678901234567890123456789", "-123456789012345678901234567890123456789"},
    };
    for (const auto &[text, expected] : cases) EXPECT_EQ(numberToDecimal(decimalToNumber(text)), expected) << text;
    EXPECT_EQ(decimalToNumber("-0"), fromInt(0));
    // Minus zero is stored with a positive sign, so it equals fromInt(0).
    EXPECT_EQ(decimalToNumber("-0").Sign, TSign::positive);
    // 123 is one digit, so Number is the count 1 followed by 123.
    EXPECT_EQ(decimalToNumber("000123").Number, (std::vector<int64_t>{1, 123}));
    for (const char *bad : {"", "-", "abc", "x", "12a", "--5", "1 2", "- 1"})
        EXPECT_THROW(decimalToNumber(bad), std::invalid_argument) << bad;
}

TEST(FGInt, BinaryTexts) {
    // Leading zeros are allowed, but any character other than 0 or 1 throws.
    EXPECT_EQ(binaryToNumber("0"), fromInt(0));
    EXPECT_EQ(binaryToNumber("000101"), fromInt(5));
    EXPECT_EQ(numberToBinary(fromInt(0)), "0");
    EXPECT_EQ(numberToBinary(fromInt(5)), "101");
    const std::string twoTo31 = "1" + std::string(31, '0');
    EXPECT_EQ(binaryToNumber(twoTo31), fromInt(int64_t(1) << 31));
    EXPECT_EQ(numberToBinary(fromInt(int64_t(1) << 31)), twoTo31);
    // 2^62 + 1 spans three digits and prints as 63 characters.
    EXPECT_EQ(numberToBinary(fromInt((int64_t(1) << 62) + 1)), "1" + std::string(61, '0') + "1");
    for (const char *bad : {"", "012", "1 0"}) EXPECT_THROW(binaryToNumber(bad), std::invalid_argument) << bad;
    EXPECT_THROW(numberToBinary(fromInt(-1)), std::domain_error);
}

TEST(FGInt, ByteTexts) {
    // Each byte becomes eight bits, most significant first, and zero bytes are kept.
    EXPECT_EQ(base256ToBinary(std::string("\x00\xff\x81", 3)), "000000001111111110000001");
    // Bits are padded on the left to whole bytes: nine bits give two bytes.
    EXPECT_EQ(binaryToBase256("1"), "\x01");
    EXPECT_EQ(binaryToBase256("100000001"), std::string("\x01\x01", 2));
    EXPECT_EQ(binaryToBase256(""), "");
    // The first byte is the most significant, so 01 00 is 256.
    EXPECT_EQ(base256ToNumber(std::string("\x01\x00", 2)), fromInt(256));
    EXPECT_EQ(base256ToNumber("30168457"), num("3688502203757376823"));
    EXPECT_EQ(base256ToBase64(std::string(1, '\0')), std::string(2, kBase64Alphabet[0]));
    // Bits are cut into sixes and the last group is padded with zeros on the right: 0xff gives
    // 111111 then 110000, indices 63 and 48. No "=" padding is written, and "Qm=" is refused.
    EXPECT_EQ(base256ToBase64("\xff"), (std::string{kBase64Alphabet[63], kBase64Alphabet[48]}));
    EXPECT_THROW(binaryToBase256("102"), std::invalid_argument);
    EXPECT_THROW(base64ToBase256("Qm="), std::invalid_argument);

    std::mt19937 random(3);
    for (size_t length = 0; length <= 9; ++length) {
        std::string bytes(length, '\0');
        for (char &c : bytes) c = char(random() % 256);
        // A leading 0xff and a trailing zero byte check that both ends survive the round trip.
        if (length > 0) bytes[0] = '\xff';
        if (length > 1) bytes[length - 1] = '\0';
        const std::string text = base256ToBase64(bytes);
        // ceil(8L / 6) characters, with no padding: 1 byte gives 2, 9 bytes give 12.
        EXPECT_EQ(text.size(), (length * 8 + 5) / 6);
        EXPECT_TRUE(isBase64Text(text));
        EXPECT_EQ(base64ToBase256(text), bytes) << length;
    }
}

TEST(FGInt, ArithmeticAgreesWithMachineIntegers) {
    const i128 one = 1;
    for (i128 a : samples(62, 12)) {
        for (i128 b : samples(62, 12)) {
            const TFGInt x = num(a), y = num(b);
            EXPECT_EQ(numberToDecimal(add(x, y)), decimal(a + b));
            EXPECT_EQ(numberToDecimal(subtract(x, y)), decimal(a - b));
            EXPECT_EQ(numberToDecimal(multiply(x, y)), decimal(a * b));
            const i128 ma = a < 0 ? -a : a, mb = b < 0 ? -b : b;
            // Compares magnitudes only, ignoring sign.
            EXPECT_EQ(compareMagnitudes(x, y), ma > mb ? TCompare::larger : ma < mb ? TCompare::smaller : TCompare::equal);
            i128 g = ma, h = mb;
            while (h) g = std::exchange(h, g % h);
            EXPECT_EQ(numberToDecimal(gcd(x, y)), decimal(g));
            if (b == 0) continue;
            TFGInt q, r;
            divMod(x, y, q, r);
            // divMod truncates like C++: the quotient rounds toward zero and the remainder takes
            // the sign of x.
            EXPECT_EQ(numberToDecimal(q), decimal(a / b));
            EXPECT_EQ(numberToDecimal(r), decimal(a % b));
            // mod always lies in 0 to |b| - 1: for a = -7 and b = 3, -1 + 3 = 2. addMod(x, y, y)
            // reduces x + y, which gives the same value.
            const i128 m = ((a % b) + mb) % mb;
            EXPECT_EQ(numberToDecimal(mod(x, y)), decimal(m));
            EXPECT_EQ(numberToDecimal(addMod(x, y, y)), decimal(m));
        }
    }
    for (i128 a : samples(93, 20)) {
        const TFGInt x = num(a);
        EXPECT_EQ(numberToDecimal(negate(x)), decimal(-a));
        EXPECT_EQ(numberToDecimal(absolute(x)), decimal(a < 0 ? -a : a));
        // halve rounds toward zero, so -3 gives -1.
        EXPECT_EQ(numberToDecimal(halve(x)), decimal(a / 2));
        EXPECT_EQ(numberToDecimal(shiftLeftDigit(x)), decimal(a * (one << 31)));
        EXPECT_EQ(numberToDecimal(shiftRightDigit(x)), decimal(a / (one << 31)));
        // Squares are checked only where a * a fits in __int128, below 2^124.
        if (a > -(one << 62) && a < (one << 62)) {
            EXPECT_EQ(numberToDecimal(square(x)), decimal(a * a));
        }
        // Small operands go up to 2^31 - 1, the largest single digit; 2^31 itself is refused
        // further down.
        for (int64_t s : {int64_t(1), int64_t(7), int64_t(1000000000), (int64_t(1) << 31) - 1}) {
            EXPECT_EQ(numberToDecimal(multiplySmall(x, s)), decimal(a * s));
            EXPECT_EQ(numberToDecimal(multiplySmall(x, -s)), decimal(-a * s));
            // rem starts at 99 so the check shows divideSmall overwrote it; the remainder takes
            // the sign of x.
            int64_t rem = 99;
            EXPECT_EQ(numberToDecimal(divideSmall(x, s, rem)), decimal(a / s));
            EXPECT_EQ(rem, int64_t(a % s));
            EXPECT_EQ(modSmall(x, s), int64_t(a % s));
        }
    }
    // Zero is positive however it is reached.
    EXPECT_EQ(negate(fromInt(0)).Sign, TSign::positive);
    EXPECT_EQ(multiplySmall(fromInt(0), -5).Sign, TSign::positive);
    EXPECT_EQ(subtract(fromInt(3), fromInt(3)).Sign, TSign::positive);
    // INT64_MIN's magnitude does not fit in int64_t, yet fromInt must still produce it.
    EXPECT_EQ(fromInt(INT64_MIN), num("-9223372036854775808"));
}

TEST(FGInt, LongDivisionOfManyDigits) {
    std::mt19937_64 random(11);
    for (int round = 0; round < 3000; ++round) {
        // Up to 12 digits divided by up to 6; all stress numbers are positive, so r must be
        // nonnegative.
        const TFGInt a = stressNumber(random, 1 + random() % 12);
        const TFGInt b = stressNumber(random, 1 + random() % 6);
        TFGInt q, r;
        divMod(a, b, q, r);
        ASSERT_EQ(add(multiply(q, b), r), a) << numberToDecimal(a) << " / " << numberToDecimal(b);
        ASSERT_EQ(compareMagnitudes(r, b), TCompare::smaller) << numberToDecimal(a) << " / " << numberToDecimal(b);
        ASSERT_EQ(r.Sign, TSign::positive);
    }
}

TEST(FGInt, ModularExponentiation) {
    // 4^13 mod 497 = 445.
    EXPECT_EQ(modExp(fromInt(4), fromInt(13), fromInt(497)), fromInt(445));
    EXPECT_EQ(modExp(fromInt(4), fromInt(0), fromInt(497)), fromInt(1));
    EXPECT_EQ(modExp(fromInt(0), fromInt(5), fromInt(497)), fromInt(0));
    // Modulus 1 gives 0 for any base.
    EXPECT_EQ(modExp(fromInt(12345), fromInt(3), fromInt(1)), fromInt(0));
    // The base is reduced first, and a negative base such as 4 - 497 is brought into range, giving
    // the same 445.
    EXPECT_EQ(modExp(fromInt(4 + 497 * 3), fromInt(13), fromInt(497)), fromInt(445));
    EXPECT_EQ(modExp(fromInt(4 - 497), fromInt(13), fromInt(497)), fromInt(445));

    // Against square-and-multiply with plain division, moduli of one to eight digits.
    std::mt19937_64 random(5);
    for (int round = 0; round < 60; ++round) {
        TFGInt n = stressNumber(random, 1 + random() % 8);
        // Setting the low bit of the least significant digit makes n odd; modExp refuses even
        // moduli such as 498.
        n.Number[1] |= 1;
        const TFGInt base = stressNumber(random, 1 + random() % 9);
        const TFGInt exponent = stressNumber(random, 1 + random() % 3);
        // mod(1, n) rather than 1, so the loop starts from 0 when n is 1.
        TFGInt expected = mod(fromInt(1), n);
        // Left-to-right square and multiply, taking bits from the most significant.
        for (char bit : numberToBinary(exponent)) {
            expected = squareMod(expected, n);
            if (bit == '1') expected = multiplyMod(expected, base, n);
        }
        ASSERT_EQ(modExp(base, exponent, n), expected) << numberToDecimal(base) << "^" << numberToDecimal(exponent)
                                                       << " mod " << numberToDecimal(n);
    }
}

TEST(FGInt, ModularInverse) {
    std::mt19937_64 random(9);
    for (int round = 0; round < 100; ++round) {
        // Stress numbers are at least 1, so m is at least 3.
        const TFGInt m = add(stressNumber(random, 1 + random() % 5), fromInt(2));
        const TFGInt a = stressNumber(random, 1 + random() % 5);
        // A common factor rules out an inverse, so modInverse must throw.
        if (gcd(a, m) != fromInt(1)) {
            EXPECT_THROW(modInverse(a, m), std::domain_error);
            continue;
        }
        const TFGInt x = modInverse(a, m);
        EXPECT_EQ(multiplyMod(a, x, m), fromInt(1));
        EXPECT_EQ(compareMagnitudes(x, m), TCompare::smaller);
        EXPECT_EQ(x.Sign, TSign::positive);
    }
    // -3 is 4 modulo 7, and 4 * 2 = 8 leaves 1.
    EXPECT_EQ(modInverse(fromInt(-3), fromInt(7)), fromInt(2));
    EXPECT_EQ(modInverse(fromInt(5), fromInt(1)), fromInt(0));
    EXPECT_EQ(gcd(fromInt(0), fromInt(0)), fromInt(0));
}

TEST(FGInt, RefusesBadInputs) {
    const TFGInt zero = fromInt(0), five = fromInt(5), big = num("123456789012345678901234567");
    TFGInt q, r;
    int64_t rem = 0;
    EXPECT_THROW(divMod(five, zero, q, r), std::domain_error);
    EXPECT_THROW(mod(five, zero), std::domain_error);
    EXPECT_THROW(multiplyMod(five, five, zero), std::domain_error);
    // Small divisors must lie in 1 to 2^31 - 1.
    for (int64_t bad : {int64_t(0), int64_t(-3), int64_t(1) << 31}) {
        EXPECT_THROW(divideSmall(big, bad, rem), std::domain_error) << bad;
        EXPECT_THROW(modSmall(big, bad), std::domain_error) << bad;
    }
    EXPECT_THROW(multiplySmall(big, int64_t(1) << 31), std::domain_error);
    for (const TFGInt &n : {fromInt(0), fromInt(-7), fromInt(498)})
        EXPECT_THROW(modExp(five, five, n), std::domain_error) << numberToDecimal(n);
    EXPECT_THROW(modExp(five, fromInt(-1), fromInt(7)), std::domain_error);
    EXPECT_THROW(modInverse(fromInt(6), fromInt(9)), std::domain_error);
    EXPECT_THROW(modInverse(fromInt(2), fromInt(0)), std::domain_error);
    EXPECT_THROW(modInverse(fromInt(2), fromInt(-7)), std::domain_error);

    // freeNumber empties Number, and any later use of the freed value throws invalid_argument.
    TFGInt freed = copy(big);
    freeNumber(freed);
    EXPECT_TRUE(freed.Number.empty());
    EXPECT_THROW(add(freed, five), std::invalid_argument);
    EXPECT_THROW(numberToDecimal(freed), std::invalid_argument);
    EXPECT_THROW(modSmall(freed, 3), std::invalid_argument);
    // Freeing the copy left the original's digits untouched.
    EXPECT_EQ(big, num("123456789012345678901234567"));
}
