/*
 * Turns a template's LogFontW cell font into a QFont that an installed family can render, and
 * decodes COLORREF colours. cellFont first maps the face: a listed Chinese face becomes the CJK
 * family, a known Latin face becomes its substitute (looked up by its lowercase, trimmed name),
 * and any other face is kept as written. It then copies the size, weight and style bits.
 */
#include "CellFont.h"

#include <QHash>

namespace {
// Pixel size used when the template's height is zero.
constexpr int kDefaultPixels = 13;
// Upper bound of the pixel size, so a damaged height cannot ask for a huge font.
constexpr int kMaxPixels = 1000;

const QString &chineseFamily() {
    static const QString family = QStringLiteral("Noto Sans CJK SC");
    return family;
}

const QHash<QString, QString> &latinFamilies() {
    static const QHash<QString, QString> families = {
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("arial"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("DejaVu Serif")},
        {QStringLiteral("courier new"), QStringLiteral("DejaVu Sans Mono")},
    };
    return families;
}
}

bool isChineseFace(const QString &face) {
    static const QStringList faces = {
        QStringLiteral("宋体"),   QStringLiteral("新宋体"), QStringLiteral("黑体"),   QStringLiteral("仿宋"),
        QStringLiteral("仿宋_GB2312"), QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"),
        QStringLiteral("隶书"),   QStringLiteral("幼圆"),   QStringLiteral("微软雅黑"), QStringLiteral("simsun"),
        QStringLiteral("nsimsun"), QStringLiteral("simhei"), QStringLiteral("fangsong"), QStringLiteral("kaiti"),
        QStringLiteral("microsoft yahei"),
    };
    // Leading and trailing blanks are ignored and the match ignores case, so " SimSun " matches.
    return faces.contains(face.trimmed(), Qt::CaseInsensitive);
}

QFont cellFont(const LogFontW &font) {
    const QString face = font.faceName();
    QString family = face;
    if (isChineseFace(face))
        family = chineseFamily();
    else if (auto it = latinFamilies().constFind(face.trimmed().toLower()); it != latinFamilies().constEnd())
        family = *it;
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    // Unshaped glyphs are the font's own for each character, so the text of a
    // printed PDF reads back as printed (shaped digits lose their code points).
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Widened to 64 bits before abs, so the most negative int cannot overflow. The sign is
    // dropped: -13 and 13 both give 13 pixels.
    const qint64 h = std::abs(qint64(font.height()));
    f.setPixelSize(h == 0 ? kDefaultPixels : int(std::min<qint64>(h, kMaxPixels)));
    // A zero or negative weight falls back to Normal; any other weight is held within Qt's 1 to
    // 1000 weight range.
    f.setWeight(font.weight() <= 0 ? QFont::Normal : QFont::Weight(std::clamp(font.weight(), 1, 1000)));
    f.setItalic(font.italic());
    f.setUnderline(font.underline());
    f.setStrikeOut(font.strikeOut());
    return f;
}

QColor colorFromColorref(uint32_t colorref, const QColor &otherwise) {
    // Any nonzero top byte gives `otherwise`. Otherwise the low byte is red: 0x000080FF gives red
    // 255, green 128, blue 0.
    if (colorref >> 24) return otherwise;
    return QColor(int(colorref & 0xFF), int(colorref >> 8 & 0xFF), int(colorref >> 16 & 0xFF));
}
