#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Signed integers of any size for the string cipher, with their text forms.
// Not a vetted cryptographic library: nothing else should use it.

enum class TSign { negative, positive };

// Number[0] holds the digit count k (at least 1), Number[1..k] the digits in
// base 2^31, least significant first; the top digit is 0 only for zero, and
// zero is positive. Every operation returns its result normalised.
struct TFGInt {
    TSign Sign = TSign::positive;
    std::vector<int64_t> Number;

    bool operator==(const TFGInt &) const = default;
};

enum class TCompare { larger, smaller, equal };

// The 64 characters of the base-64 text form, value 0 first. None of them
// needs quoting in an ini value.
inline constexpr std::string_view kBase64Alphabet =
    "Qm3ZkV8xRt0FbWn5Ly2HcJu7PgD9eAs4KoXi6MvE1NzTq-GhUwYd_BfOjCrSlaIp";

// Every operation throws std::invalid_argument for a malformed input (a freed
// number, a text with foreign characters) and std::domain_error for an input
// outside its domain (a small integer out of range, division by zero, an even
// modulus, no inverse).
namespace FGInt {

// Texts: decimal ("-" then digits), binary ("0"/"1"), base-256 (one byte a
// character), base-64 (kBase64Alphabet); most significant first.

// Leading characters other than digits and "-" are skipped while more than one
// is left; "-0" is zero.
TFGInt decimalToNumber(std::string_view text);
std::string numberToDecimal(const TFGInt &a);
// 31 bits a digit from the right; the binary text of a number has no leading
// zeros, and there is none of a negative number.
TFGInt binaryToNumber(std::string_view bits);
std::string numberToBinary(const TFGInt &a);
TFGInt base256ToNumber(std::string_view bytes);
std::string base256ToBinary(std::string_view bytes);
// Padded with "0" on the left to whole bytes.
std::string binaryToBase256(std::string_view bits);
// The bits padded with "0" on the right to whole characters; on the way back
// the bits short of a whole byte are dropped.
std::string base256ToBase64(std::string_view bytes);
std::string base64ToBase256(std::string_view text);
bool isBase64Text(std::string_view text);

TFGInt fromInt(int64_t value);
TFGInt copy(const TFGInt &a);
void freeNumber(TFGInt &a);
TFGInt negate(const TFGInt &a);
TFGInt absolute(const TFGInt &a);
TCompare compareMagnitudes(const TFGInt &a, const TFGInt &b);
TFGInt add(const TFGInt &a, const TFGInt &b);
TFGInt subtract(const TFGInt &a, const TFGInt &b);
// A small integer lies between -(2^31 - 1) and 2^31 - 1; a small divisor is
// positive. Division truncates toward zero; a remainder has the sign of the
// dividend.
TFGInt multiplySmall(const TFGInt &a, int64_t factor);
TFGInt divideSmall(const TFGInt &a, int64_t divisor, int64_t &remainder);
int64_t modSmall(const TFGInt &a, int64_t divisor);
TFGInt halve(const TFGInt &a);
TFGInt shiftLeftDigit(const TFGInt &a);
TFGInt shiftRightDigit(const TFGInt &a);

TFGInt multiply(const TFGInt &a, const TFGInt &b);
TFGInt square(const TFGInt &a);
void divMod(const TFGInt &a, const TFGInt &b, TFGInt &quotient, TFGInt &remainder);
// The modulo operations give a result from 0 to |m| - 1.
TFGInt mod(const TFGInt &a, const TFGInt &m);
TFGInt squareMod(const TFGInt &a, const TFGInt &m);
TFGInt addMod(const TFGInt &a, const TFGInt &b, const TFGInt &m);
TFGInt multiplyMod(const TFGInt &a, const TFGInt &b, const TFGInt &m);

// base^exponent mod n in Montgomery form, for an odd positive n and an
// exponent of at least 0.
TFGInt modExp(const TFGInt &base, const TFGInt &exponent, const TFGInt &n);
// Not negative; gcd(0, 0) is 0.
TFGInt gcd(const TFGInt &a, const TFGInt &b);
// The x from 0 to m - 1 with a * x = 1 mod m, for a positive m.
TFGInt modInverse(const TFGInt &a, const TFGInt &m);

}  // namespace FGInt
