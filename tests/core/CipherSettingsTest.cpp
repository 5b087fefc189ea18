/*
 * Tests password enciphering with the key strings read from cipher.ini in the program's log
 * folder. It covers the defaults when the file is absent, values taken from the file, refusal of
 * bad key strings, and deciphering of texts that were not made with the current keys. Each test
 * makes its own TempProgramFolder before it touches the file.
 */
#include "CipherSettings.h"
#include "DataProcess.h"
#include "FGIntRSA.h"
#include "IniFile.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Opens the ini file by its path anew on each call, so every write goes straight to the file.
IniFile cipherIni() { return IniFile(GetAppSubDir("log") + "cipher.ini"); }
}

TEST(CipherSettings, DefaultKeyStringsWithoutTheFile) {
    TempProgramFolder dir;
    const QString enciphered = EncipherPassword("secret");
    EXPECT_EQ(enciphered.toStdString(), encryptstring("52409318", "30168457", "secret"));
    // The round trip keeps an ASCII text, an empty one, a mixed-script one and a two-byte UTF-8
    // character unchanged.
    for (const char *password : {"secret", "", "密码 Ünïcode 1234", "\xc3\xbf"})
        EXPECT_EQ(DecipherPassword(EncipherPassword(QString::fromUtf8(password))), QString::fromUtf8(password));
}

TEST(CipherSettings, KeyStringsFromTheFile) {
    TempProgramFolder dir;
    // The spaces around Key A are dropped: the expected cipher uses the eight digits alone.
    cipherIni().WriteString("Cipher", "Key A", " 12345678 ");
    cipherIni().WriteString("Cipher", "Key B", QString::fromUtf8("keyé str"));  // é is one byte of the key
    const QString enciphered = EncipherPassword("secret");
    EXPECT_EQ(enciphered.toStdString(), encryptstring("12345678", std::string("key\xe9 str"), "secret"));
    EXPECT_EQ(DecipherPassword(enciphered), "secret");
}

// Passwords enciphered under other key strings are told from an empty one, whatever they were.
TEST(CipherSettings, OtherKeyStringsDecipherToNothing) {
    TempProgramFolder dir;
    // Twenty passwords are enciphered under one Key A, and then the key is set back to another
    // value.
    cipherIni().WriteString("Cipher", "Key A", "12345678");
    QStringList enciphered;
    for (int i = 0; i < 20; ++i) enciphered << EncipherPassword(QString("pw%1-秘密").arg(i));
    cipherIni().WriteString("Cipher", "Key A", "52409318");
    // Each decipher under the wrong key gives nullopt rather than some other text.
    for (const QString &text : enciphered) EXPECT_EQ(DecipherPassword(text), std::nullopt) << text.toStdString();
}

TEST(CipherSettings, RefusedKeyStringsNameTheFile) {
    // Each case writes one refused key, and both enciphering and deciphering must throw
    // invalid_argument.
    const std::pair<QString, QString> cases[] = {{"Key A", "1234"}, {"Key B", "密码密码密码密码"}, {"Key B", "short"}};
    for (const auto &[key, value] : cases) {
        TempProgramFolder dir;
        cipherIni().WriteString("Cipher", key, value);
        // Unary + turns the captureless lambdas into plain function pointers, so both share one
        // type in the initializer list.
        for (const auto &call : {+[] { EncipherPassword("x"); }, +[] { DecipherPassword("Qm3Z"); }}) {
            try {
                call();
                ADD_FAILURE() << key.toStdString() << " = " << value.toStdString() << " was accepted";
            } catch (const std::invalid_argument &e) {
                const QString text = QString::fromUtf8(e.what());
                // The message names the file and carries the Chinese rule, and has no English
                // "must" in it.
                EXPECT_TRUE(text.contains("cipher.ini") && text.contains(QStringLiteral("须是8位十进制数字"))) << e.what();
                EXPECT_FALSE(text.contains("must")) << e.what();
            }
        }
    }
}

TEST(CipherSettings, ForeignTextsDecipherToNothing) {
    TempProgramFolder dir;
    // This text is a valid cipher of bytes that are not UTF-8, so deciphering it must fail like
    // the two texts of foreign form.
    const QString notUtf8 = QString::fromStdString(encryptstring("52409318", "30168457", "\xff\xfe"));
    for (const QString &text : {QString("not*ours"), QString("Qm3Z密"), notUtf8})
        EXPECT_EQ(DecipherPassword(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(DecipherPassword(QString()), QString());  // nothing stored
}
