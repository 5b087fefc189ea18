/*
 * Wraps libsodium's password hashing. New hashes use the interactive ops and memory limits, and
 * only hashes of exactly that algorithm and those limits are verified. The entries that call
 * libsodium first call requireSodium. VerifyUserPassword verifies either the stored hash or the
 * dummy hash, so each check costs one hash computation. VerifyLoginPassword picks the row through
 * loginRow before that.
 */
#include "PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void requireSodium() {
    // sodium_init returns a negative value only on failure; repeating it after success is
    // harmless, so each entry calls it.
    if (sodium_init() < 0) throw std::runtime_error("the password hashing library cannot start");
}

constexpr auto kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A hash of the algorithm and parameters HashUserPassword uses. The
// needs-rehash check compares the parameters only, so the algorithm is
// compared first.
bool isOwn(const QByteArray &hash) {
    // The size test keeps the text, together with its terminator, within crypto_pwhash_STRBYTES,
    // which the string functions expect.
    return hash.startsWith(crypto_pwhash_STRPREFIX) && hash.size() < crypto_pwhash_STRBYTES
           && crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) == 0;
}

// Surrounding whitespace is dropped before the bytes are taken as Latin-1.
QByteArray storedHash(const QString &stored) { return stored.trimmed().toLatin1(); }

// Made once from 32 random bytes that were then thrown away.
const char kDummyHash[] = "$argon2id$v=19$m=65536,t=2,p=1$5OjS9924dNJyqCpZOebOWw$8SgT2B7hOoKWeZxW/63N0knKrC5eKmPZcQMuxOrWa9w";

bool verify(const QByteArray &hash, const QString &password) {
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}
}

QString HashUserPassword(const QString &password) {
    requireSodium();
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(hash);
}

bool isOwnPasswordHash(const QString &stored) {
    requireSodium();
    return isOwn(storedHash(stored));
}

bool isForeignPasswordHash(const QString &stored) {
    return stored.trimmed().startsWith('$') && !isOwnPasswordHash(stored);
}

bool VerifyUserPassword(const QString &stored, const QString &password) {
    requireSodium();
    const QByteArray hash = storedHash(stored);
    if (isOwn(hash)) return verify(hash, password);
    // The result is ignored; the dummy is verified only so that a refused value costs as much as a
    // real check.
    verify(DummyUserPasswordHash().toLatin1(), password);
    return false;
}

const QString &DummyUserPasswordHash() {
    // Should the parameters ever change, a dummy of the new ones is made once.
    static const QString dummy = [] {
        requireSodium();
        // The fixed dummy is used while it matches the current limits. Otherwise 32 fresh random
        // bytes, hex-encoded, are hashed once and kept for the process.
        if (isOwn(QByteArray(kDummyHash))) return QString::fromLatin1(kDummyHash);
        unsigned char unknown[32];
        randombytes_buf(unknown, sizeof unknown);
        return HashUserPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(unknown), sizeof unknown).toHex()));
    }();
    return dummy;
}

qsizetype loginRow(const QStringList &stored) {
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (isOwnPasswordHash(stored[i])) return i;
    return -1;
}

qsizetype VerifyLoginPassword(const QStringList &stored, const QString &password) {
    const qsizetype row = loginRow(stored);
    // With no hash of the program's own, an empty value goes to VerifyUserPassword, which verifies
    // the dummy and returns false.
    const bool right = VerifyUserPassword(row < 0 ? QString() : stored[row], password);
    return right ? row : -1;
}
