#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class QFont;

// A cell font in the 92-byte Windows LOGFONTW layout of the template file.
// The bytes are kept as read, so a template from elsewhere is written back
// unchanged; only a font chosen here is encoded anew.
class LogFontW {
public:
    static constexpr int kSize = 92;
    static constexpr int kFaceUnits = 32;

    // "宋体", 10 point at 96 dots per inch (height -13), DEFAULT_CHARSET.
    LogFontW();
    static LogFontW fromBytes(const char *bytes);  // kSize bytes
    // The font a user chose: height from its pixel or point size, weight, style, face.
    static LogFontW fromFont(const QFont &font);

    QByteArray bytes() const;
    int height() const;
    int weight() const;
    bool italic() const;
    bool underline() const;
    bool strikeOut() const;
    QString faceName() const;  // up to the first NUL

    bool operator==(const LogFontW &) const = default;

private:
    int32_t int32At(int offset) const;
    void setInt32At(int offset, int32_t value);
    void setFaceName(const QString &face);

    std::array<uint8_t, kSize> b_{};
};
