/*
 * Reads and writes the fields of a 92-byte LOGFONTW record kept as raw bytes. Integers are
 * little-endian at fixed offsets, and the face name is 32 UTF-16 units from offset 28. A record
 * made by fromBytes keeps every byte as read, so bytes() returns a template's record unchanged.
 */
#include "LogFont.h"

#include "PageUnits.h"

#include <QFont>
#include <cstring>

namespace {
// Byte offsets of the fields; the face's 32 two-byte units from 28 end exactly at kSize, 92.
constexpr int kHeight = 0, kWeight = 16, kItalic = 20, kUnderline = 21, kStrikeOut = 22, kCharSet = 23,
              kFace = 28;
constexpr uint8_t kDefaultCharset = 1;
}

LogFontW::LogFontW() {
    // A negative height asks for the character height; 10 points at 96 pixels per inch is 13.33,
    // rounded to 13.
    setInt32At(kHeight, -truncHalfUp(10.0 * kPagePixelsPerInch / 72));
    b_[kCharSet] = kDefaultCharset;
    setFaceName(QStringLiteral("宋体"));
}

LogFontW LogFontW::fromBytes(const char *bytes) {
    LogFontW f;
    // The caller must supply at least kSize bytes.
    std::memcpy(f.b_.data(), bytes, kSize);
    return f;
}

LogFontW LogFontW::fromFont(const QFont &font) {
    LogFontW f;
    // Cleared so that no byte set by the default constructor outlives the chosen font.
    f.b_.fill(0);
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : truncHalfUp(font.pointSizeF() * kPagePixelsPerInch / 72);
    f.setInt32At(kHeight, -pixels);
    f.setInt32At(kWeight, font.weight());
    f.b_[kItalic] = font.italic();
    f.b_[kUnderline] = font.underline();
    f.b_[kStrikeOut] = font.strikeOut();
    f.b_[kCharSet] = kDefaultCharset;
    f.setFaceName(font.family());
    return f;
}

QByteArray LogFontW::bytes() const { return QByteArray(reinterpret_cast<const char *>(b_.data()), kSize); }

int LogFontW::height() const { return int32At(kHeight); }

int LogFontW::weight() const { return int32At(kWeight); }

bool LogFontW::italic() const { return b_[kItalic] != 0; }

bool LogFontW::underline() const { return b_[kUnderline] != 0; }

bool LogFontW::strikeOut() const { return b_[kStrikeOut] != 0; }

QString LogFontW::faceName() const {
    QString face;
    for (int i = 0; i < kFaceUnits; ++i) {
        // Units are little-endian; reading stops at a NUL or after 32 units.
        const char16_t unit = char16_t(b_[kFace + 2 * i] | (b_[kFace + 2 * i + 1] << 8));
        if (unit == 0) break;
        face.append(QChar(unit));
    }
    return face;
}

int32_t LogFontW::int32At(int offset) const {
    return int32_t(uint32_t(b_[offset]) | uint32_t(b_[offset + 1]) << 8 | uint32_t(b_[offset + 2]) << 16 |
                   uint32_t(b_[offset + 3]) << 24);
}

void LogFontW::setInt32At(int offset, int32_t value) {
    for (int i = 0; i < 4; ++i) b_[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}

void LogFontW::setFaceName(const QString &face) {
    std::fill(b_.begin() + kFace, b_.end(), 0);
    // At most 31 units are written, so a NUL always follows. A face cut in the middle of a
    // surrogate pair loses its high half too.
    int units = std::min<int>(face.size(), kFaceUnits - 1);
    if (units < face.size() && units > 0 && face.at(units - 1).isHighSurrogate()) --units;
    for (int i = 0; i < units; ++i) {
        const char16_t unit = face.at(i).unicode();
        b_[kFace + 2 * i] = uint8_t(unit);
        b_[kFace + 2 * i + 1] = uint8_t(unit >> 8);
    }
}
