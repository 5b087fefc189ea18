/*
 * Enciphers and deciphers the stored connection password with two key strings read from cipher.ini
 * in the program's log directory, using built-in defaults when a key is absent. keyBytes turns
 * each setting into one byte per character, and withKeys reads both and hands them to the cipher.
 * A refusal of either key is rethrown as one message that names the file. DecipherPassword also
 * refuses a result that is not UTF-8 or holds control characters, so a key mismatch gives none
 * rather than unreadable text.
 */
#include "CipherSettings.h"

#include "DataProcess.h"
#include "FGIntRSA.h"
#include "IniFile.h"

#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

namespace {

const char *const kSection = "Cipher";

// A character above U+00FF has no single byte, so it throws invalid_argument with the key's name;
// withKeys turns that into the message naming the file.
std::string keyBytes(const IniFile &ini, const QString &key, const QString &def) {
    const QString value = ini.ReadString(kSection, key, def).trimmed();
    std::string bytes;
    for (const QChar c : value) {
        if (c.unicode() > 0xFF) throw std::invalid_argument(key.toStdString());
        bytes.push_back(char(c.unicode()));
    }
    return bytes;
}

// Runs the cipher with the key strings of the settings, naming the file when
// they are refused.
template <typename Cipher>
auto withKeys(Cipher cipher) {
    const QString path = GetAppSubDir("log") + "cipher.ini";
    const IniFile ini(path);
    // Both keyBytes' character check and the cipher's own refusal arrive as invalid_argument; any
    // other exception passes through unchanged.
    try {
        return cipher(keyBytes(ini, "Key A", "52409318"), keyBytes(ini, "Key B", "30168457"));
    } catch (const std::invalid_argument &) {
        throw std::invalid_argument(QStringLiteral("密钥文件 %1 中的密钥不能用：[Cipher] 的“Key A”须是8位十进制数字，"
                                                   "“Key B”须是8个单字节字符，两者不能得出同一个素数（换一个值即可）。请改正或删除这个文件！")
                                        .arg(path)
                                        .toStdString());
    }
}

}  // namespace

QString EncipherPassword(const QString &password) {
    const std::string plain = password.toUtf8().toStdString();
    // The cipher's bytes are carried one character per byte in a Latin-1 QString.
    return QString::fromLatin1(withKeys([&](const std::string &a, const std::string &b) {
        return encryptstring(a, b, plain);
    }));
}

std::optional<QString> DecipherPassword(const QString &enciphered) {
    // An empty stored text means no password was saved, so it is returned as "" without calling
    // the cipher.
    if (enciphered.isEmpty()) return QString();
    const std::string text = enciphered.toUtf8().toStdString();
    const std::optional<std::string> plain = withKeys([&](const std::string &a, const std::string &b) {
        return decryptedOrNone(a, b, text);
    });
    if (!plain) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString password = utf8(QByteArray::fromStdString(*plain));
    // Other key strings give bytes of no text, or characters nobody types.
    if (utf8.hasError() || std::any_of(password.begin(), password.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return password;
}

QString undecipherablePassword() {
    return QStringLiteral("连接设置中保存的数据库密码无法用密钥文件 %1 中的密钥解开（密钥文件被换过或改过）。"
                          "请在“连接”中重新输入密码并保存！")
        .arg(GetAppSubDir("log") + "cipher.ini");
}
