/*
 * Signed integers of any size held in TFGInt, whose Number vector is a digit count followed by
 * base-2^31 digits. Each public function validates its inputs through digits(), works on spans of
 * raw digits with the helpers in the anonymous namespace, and rebuilds its result with make(),
 * which trims high zeros and makes zero positive. Decimal text goes through chunks of 10^9, and
 * the other text forms go through binary. modExp uses modInverse to get the Montgomery constant,
 * then squares and multiplies over the exponent's binary text in Montgomery form.
 */
#include "FGInt.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <stdexcept>

namespace {

// With 31-bit digits, a digit product plus a digit plus a carry is at most (2^31-1)^2 + 2(2^31-1)
// = 2^62 - 1, so it fits the unsigned 64-bit sums below.
constexpr int kBits = 31;
constexpr int64_t kBase = int64_t(1) << kBits;
constexpr int64_t kMask = kBase - 1;
// 10^9 is below 2^31, so it can serve as the small factor and divisor of multiplyAddSmall and
// divideDigitsSmall.
constexpr int64_t kDecimalChunk = 1000000000;
constexpr int kDecimalChunkDigits = 9;

// Digits least significant first, without the count.
using Digits = std::vector<int64_t>;
using Span = std::span<const int64_t>;

// The stored count must equal the vector length minus one, so a freed number (empty vector) throws
// invalid_argument here.
Span digits(const TFGInt &a) {
    if (a.Number.size() < 2 || a.Number[0] != int64_t(a.Number.size()) - 1)
        throw std::invalid_argument("not a valid number (freed or malformed)");
    return Span(a.Number).subspan(1);
}

// Zero ends as the single digit {0}, never as an empty vector.
void trim(Digits &d) {
    while (d.size() > 1 && d.back() == 0) d.pop_back();
    if (d.empty()) d.push_back(0);
}

// Looks past high zero digits without copying, so padded spans still compare and test correctly.
size_t usedLength(Span a) {
    size_t n = a.size();
    while (n > 1 && a[n - 1] == 0) --n;
    return n;
}

bool isZero(Span a) { return usedLength(a) == 1 && a[0] == 0; }

// Zero always gets the positive sign, so -0 and 0 compare equal through the defaulted ==.
TFGInt make(Digits d, TSign sign) {
    trim(d);
    TFGInt r;
    r.Number.reserve(d.size() + 1);
    r.Number.push_back(int64_t(d.size()));
    r.Number.insert(r.Number.end(), d.begin(), d.end());
    r.Sign = isZero(d) ? TSign::positive : sign;
    return r;
}

TSign flipped(TSign s) { return s == TSign::positive ? TSign::negative : TSign::positive; }

int compare(Span a, Span b) {
    const size_t n = usedLength(a), m = usedLength(b);
    if (n != m) return n < m ? -1 : 1;
    for (size_t i = n; i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// The longer operand is swapped into a, and the result has one extra digit for the final carry,
// which is at most 1.
Digits addDigits(Span a, Span b) {
    if (a.size() < b.size()) std::swap(a, b);
    Digits r(a.size() + 1);
    int64_t carry = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int64_t s = a[i] + (i < b.size() ? b[i] : 0) + carry;
        r[i] = s & kMask;
        carry = s >> kBits;
    }
    r[a.size()] = carry;
    trim(r);
    return r;
}

// a - b for a >= b.
Digits subtractDigits(Span a, Span b) {
    // Example: {0, 1} (that is 2^31) minus {1}: digit 0 gives -1, so it borrows and becomes 2^31 -
    // 1; digit 1 gives 1 - 0 - 1 = 0, which trim drops.
    Digits r(a.size());
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t s = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = s < 0;
        r[i] = borrow ? s + kBase : s;
    }
    trim(r);
    return r;
}

// Schoolbook product. Row i's final carry goes to r[i + b.size()], which no earlier row has
// written, so assignment is enough; skipping a zero digit of a leaves that slot 0.
Digits multiplyDigits(Span a, Span b) {
    Digits r(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == 0) continue;
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            const uint64_t t = uint64_t(a[i]) * uint64_t(b[j]) + uint64_t(r[i + j]) + carry;
            r[i + j] = int64_t(t & kMask);
            carry = t >> kBits;
        }
        r[i + b.size()] = int64_t(carry);
    }
    trim(r);
    return r;
}

// a * factor + addend in place, for factor and addend below the base.
void multiplyAddSmall(Digits &a, int64_t factor, int64_t addend) {
    uint64_t carry = uint64_t(addend);
    for (int64_t &d : a) {
        const uint64_t t = uint64_t(d) * uint64_t(factor) + carry;
        d = int64_t(t & kMask);
        carry = t >> kBits;
    }
    if (carry) a.push_back(int64_t(carry));
    trim(a);
}

// Works from the top digit down. The running remainder is below the divisor, which is below 2^31,
// so cur stays below 2^62.
Digits divideDigitsSmall(Span a, int64_t divisor, int64_t &remainder) {
    Digits q(a.size());
    uint64_t r = 0;
    for (size_t i = a.size(); i-- > 0;) {
        const uint64_t cur = (r << kBits) | uint64_t(a[i]);
        q[i] = int64_t(cur / uint64_t(divisor));
        r = cur % uint64_t(divisor);
    }
    remainder = int64_t(r);
    trim(q);
    return q;
}

// Long division of u by a nonzero v: each quotient digit is estimated from the
// top two digits of the remainder against the top digit of v shifted so that
// its highest bit is set, corrected at most twice, then at most once more
// after the multiply-subtract.
void divideDigits(Span u, Span v, Digits &quotient, Digits &remainder) {
    const size_t n = usedLength(v), m = usedLength(u);
    // A dividend below the divisor gives quotient 0 and the dividend, without its high zeros, as
    // the remainder.
    if (compare(u, v) < 0) {
        quotient = {0};
        remainder.assign(u.begin(), u.begin() + long(m));
        return;
    }
    // A single-digit divisor takes the short division, because the estimate below needs a second
    // divisor digit, vn[n - 2].
    if (n == 1) {
        int64_t r = 0;
        quotient = divideDigitsSmall(u.first(m), v[0], r);
        remainder = {r};
        return;
    }
    // countl_zero on 32 bits, less the unused top bit, gives the shift within a 31-bit digit. For
    // example, a top digit of 1 gives 31 - 1 = 30, so the shifted top digit is 2^30.
    const int s = std::countl_zero(uint32_t(v[n - 1])) - 1;
    Digits vn(n), un(m + 1);
    for (size_t i = n; i-- > 0;) vn[i] = ((v[i] << s) & kMask) | (i > 0 ? v[i - 1] >> (kBits - s) : 0);
    // un has one more digit than u, to hold the bits shifted out of u's top digit.
    un[m] = u[m - 1] >> (kBits - s);
    for (size_t i = m; i-- > 0;) un[i] = ((u[i] << s) & kMask) | (i > 0 ? u[i - 1] >> (kBits - s) : 0);

    quotient.assign(m - n + 1, 0);
    const uint64_t top = uint64_t(vn[n - 1]), next = uint64_t(vn[n - 2]);
    for (size_t j = m - n + 1; j-- > 0;) {
        const uint64_t num = (uint64_t(un[j + n]) << kBits) | uint64_t(un[j + n - 1]);
        uint64_t qhat = num / top, rhat = num % top;
        // Once rhat reaches the base, the comparison can no longer hold, so the correction stops.
        while (qhat >= uint64_t(kBase) || qhat * next > ((rhat << kBits) | uint64_t(un[j + n - 2]))) {
            --qhat;
            rhat += top;
            if (rhat >= uint64_t(kBase)) break;
        }
        // Subtracts qhat * vn from the window un[j..j+n], carrying the product's high part and the
        // subtraction's borrow separately.
        int64_t borrow = 0;
        uint64_t carry = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint64_t p = qhat * uint64_t(vn[i]) + carry;
            carry = p >> kBits;
            const int64_t t = un[i + j] - int64_t(p & kMask) - borrow;
            borrow = t < 0;
            un[i + j] = t & kMask;
        }
        const int64_t t = un[j + n] - int64_t(carry) - borrow;
        un[j + n] = t & kMask;
        // A negative top digit means qhat was one too large, so vn is added back once and the
        // carry out of the top is masked away.
        if (t < 0) {
            --qhat;
            int64_t c = 0;
            for (size_t i = 0; i < n; ++i) {
                const int64_t sum = un[i + j] + vn[i] + c;
                un[i + j] = sum & kMask;
                c = sum >> kBits;
            }
            un[j + n] = (un[j + n] + c) & kMask;
        }
        quotient[j] = int64_t(qhat);
    }
    trim(quotient);
    remainder.assign(n, 0);
    // Undoes the normalising shift: each remainder digit takes its own bits shifted right by s and
    // the low bits of the next digit.
    for (size_t i = 0; i < n; ++i) remainder[i] = (un[i] >> s) | ((un[i + 1] << (kBits - s)) & kMask);
    trim(remainder);
}

Digits remainderDigits(Span u, Span v) {
    Digits q, r;
    divideDigits(u, v, q, r);
    return r;
}

// Equal signs add magnitudes. Otherwise the smaller magnitude is taken from the larger and the
// result takes that one's sign: 3 + (-5) gives 5 - 3 = 2 with b's sign, so -2. Equal magnitudes
// give zero, which make turns positive.
TFGInt addSigned(const TFGInt &a, TSign signB, const TFGInt &b) {
    const Span x = digits(a), y = digits(b);
    if (a.Sign == signB) return make(addDigits(x, y), a.Sign);
    if (compare(x, y) >= 0) return make(subtractDigits(x, y), a.Sign);
    return make(subtractDigits(y, x), signB);
}

// The bounds are exclusive, so the magnitude fits one digit for multiplyAddSmall.
void checkSmall(int64_t value) {
    if (value <= -kBase || value >= kBase) throw std::domain_error("a small integer must lie within 2^31 - 1 of zero");
}

void checkSmallDivisor(int64_t divisor) {
    if (divisor <= 0 || divisor >= kBase) throw std::domain_error("a small divisor must be from 1 to 2^31 - 1");
}

Span checkedModulus(const TFGInt &m) {
    const Span d = digits(m);
    if (isZero(d)) throw std::domain_error("division by zero");
    return d;
}

bool isBit(char c) { return c == '0' || c == '1'; }

void checkBinary(std::string_view bits) {
    if (!std::all_of(bits.begin(), bits.end(), isBit))
        throw std::invalid_argument("not a binary text: " + std::string(bits));
}

// The position of every byte in the alphabet, or -1.
const std::array<int, 256> &alphabetPositions() {
    static const std::array<int, 256> positions = [] {
        std::array<int, 256> p;
        p.fill(-1);
        for (size_t i = 0; i < kBase64Alphabet.size(); ++i) p[static_cast<unsigned char>(kBase64Alphabet[i])] = int(i);
        return p;
    }();
    return positions;
}

// Montgomery form modulo an odd n of t digits, with R = 2^(31 t).
struct Montgomery {
    Span n;
    size_t t;
    Digits nPrime;  // -n^-1 mod R

    // a * b / R mod n, for a and b below n.
    Digits product(Span a, Span b) const {
        const Digits full = multiplyDigits(a, b);
        // Taking the low t digits gives full mod R.
        const Digits low(full.begin(), full.begin() + long(std::min(full.size(), t)));
        Digits m = multiplyDigits(low, nPrime);
        m.resize(std::min(m.size(), t));
        // m * n equals -full mod R, so the sum is divisible by R, and dropping its low t digits
        // divides by R exactly.
        const Digits sum = addDigits(full, multiplyDigits(m, n));
        Digits r = sum.size() > t ? Digits(sum.begin() + long(t), sum.end()) : Digits{0};
        trim(r);
        // With a and b below n, and n below R, the quotient is below 2n, so one subtraction is
        // enough.
        if (compare(r, n) >= 0) r = subtractDigits(r, n);
        return r;
    }
};

}  // namespace

namespace FGInt {

TFGInt decimalToNumber(std::string_view text) {
    const std::string original(text);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (text.size() > 1 && !isDigit(text[0]) && text[0] != '-') text.remove_prefix(1);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        throw std::invalid_argument("not a decimal number: " + original);
    Digits value{0};
    // The first chunk takes the odd digits so the rest are exactly nine. Example: "12345678901"
    // gives 12, then 12 * 10^9 + 345678901.
    size_t chunk = text.size() % kDecimalChunkDigits;
    if (chunk == 0) chunk = kDecimalChunkDigits;
    for (size_t at = 0; at < text.size(); at += chunk, chunk = kDecimalChunkDigits) {
        int64_t part = 0;
        for (char c : text.substr(at, chunk)) part = part * 10 + (c - '0');
        multiplyAddSmall(value, kDecimalChunk, part);
    }
    return make(std::move(value), negative ? TSign::negative : TSign::positive);
}

// Builds nine zero-padded digits a chunk, least significant first. High zeros are then stripped,
// keeping one, and "-" is appended before the reversal; zero is positive, so it never prints as
// "-0".
std::string numberToDecimal(const TFGInt &a) {
    Digits rest(digits(a).begin(), digits(a).end());
    std::string text;
    do {
        int64_t part = 0;
        rest = divideDigitsSmall(rest, kDecimalChunk, part);
        for (int i = 0; i < kDecimalChunkDigits; ++i, part /= 10) text.push_back(char('0' + part % 10));
    } while (!isZero(rest));
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    if (a.Sign == TSign::negative) text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

// Bit i from the right sets bit i % 31 of digit i / 31. A one followed by 31 zeros gives {0, 1}.
TFGInt binaryToNumber(std::string_view bits) {
    if (bits.empty()) throw std::invalid_argument("not a binary text: it is empty");
    checkBinary(bits);
    Digits d((bits.size() + kBits - 1) / kBits, 0);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[bits.size() - 1 - i] == '1') d[i / kBits] |= int64_t(1) << (i % kBits);
    return make(std::move(d), TSign::positive);
}

// digits() runs before the sign check, so a freed number throws invalid_argument rather than
// domain_error. All 31 bits of each digit are written, then cut before the first "1"; zero gives
// "0".
std::string numberToBinary(const TFGInt &a) {
    const Span d = digits(a);
    if (a.Sign == TSign::negative) throw std::domain_error("a negative number has no binary text");
    std::string bits;
    bits.reserve(d.size() * kBits);
    for (size_t i = d.size(); i-- > 0;)
        for (int b = kBits; b-- > 0;) bits.push_back((d[i] >> b) & 1 ? '1' : '0');
    const size_t first = bits.find('1');
    return first == std::string::npos ? "0" : bits.substr(first);
}

TFGInt base256ToNumber(std::string_view bytes) { return binaryToNumber(base256ToBinary(bytes)); }

std::string base256ToBinary(std::string_view bytes) {
    std::string bits;
    bits.reserve(bytes.size() * 8);
    for (unsigned char c : bytes)
        for (int b = 8; b-- > 0;) bits.push_back((c >> b) & 1 ? '1' : '0');
    return bits;
}

std::string binaryToBase256(std::string_view bits) {
    checkBinary(bits);
    // "101" pads to "00000101", which is byte 5; an empty text gives no bytes.
    const std::string padded = std::string((8 - bits.size() % 8) % 8, '0') + std::string(bits);
    std::string bytes(padded.size() / 8, '\0');
    for (size_t i = 0; i < padded.size(); ++i)
        if (padded[i] == '1') bytes[i / 8] = char(static_cast<unsigned char>(bytes[i / 8]) | (0x80u >> (i % 8)));
    return bytes;
}

std::string base256ToBase64(std::string_view bytes) {
    std::string bits = base256ToBinary(bytes);
    // One byte is 8 bits padded to 12, which gives two characters. On the way back, those 12 bits
    // are cut to 8, which recovers the byte.
    bits.append((6 - bits.size() % 6) % 6, '0');
    std::string text(bits.size() / 6, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        int v = 0;
        for (size_t b = 0; b < 6; ++b) v = v * 2 + (bits[i * 6 + b] - '0');
        text[i] = kBase64Alphabet[size_t(v)];
    }
    return text;
}

std::string base64ToBase256(std::string_view text) {
    if (!isBase64Text(text)) throw std::invalid_argument("not a base-64 text: " + std::string(text));
    std::string bits;
    bits.reserve(text.size() * 6);
    for (unsigned char c : text) {
        const int v = alphabetPositions()[c];
        for (int b = 6; b-- > 0;) bits.push_back((v >> b) & 1 ? '1' : '0');
    }
    bits.resize(bits.size() - bits.size() % 8);
    return binaryToBase256(bits);
}

bool isBase64Text(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return alphabetPositions()[c] >= 0; });
}

TFGInt fromInt(int64_t value) {
    // Unsigned negation gives INT64_MIN the magnitude 2^63; three digits of 31, 31 and 2 bits
    // cover all 64.
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    Digits d{int64_t(magnitude & kMask), int64_t((magnitude >> kBits) & kMask), int64_t(magnitude >> (2 * kBits))};
    return make(std::move(d), value < 0 ? TSign::negative : TSign::positive);
}

TFGInt copy(const TFGInt &a) {
    // Called only to validate, so a freed number throws instead of being copied.
    digits(a);
    return a;
}

void freeNumber(TFGInt &a) {
    // The empty vector makes every later use throw invalid_argument through digits().
    a.Number.clear();
    a.Sign = TSign::positive;
}

TFGInt negate(const TFGInt &a) {
    const Span d = digits(a);
    return make(Digits(d.begin(), d.end()), flipped(a.Sign));
}

TFGInt absolute(const TFGInt &a) {
    const Span d = digits(a);
    return make(Digits(d.begin(), d.end()), TSign::positive);
}

TCompare compareMagnitudes(const TFGInt &a, const TFGInt &b) {
    const int c = compare(digits(a), digits(b));
    return c > 0 ? TCompare::larger : c < 0 ? TCompare::smaller : TCompare::equal;
}

TFGInt add(const TFGInt &a, const TFGInt &b) { return addSigned(a, b.Sign, b); }

TFGInt subtract(const TFGInt &a, const TFGInt &b) {
    return addSigned(a, flipped(b.Sign), b);
}

TFGInt multiplySmall(const TFGInt &a, int64_t factor) {
    checkSmall(factor);
    const Span d = digits(a);
    Digits r(d.begin(), d.end());
    // The magnitude of the factor is used, and a negative factor flips the sign; a zero product is
    // made positive by make.
    multiplyAddSmall(r, factor < 0 ? -factor : factor, 0);
    return make(std::move(r), factor < 0 ? flipped(a.Sign) : a.Sign);
}

TFGInt divideSmall(const TFGInt &a, int64_t divisor, int64_t &remainder) {
    checkSmallDivisor(divisor);
    TFGInt q = make(divideDigitsSmall(digits(a), divisor, remainder), a.Sign);
    // -7 divided by 2 gives quotient -3 and remainder -1.
    if (a.Sign == TSign::negative) remainder = -remainder;
    return q;
}

int64_t modSmall(const TFGInt &a, int64_t divisor) {
    checkSmallDivisor(divisor);
    const Span d = digits(a);
    uint64_t r = 0;
    // Horner reduction from the top digit down; r stays below the divisor, so the shift cannot
    // overflow.
    for (size_t i = d.size(); i-- > 0;) r = ((r << kBits) | uint64_t(d[i])) % uint64_t(divisor);
    return a.Sign == TSign::negative ? -int64_t(r) : int64_t(r);
}

TFGInt halve(const TFGInt &a) {
    const Span d = digits(a);
    Digits r(d.size());
    for (size_t i = 0; i < d.size(); ++i)
        r[i] = (d[i] >> 1) | (i + 1 < d.size() ? (d[i + 1] & 1) << (kBits - 1) : 0);
    return make(std::move(r), a.Sign);
}

TFGInt shiftLeftDigit(const TFGInt &a) {
    const Span d = digits(a);
    // Zero is returned unchanged, so no padding digit is added below it.
    if (isZero(d)) return a;
    Digits r{0};
    r.insert(r.end(), d.begin(), d.end());
    return make(std::move(r), a.Sign);
}

TFGInt shiftRightDigit(const TFGInt &a) {
    const Span d = digits(a);
    // Divides the magnitude by 2^31, truncating; a single digit gives zero.
    return make(d.size() > 1 ? Digits(d.begin() + 1, d.end()) : Digits{0}, a.Sign);
}

TFGInt multiply(const TFGInt &a, const TFGInt &b) {
    return make(multiplyDigits(digits(a), digits(b)), a.Sign == b.Sign ? TSign::positive : TSign::negative);
}

TFGInt square(const TFGInt &a) { return multiply(a, a); }

void divMod(const TFGInt &a, const TFGInt &b, TFGInt &quotient, TFGInt &remainder) {
    const Span v = checkedModulus(b);
    Digits q, r;
    divideDigits(digits(a), v, q, r);
    quotient = make(std::move(q), a.Sign == b.Sign ? TSign::positive : TSign::negative);
    // Quotient truncates toward zero and the remainder keeps a's sign; -7 and 2 give -3 and -1. A
    // zero b throws domain_error through checkedModulus.
    remainder = make(std::move(r), a.Sign);
}

TFGInt mod(const TFGInt &a, const TFGInt &m) {
    const Span v = checkedModulus(m);
    Digits r = remainderDigits(digits(a), v);
    // Only the magnitude of m is used. Example: -7 mod 3 has magnitude remainder 1, which becomes
    // 3 - 1 = 2.
    if (a.Sign == TSign::negative && !isZero(r)) r = subtractDigits(v.first(usedLength(v)), r);
    return make(std::move(r), TSign::positive);
}

TFGInt squareMod(const TFGInt &a, const TFGInt &m) { return mod(square(a), m); }

TFGInt addMod(const TFGInt &a, const TFGInt &b, const TFGInt &m) { return mod(add(a, b), m); }

TFGInt multiplyMod(const TFGInt &a, const TFGInt &b, const TFGInt &m) { return mod(multiply(a, b), m); }

TFGInt modExp(const TFGInt &base, const TFGInt &exponent, const TFGInt &n) {
    const Span nd = digits(n);
    digits(base);
    if (n.Sign == TSign::negative || isZero(nd) || (nd[0] & 1) == 0)
        throw std::domain_error("modular exponentiation needs an odd positive modulus");
    if (exponent.Sign == TSign::negative) throw std::domain_error("modular exponentiation needs an exponent of at least 0");
    const std::string bits = numberToBinary(exponent);
    // A modulus of 1 gives 0, but only after the inputs and the exponent text have been checked.
    if (nd.size() == 1 && nd[0] == 1) return fromInt(0);

    const size_t t = nd.size();
    // R = 2^(31t) is the digit array with a single 1 at position t.
    Digits rDigits(t + 1, 0);
    rDigits[t] = 1;
    const TFGInt r = make(rDigits, TSign::positive);
    // This is -n^-1 mod R. The inverse exists because n is odd and R is a power of two.
    const TFGInt nPrime = subtract(r, modInverse(n, r));
    const Montgomery mont{nd, t, Digits(digits(nPrime).begin(), digits(nPrime).end())};

    // Putting t zero digits below the reduced base multiplies it by R, and the remainder is base *
    // R mod n, its Montgomery form.
    Digits shifted(t, 0);
    const TFGInt reduced = mod(base, n);
    shifted.insert(shifted.end(), digits(reduced).begin(), digits(reduced).end());
    const Digits baseForm = remainderDigits(shifted, nd);
    // R mod n is the Montgomery form of 1.
    Digits x = remainderDigits(rDigits, nd);
    // Bits run most significant first. Exponent 5 ("101") goes 1, then b, then b^2, then b^4 * b =
    // b^5; exponent 0 ("0") squares 1 and stays at 1.
    for (char bit : bits) {
        x = mont.product(x, x);
        if (bit == '1') x = mont.product(x, baseForm);
    }
    // A Montgomery product with a plain 1 divides by R, which leaves the ordinary result.
    const Digits one{1};
    return make(mont.product(x, one), TSign::positive);
}

TFGInt gcd(const TFGInt &a, const TFGInt &b) {
    TFGInt x = absolute(a), y = absolute(b);
    // Euclid on magnitudes, larger first; gcd(a, 0) is |a|, and gcd(0, 0) skips the loop and
    // returns 0.
    if (compareMagnitudes(x, y) == TCompare::smaller) std::swap(x, y);
    while (!isZero(digits(y))) {
        TFGInt r = mod(x, y);
        x = std::move(y);
        y = std::move(r);
    }
    return x;
}

TFGInt modInverse(const TFGInt &a, const TFGInt &m) {
    if (m.Sign == TSign::negative || isZero(digits(m)))
        throw std::domain_error("the modulus of an inverse must be positive");
    // Extended Euclid that tracks only a's coefficient, so s_i * a = r_i mod m at each step.
    // Example: a = 3, m = 7 ends with r0 = 1 and s0 = -2, and mod gives 5 (3 * 5 = 15 = 1 mod 7).
    TFGInt r0 = m, r1 = mod(a, m);
    TFGInt s0 = fromInt(0), s1 = fromInt(1);
    while (!isZero(digits(r1))) {
        TFGInt q, r;
        divMod(r0, r1, q, r);
        TFGInt s = subtract(s0, multiply(q, s1));
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s);
    }
    // r0 ends as the gcd; anything but 1 means a shares a divisor with m. For m = 1, r1 starts at
    // 0 and the result is 0.
    if (r0 != fromInt(1)) throw std::domain_error("no inverse: the number and the modulus have a common divisor");
    return mod(s0, m);
}

}  // namespace FGInt
