#pragma once
#include <QString>
#include <optional>

// The password of the connection settings file, enciphered with the program's
// two cipher key strings. They are read from log/cipher.ini, section
// [Cipher], keys "Key A" (8 decimal digits, default 52409318) and "Key B"
// (8 characters, default 30168457), when the file is there; blanks around a
// value are ignored. The writer and the reader of the settings file use the
// same values. Key strings that the cipher refuses throw std::invalid_argument
// whose text, in Chinese, names the file and what the keys must be.

// The password enciphered as its UTF-8 bytes.
QString EncipherPassword(const QString &password);
// The password back, "" for an empty text; none for a text that EncipherPassword
// did not make with the key strings in use (another file's, or other keys').
std::optional<QString> DecipherPassword(const QString &enciphered);
// What to tell the user of a stored password that does not decipher: the key
// file is named and the password asked for again.
QString undecipherablePassword();
