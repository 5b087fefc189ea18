#include "PasswordHash.h"

#include <sodium.h>
#include <stdexcept>

QString hashPassword(const QString &password) {
    if (sodium_init() < 0) throw std::runtime_error("the password library cannot start");
    const QByteArray plain = password.toUtf8();
    char hashed[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hashed, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(hashed);
}
