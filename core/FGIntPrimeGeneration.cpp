/*
 * Finds primes for the string cipher: a cached sieve gives the odd primes up to 9973, trial
 * division by them screens a candidate, and Rabin-Miller rounds with bases drawn from the same
 * table decide the rest. primeTest runs trial division first and Rabin-Miller only if it passes,
 * and nextPrime walks odd numbers through primeTest.
 */
#include "FGIntPrimeGeneration.h"

#include <chrono>
#include <random>
#include <stdexcept>

namespace {
constexpr int64_t kLargestSmallPrime = 9973;
constexpr int kNextPrimeRounds = 4;
}

namespace FGInt {

const std::vector<int64_t> &smallPrimes() {
    static const std::vector<int64_t> primes = [] {
        std::vector<bool> composite(kLargestSmallPrime + 1, false);
        std::vector<int64_t> found;
        for (int64_t i = 3; i <= kLargestSmallPrime; i += 2) {
            if (composite[size_t(i)]) continue;
            found.push_back(i);
            // Sieves odd numbers only: marking starts at i*i because smaller multiples have a
            // smaller factor, and steps by 2i to skip even multiples, e.g. 9, 15, 21 for i = 3.
            for (int64_t j = i * i; j <= kLargestSmallPrime; j += 2 * i) composite[size_t(j)] = true;
        }
        return found;
    }();
    return primes;
}

bool trialDivision(const TFGInt &n) {
    if (modSmall(n, 2) == 0) return false;
    // An odd number up to the largest table prime is 1, a table prime, or has
    // a table prime as a factor.
    if (compareMagnitudes(n, fromInt(kLargestSmallPrime)) != TCompare::larger)
        return compareMagnitudes(n, fromInt(1)) == TCompare::equal;
    for (int64_t p : smallPrimes())
        if (modSmall(n, p) == 0) return false;
    return true;
}

bool rabinMiller(const TFGInt &n, int rounds) {
    if (rounds < 1) throw std::domain_error("a Rabin-Miller test needs at least one round");
    if (n.Sign == TSign::negative || compareMagnitudes(n, fromInt(2)) == TCompare::smaller) return false;
    if (n == fromInt(2)) return true;
    if (modSmall(n, 2) == 0) return false;

    const TFGInt one = fromInt(1);
    const TFGInt nMinusOne = subtract(n, one);
    TFGInt d = nMinusOne;
    int s = 0;
    // Writes n - 1 as d times 2^s with d odd, e.g. 13 - 1 = 3 * 2^2 gives d = 3, s = 2.
    while (modSmall(d, 2) == 0) {
        d = halve(d);
        ++s;
    }
    // Every base but the largest small prime.
    const auto &primes = smallPrimes();
    std::mt19937_64 random(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<size_t> pick(0, primes.size() - 2);
    for (int round = 0; round < rounds; ++round) {
        const TFGInt base = mod(fromInt(primes[pick(random)]), n);
        // A base that is a multiple of n is n itself, a prime.
        if (base == fromInt(0)) continue;
        TFGInt x = modExp(base, d, n);
        bool passed = x == one || x == nMinusOne;
        // Squares at most s - 1 times; reaching n - 1 passes the round, otherwise the round fails
        // and false is returned.
        for (int i = 1; i < s && !passed; ++i) {
            x = squareMod(x, n);
            passed = x == nMinusOne;
        }
        if (!passed) return false;
    }
    return true;
}

bool primeTest(const TFGInt &n, int rounds) { return trialDivision(n) && rabinMiller(n, rounds); }

void nextPrime(TFGInt &n) {
    const TFGInt two = fromInt(2);
    // Example: 10 becomes 11 here, so 13 is the first candidate tested.
    if (modSmall(n, 2) == 0) n = add(n, fromInt(1));
    do n = add(n, two);
    while (!primeTest(n, kNextPrimeRounds));
}

}  // namespace FGInt
