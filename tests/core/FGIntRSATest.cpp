/*
 * Checks the string cipher built on two eight-character key strings. deriveKeys turns them into a
 * modulus n of k bits and exponents e and d, encryptstring writes each enciphered block value as
 * base-64 text, and decryptstring reverses this with the same keys. The tests cover key
 * derivation, round trips of assorted byte texts under four key pairs, and that the cipher depends
 * only on keys and text. They also check that malformed keys throw invalid_argument, and that
 * cipher text the encryption cannot have written deciphers to the empty string without throwing.
 */
#include "FGIntRSA.h"
#include "FGIntPrint.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace {

// The first key must be eight decimal digits; the second may be any eight bytes (see the spaces
// and raw bytes in keyPairs).
const std::string keyA = "52409318", keyB = "30168457";

// Key pairs from the smallest moduli the keys allow to the largest.
const std::pair<std::string, std::string> keyPairs[] = {
    {keyA, keyB},
    {"00000000", std::string("\0\0\0\0\0\0\x27\x17", 8)},  // 10007 and 10009
    {"99999999", std::string(8, '\xff')},
    {"12345678", "pass wrd"},
};

// Seeded generators make these texts the same on every run.
std::string randomBytes(std::mt19937 &random, size_t length) {
    std::string s(length, '\0');
    for (char &c : s) c = char(random() % 256);
    return s;
}

// The cipher text of a block value, as encryptstring writes it.
std::string cipherOfBits(const std::string &bits) {
    // Bits are packed into bytes, then written as base 64, the same path a real block takes.
    return FGInt::base256ToBase64(FGInt::binaryToBase256(bits));
}

}  // namespace

TEST(FGIntRSA, KeysFromTheKeyStrings) {
    const TRSAKeys keys = deriveKeys(keyA, keyB);
    // k is the bit length of n.
    EXPECT_EQ(keys.k, FGInt::numberToBinary(keys.n).size());
    // A change in how deriveKeys picks its primes moves this count.
    EXPECT_EQ(keys.k, 88u);  // a prime of 26 bits times one of 62
    // e is odd.
    EXPECT_EQ(FGInt::modSmall(keys.e, 2), 1);
    // e * d = 1 modulo phi implies m^(e d) = m modulo n.
    const TFGInt m = FGInt::decimalToNumber("123456789123456789");
    // m is well below n, so enciphering with e and deciphering with d must give m back unchanged.
    EXPECT_EQ(FGInt::modExp(FGInt::modExp(m, keys.e, keys.n), keys.d, keys.n), m);
    // Derivation is deterministic: the same keys give the same d each time.
    EXPECT_EQ(deriveKeys(keyA, keyB).d, keys.d);
}

TEST(FGIntRSA, RoundTripsEveryByteText) {
    std::mt19937 random(17);
    for (const auto &[a, b] : keyPairs) {
        // Empty, zero-byte and all-0xff texts test that leading zero bytes and full bytes survive
        // the block values; each single byte, all 256 in order, and random lengths 2 to 40 cover
        // block boundaries.
        std::vector<std::string> plains{"", std::string(1, '\0'), std::string(40, '\0'), std::string(40, '\xff'),
                                        "password", randomBytes(random, 300)};
        std::string all;
        for (int c = 0; c < 256; ++c) {
            plains.emplace_back(1, char(c));
            all.push_back(char(c));
        }
        plains.push_back(all);
        for (size_t length = 2; length <= 40; ++length) plains.push_back(randomBytes(random, length));
        for (const std::string &plain : plains) {
            const std::string cipher = encryptstring(a, b, plain);
            ASSERT_TRUE(FGInt::isBase64Text(cipher)) << cipher;
            // Stops at the first failing text and names the keys and length.
            ASSERT_EQ(decryptstring(a, b, cipher), plain) << "keys " << a << " / " << b << ", length " << plain.size();
        }
    }
}

TEST(FGIntRSA, SameTextSameCipher) {
    // Mixes UTF-8 bytes with plain text and is long enough to fill more than one block.
    const std::string plain = "密码 and a longer text that needs several blocks of the modulus";
    const std::string cipher = encryptstring(keyA, keyB, plain);
    EXPECT_EQ(encryptstring(keyA, keyB, plain), cipher);
    // With k = 88 the bound is 3 * (88 / 6) = 3 * 14 = 42 characters.
    EXPECT_GT(cipher.size(), 3 * (deriveKeys(keyA, keyB).k / 6)) << "several blocks";
    EXPECT_NE(encryptstring(keyA, keyB, plain + "."), cipher);
    EXPECT_NE(encryptstring("62409318", keyB, plain), cipher);
    EXPECT_NE(decryptstring("12345678", keyB, cipher), plain);
}

TEST(FGIntRSA, RefusesBadKeyStrings) {
    // Wrong length, non-digits, a space or a sign in the first key, and a second key of any length
    // but eight, are refused.
    const std::pair<std::string, std::string> cases[] = {
        {"5240931", keyB}, {"524093180", keyB}, {"5240931a", keyB}, {"", keyB}, {" 5240931", keyB},
        {"-5240931", keyB}, {keyA, "3016845"}, {keyA, "301684570"}, {keyA, ""},
        // Both give the prime 10007.
        {"00000000", std::string(8, '\0')},
        {"00010000", std::string("\0\0\0\0\0\0\x27\x10", 8)},
    };
    // Each pair is refused by decryptstring as well as encryptstring, so a bad key never reaches
    // the cipher text.
    for (const auto &[a, b] : cases) {
        EXPECT_THROW(encryptstring(a, b, "x"), std::invalid_argument) << a << " / " << b;
        EXPECT_THROW(decryptstring(a, b, "Qm3Z"), std::invalid_argument) << a << " / " << b;
    }
}

TEST(FGIntRSA, TextsItCannotHaveMadeDecipherToEmpty) {
    const TRSAKeys keys = deriveKeys(keyA, keyB);
    const TFGInt nMinusOne = FGInt::subtract(keys.n, FGInt::fromInt(1));
    // Marker, then 4 bits: not whole bytes.
    const TFGInt halfByte = FGInt::modExp(FGInt::binaryToNumber("1110101"), keys.e, keys.n);
    // A zero in the marker.
    const TFGInt brokenMarker = FGInt::modExp(FGInt::binaryToNumber("10100000001"), keys.e, keys.n);
    // A block above n that deciphers like the block of a real text.
    std::string aboveN;
    // Adds n to the block of a one-letter text; if the sum still fits in k bits it deciphers to
    // the same letter, yet encryptstring only writes values below n. Letters are tried until one
    // fits.
    for (char c = 'a'; aboveN.empty() && c <= 'z'; ++c) {
        const std::string real = encryptstring(keyA, keyB, std::string(1, c));
        const TFGInt block = FGInt::base256ToNumber(FGInt::base64ToBase256(real));
        const std::string bits = FGInt::numberToBinary(FGInt::add(block, keys.n));
        if (bits.size() == keys.k) aboveN = cipherOfBits(bits);
    }
    ASSERT_FALSE(aboveN.empty());
    const std::string cases[] = {
        "",
        "Q",                                         // 6 bits, no whole byte
        "Qm3=", "Qm 3", "Qm+3", "Qm\xc3\xa9", "Qm/3", std::string("Qm\0", 3),  // foreign characters
        std::string(30, kBase64Alphabet[0]),          // all zero: no marker
        std::string(40, kBase64Alphabet[63]),         // all ones: blocks above n
        cipherOfBits("1"),                            // deciphers to 1: no marker
        cipherOfBits(FGInt::numberToBinary(nMinusOne)),  // deciphers to n - 1
        aboveN,
        cipherOfBits(FGInt::numberToBinary(halfByte)),
        cipherOfBits(FGInt::numberToBinary(brokenMarker)),
    };
    // Every case must give back the empty text rather than throw or return partial bytes.
    for (const std::string &cipher : cases) EXPECT_EQ(decryptstring(keyA, keyB, cipher), "") << cipher;

    std::mt19937 random(23);
    std::string garbage(5000, ' ');
    for (char &c : garbage) c = kBase64Alphabet[random() % 64];
    // 5000 random base-64 characters run through many blocks and must not throw.
    EXPECT_NO_THROW(decryptstring(keyA, keyB, garbage));
}
