#pragma once
#include "FGInt.h"

#include <vector>

// Prime test and prime search for the string cipher.
namespace FGInt {

// The 1228 odd primes from 3 to 9973, in increasing order.
const std::vector<int64_t> &smallPrimes();

// False for an even n and for an n that a small prime divides, the small
// primes themselves included.
bool trialDivision(const TFGInt &n);
// Probable prime after the given rounds (at least 1), each with a base drawn
// from the small primes; false below 2 and for even numbers above 2.
bool rabinMiller(const TFGInt &n, int rounds);
bool primeTest(const TFGInt &n, int rounds);
// In place: an even n is first made odd by adding 1; then n steps by 2 until
// it passes the prime test with 4 rounds. So the result is always above n,
// skips n + 1, and is never below 10007.
void nextPrime(TFGInt &n);

}  // namespace FGInt
