#pragma once
#include <QString>

// User passwords are kept as salted, slow hashes in the text form of
// libsodium's password hashing; the typed password is never stored.

// The hash of a password, with a new salt each time.
QString HashUserPassword(const QString &password);
// True when the password is the one the stored hash was made from; a stored
// value that is no hash (the built-in users' "!") matches nothing.
bool VerifyUserPassword(const QString &stored, const QString &password);
