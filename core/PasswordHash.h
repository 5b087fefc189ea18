#pragma once
#include <QString>
#include <QStringList>

// User passwords are kept as salted, slow hashes in the text form of
// libsodium's password hashing; the typed password is never stored.

// The hash of a password, with a new salt each time.
QString HashUserPassword(const QString &password);

// True for a stored hash of the program's own algorithm and parameters
// (libsodium's needs-rehash check): the only hashes ever verified, so that a
// stored value cannot make a check take longer or use more memory than one
// the program made.
bool isOwnPasswordHash(const QString &stored);
// True for a stored value in the form of a hash ("$" first) that is not one
// of the program's own: a backup holding one is refused. Any other value that
// is no hash (the built-in users' "!") matches nothing.
bool isForeignPasswordHash(const QString &stored);

// Every check of a typed password verifies exactly one hash: the stored one
// when it is the program's own, else the dummy hash, which lets nobody in.
// So an unknown name, a value that is no hash and a wrong password all take
// as long as a right one.
bool VerifyUserPassword(const QString &stored, const QString &password);

// The hash verified when there is no user's hash to verify: a fixed hash, made
// with the parameters of HashUserPassword from a password nobody knows.
const QString &DummyUserPasswordHash();
// The check of a user name found in several rows: the index of the first
// stored value that is a hash of the program's own, -1 for none. Only that
// row is verified (VerifyUserPassword), so a try costs one hash however many
// rows hold the name.
qsizetype loginRow(const QStringList &stored);
// The row the password is that of (loginRow, verified), -1 for none.
qsizetype VerifyLoginPassword(const QStringList &stored, const QString &password);
