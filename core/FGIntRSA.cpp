/*
 * Derives an RSA key pair from two key strings on every call and uses it as a block cipher over
 * bit strings. Encryption puts the marker before the plain bits, cuts them into blocks of k - 1
 * bits and writes each enciphered block as k bits. Decryption reverses this with k-bit blocks,
 * then checks the marker and byte alignment, giving nothing for a text that fails.
 */
#include "FGIntRSA.h"

#include "FGIntPrimeGeneration.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t kKeyLength = 8;
constexpr int64_t kFirstExponent = 65537;
// Put before the plain bits so that their leading zeros survive the blocks.
constexpr std::string_view kMarker = "111";

std::string withoutLeadingZeros(std::string_view bits) {
    const size_t first = bits.find('1');
    return first == std::string_view::npos ? "0" : std::string(bits.substr(first));
}

std::string paddedLeft(std::string bits, size_t multiple) {
    // Adds the zeros that bring the length to a multiple: 11 bits padded to a multiple of 39 get
    // 28, and 39 bits get none.
    bits.insert(0, (multiple - bits.size() % multiple) % multiple, '0');
    return bits;
}

}  // namespace

TRSAKeys deriveKeys(std::string_view keyA, std::string_view keyB) {
    if (keyA.size() != kKeyLength || !std::all_of(keyA.begin(), keyA.end(), [](char c) { return c >= '0' && c <= '9'; }))
        throw std::invalid_argument("cipher key string A must be 8 decimal digits");
    if (keyB.size() != kKeyLength) throw std::invalid_argument("cipher key string B must be 8 characters");
    TFGInt p = FGInt::decimalToNumber(keyA);
    TFGInt q = FGInt::base256ToNumber(keyB);
    FGInt::nextPrime(p);
    FGInt::nextPrime(q);
    if (p == q) throw std::invalid_argument("cipher key strings A and B give the same prime");

    const TFGInt one = FGInt::fromInt(1);
    TRSAKeys keys;
    keys.n = FGInt::multiply(p, q);
    const TFGInt phi = FGInt::multiply(FGInt::subtract(p, one), FGInt::subtract(q, one));
    keys.k = FGInt::numberToBinary(keys.n).size();
    keys.e = FGInt::fromInt(kFirstExponent);
    while (FGInt::gcd(phi, keys.e) != one) keys.e = FGInt::add(keys.e, FGInt::fromInt(2));
    keys.d = FGInt::modInverse(keys.e, phi);
    return keys;
}

std::string encryptstring(std::string_view keyA, std::string_view keyB, std::string_view plain) {
    const TRSAKeys keys = deriveKeys(keyA, keyB);
    const std::string bits = paddedLeft(std::string(kMarker) + FGInt::base256ToBinary(plain), keys.k - 1);
    std::string out;
    // A block of k - 1 bits is below 2^(k-1), and n, having k bits, is at least that, so every
    // block is a residue mod n.
    for (size_t at = 0; at < bits.size(); at += keys.k - 1) {
        const TFGInt m = FGInt::binaryToNumber(bits.substr(at, keys.k - 1));
        out += paddedLeft(FGInt::numberToBinary(FGInt::modExp(m, keys.e, keys.n)), keys.k);
    }
    return FGInt::base256ToBase64(FGInt::binaryToBase256(withoutLeadingZeros(out)));
}

std::optional<std::string> decryptedOrNone(std::string_view keyA, std::string_view keyB, std::string_view cipher) {
    const TRSAKeys keys = deriveKeys(keyA, keyB);
    if (!FGInt::isBase64Text(cipher)) return std::nullopt;
    const std::string bits =
        paddedLeft(withoutLeadingZeros(FGInt::base256ToBinary(FGInt::base64ToBase256(cipher))), keys.k);
    std::string out;
    for (size_t at = 0; at < bits.size(); at += keys.k) {
        const TFGInt c = FGInt::binaryToNumber(bits.substr(at, keys.k));
        // A block of n or more cannot come from encryption with this n.
        if (FGInt::compareMagnitudes(c, keys.n) != TCompare::smaller) return std::nullopt;
        out += paddedLeft(FGInt::numberToBinary(FGInt::modExp(c, keys.d, keys.n)), keys.k - 1);
    }
    // Only padding stands before the marker, and whole bytes after it.
    const size_t marker = out.find('1');
    if (marker == std::string::npos || out.compare(marker, kMarker.size(), kMarker) != 0) return std::nullopt;
    const std::string_view rest = std::string_view(out).substr(marker + kMarker.size());
    if (rest.size() % 8 != 0) return std::nullopt;
    return FGInt::binaryToBase256(rest);
}

std::string decryptstring(std::string_view keyA, std::string_view keyB, std::string_view cipher) {
    return decryptedOrNone(keyA, keyB, cipher).value_or(std::string());
}
