#pragma once
#include <QString>
#include <QStringList>

// User passwords are kept as salted, slow hashes in the text form of
// libsodium's password hashing; the typed password is never stored.

// The hash of a password, with a new salt each time.
QString HashUserPassword(const QString &password);
// True when the password is the one the stored hash was made from; a stored
// value that is no hash (the built-in users' "!") matches nothing.
bool VerifyUserPassword(const QString &stored, const QString &password);

// The hash a login verifies when it has no user's hash to verify, so that an
// unknown name answers as slowly as a wrong password: a fixed hash, made with
// the parameters of HashUserPassword from a password nobody knows.
const QString &DummyUserPasswordHash();
// The hashes a login verifies for the stored values of the users found: those
// that are hashes, or the dummy hash alone when none is.
QStringList loginHashes(const QStringList &stored);
// The login's check: the index of the stored value whose hash the password
// is that of, -1 for none. It verifies every hash of loginHashes, so at least
// once whatever was found, and the dummy hash never lets anybody in.
qsizetype VerifyLoginPassword(const QStringList &stored, const QString &password);
