#pragma once
#include "FGInt.h"

#include <optional>
#include <string>
#include <string_view>

// The string cipher: RSA over a key pair derived, on every call, from two key
// strings. Key string A is 8 decimal digits, key string B 8 bytes read as a
// base-256 number. Key strings that are not so, or that lead to one prime
// twice, are refused with std::invalid_argument.

struct TRSAKeys {
    TFGInt n;
    TFGInt e;
    TFGInt d;
    size_t k = 0;  // bits of n
};

TRSAKeys deriveKeys(std::string_view keyA, std::string_view keyB);

// The plain bytes as a base-64 text; the same text always gives the same result.
std::string encryptstring(std::string_view keyA, std::string_view keyB, std::string_view plain);
// The plain bytes back; "" for a text that encryptstring cannot have made with
// these key strings (a foreign character, a block out of range, no marker).
std::string decryptstring(std::string_view keyA, std::string_view keyB, std::string_view cipher);
// The same, with no text for such a text, so that it is told from an empty one.
std::optional<std::string> decryptedOrNone(std::string_view keyA, std::string_view keyB, std::string_view cipher);
