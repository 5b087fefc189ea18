#include "PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void requireSodium() {
    if (sodium_init() < 0) throw std::runtime_error("the password hashing library cannot start");
}

constexpr auto kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr auto kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// A text of the hash form, whatever its parameters.
bool isHash(const QByteArray &hash) {
    return !hash.isEmpty() && hash.size() < crypto_pwhash_STRBYTES
           && crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) != -1;
}

// Made once from 32 random bytes that were then thrown away.
const char kDummyHash[] = "$argon2id$v=19$m=65536,t=2,p=1$5OjS9924dNJyqCpZOebOWw$8SgT2B7hOoKWeZxW/63N0knKrC5eKmPZcQMuxOrWa9w";
}

QString HashUserPassword(const QString &password) {
    requireSodium();
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), kOpsLimit, kMemLimit) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(hash);
}

bool VerifyUserPassword(const QString &stored, const QString &password) {
    requireSodium();
    const QByteArray hash = stored.trimmed().toLatin1();
    if (!isHash(hash)) return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}

const QString &DummyUserPasswordHash() {
    // Should the parameters ever change, a dummy of the new ones is made once.
    static const QString dummy = [] {
        requireSodium();
        if (crypto_pwhash_str_needs_rehash(kDummyHash, kOpsLimit, kMemLimit) == 0) return QString::fromLatin1(kDummyHash);
        unsigned char unknown[32];
        randombytes_buf(unknown, sizeof unknown);
        return HashUserPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(unknown), sizeof unknown).toHex()));
    }();
    return dummy;
}

QStringList loginHashes(const QStringList &stored) {
    requireSodium();
    QStringList hashes;
    for (const QString &value : stored)
        if (isHash(value.trimmed().toLatin1())) hashes << value;
    if (hashes.isEmpty()) hashes << DummyUserPasswordHash();
    return hashes;
}

qsizetype VerifyLoginPassword(const QStringList &stored, const QString &password) {
    qsizetype found = -1;
    for (const QString &hash : loginHashes(stored))
        if (VerifyUserPassword(hash, password) && hash != DummyUserPasswordHash() && found < 0)
            found = stored.indexOf(hash);
    return found;
}
