#include "CipherSettings.h"

#include "DataProcess.h"
#include "FGIntRSA.h"
#include "IniFile.h"

#include <QStringDecoder>
#include <stdexcept>

namespace {

const char *const kSection = "Cipher";

std::string keyBytes(const IniFile &ini, const QString &key, const QString &def) {
    const QString value = ini.ReadString(kSection, key, def).trimmed();
    std::string bytes;
    for (const QChar c : value) {
        if (c.unicode() > 0xFF) throw std::invalid_argument(("cipher " + key + " holds a character that is not a byte").toStdString());
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

// Runs the cipher with the key strings of the settings, naming the file when
// they are refused.
template <typename Cipher>
std::string withKeys(Cipher cipher) {
    const QString path = GetAppSubDir("log") + "cipher.ini";
    const IniFile ini(path);
    try {
        return cipher(keyBytes(ini, "Key A", "52409318"), keyBytes(ini, "Key B", "30168457"));
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(std::string(e.what()) + " (" + path.toStdString() + ")");
    }
}

}  // namespace

QString EncipherPassword(const QString &password) {
    const std::string plain = password.toUtf8().toStdString();
    return QString::fromLatin1(withKeys([&](const std::string &a, const std::string &b) {
        return encryptstring(a, b, plain);
    }));
}

QString DecipherPassword(const QString &enciphered) {
    const std::string text = enciphered.toUtf8().toStdString();
    const std::string plain = withKeys([&](const std::string &a, const std::string &b) {
        return decryptstring(a, b, text);
    });
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString password = utf8(QByteArray::fromStdString(plain));
    return utf8.hasError() ? QString() : password;
}
