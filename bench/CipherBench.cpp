#include "FGIntRSA.h"

#include <benchmark/benchmark.h>

// The string cipher with the program's default key strings: deriving the key
// pair (two prime searches), and enciphering then deciphering a password.

namespace {
const std::string keyA = "52409318", keyB = "30168457";
}

static void DeriveKeys(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(deriveKeys(keyA, keyB));
}
BENCHMARK(DeriveKeys)->Unit(benchmark::kMicrosecond);

static void PasswordRoundTrip(benchmark::State &state) {
    const std::string password = "a password of 24 letters";
    for (auto _ : state) {
        const std::string plain = decryptstring(keyA, keyB, encryptstring(keyA, keyB, password));
        if (plain != password) state.SkipWithError("the password did not come back");
        benchmark::DoNotOptimize(plain);
    }
}
BENCHMARK(PasswordRoundTrip)->Unit(benchmark::kMicrosecond);
