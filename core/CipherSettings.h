#pragma once
#include <QString>

// The password of the connection settings file, enciphered with the program's
// two cipher key strings. They are read from log/cipher.ini, section
// [Cipher], keys "Key A" (8 decimal digits, default 52409318) and "Key B"
// (8 characters, default 30168457), when the file is there; blanks around a
// value are ignored. The writer and the reader of the settings file use the
// same values. Key strings that the cipher refuses throw std::invalid_argument
// naming the file.

// The password enciphered as its UTF-8 bytes.
QString EncipherPassword(const QString &password);
// The password back; "" for a text that EncipherPassword did not make.
QString DecipherPassword(const QString &enciphered);
