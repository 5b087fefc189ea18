#pragma once
#include <QString>

// A password as it is stored: a salted, deliberately slow hash in the
// self-describing text form of crypto_pwhash_str, checked with
// crypto_pwhash_str_verify. Throws std::runtime_error when hashing fails.
QString hashPassword(const QString &password);
