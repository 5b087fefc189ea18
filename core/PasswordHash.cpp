#include "PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void requireSodium() {
    if (sodium_init() < 0) throw std::runtime_error("the password hashing library cannot start");
}
}

QString HashUserPassword(const QString &password) {
    requireSodium();
    const QByteArray plain = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(hash);
}

bool VerifyUserPassword(const QString &stored, const QString &password) {
    requireSodium();
    const QByteArray hash = stored.trimmed().toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray plain = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}
