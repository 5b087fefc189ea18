#include "PdfTextLayer.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

namespace {
// The blocks below the unified ideographs whose characters a CJK font may draw
// with an ideograph's glyph: radicals, strokes, Hangzhou and kanbun numerals,
// the first extension.
constexpr char32_t kLookalikesFirst = 0x2E80, kLookalikesLast = 0x4DBF;
constexpr char32_t kIdeographsFirst = 0x4E00, kIdeographsLast = 0x9FFF;

QHash<char32_t, char32_t> radicalIdeographs() {
    QHash<char32_t, char32_t> table;
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    if (!font.isValid()) return table;
    QString ideographs;
    for (char32_t c = kIdeographsFirst; c <= kIdeographsLast; ++c) ideographs += QChar(char16_t(c));
    const QList<quint32> glyphs = font.glyphIndexesForString(ideographs);
    QHash<quint32, char32_t> byGlyph;
    for (qsizetype i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] != 0 && !byGlyph.contains(glyphs[i])) byGlyph.insert(glyphs[i], kIdeographsFirst + char32_t(i));
    for (char32_t c = kLookalikesFirst; c <= kLookalikesLast; ++c) {
        const QList<quint32> g = font.glyphIndexesForString(QString(QChar(char16_t(c))));
        if (!g.isEmpty() && g[0] != 0 && byGlyph.contains(g[0])) table.insert(c, byGlyph.value(g[0]));
    }
    return table;
}

// Rewrites the destination codes of one bfchar or bfrange line of a CMap.
bool mendLine(QByteArray &line, bool range) {
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    const QString text = QString::fromLatin1(line);
    bool changed = false;
    int token = 0;
    for (auto it = hex.globalMatch(text); it.hasNext(); ++token) {
        const QRegularExpressionMatch m = it.next();
        // bfchar: <glyph> <code>; bfrange: <first> <last> <code> or [<code> ...].
        if (token < (range ? 2 : 1)) continue;
        const char32_t code = char32_t(m.captured(1).toUInt(nullptr, 16));
        const char32_t ideograph = ideographOfRadical(code);
        if (ideograph == code) continue;
        line.replace(m.capturedStart(1), 4, QByteArray::number(uint(ideograph), 16).toUpper().rightJustified(4, '0'));
        changed = true;
    }
    return changed;
}
}

char32_t ideographOfRadical(char32_t codePoint) {
    if (codePoint < kLookalikesFirst || codePoint > kLookalikesLast) return codePoint;
    static const QHash<char32_t, char32_t> table = radicalIdeographs();
    return table.value(codePoint, codePoint);
}

bool mendPdfTextLayer(const QString &pdfFile) {
    QFile file(pdfFile);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray pdf = file.readAll();
    file.close();
    bool changed = false;
    for (qsizetype at = 0; (at = pdf.indexOf("begincmap", at)) >= 0;) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0) break;
        bool range = false, inSection = false;
        for (qsizetype pos = at; pos < end;) {
            qsizetype eol = pdf.indexOf('\n', pos);
            if (eol < 0 || eol > end) eol = end;
            QByteArray line = pdf.mid(pos, eol - pos);
            if (line.endsWith("beginbfrange") || line.endsWith("beginbfchar")) {
                inSection = true;
                range = line.endsWith("beginbfrange");
            } else if (line.startsWith("endbf")) {
                inSection = false;
            } else if (inSection && mendLine(line, range)) {
                pdf.replace(pos, line.size(), line);
                changed = true;
            }
            pos = eol + 1;
        }
        at = end;
    }
    if (!changed) return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(pdf) == pdf.size() && file.flush();
}
