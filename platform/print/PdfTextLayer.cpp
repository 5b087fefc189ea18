#include "PdfTextLayer.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <vector>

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

QByteArray hex4(char32_t code) { return QByteArray::number(uint(code), 16).toUpper().rightJustified(4, '0'); }

// One bfchar or bfrange line of a CMap with each destination code that is a
// look-alike mapped to its ideograph. A range `<first> <last> <code>` maps its
// glyphs to code, code + 1, ...: when one of these is a look-alike, the range
// becomes the array form, each glyph with its own code.
QByteArray mendLine(const QByteArray &line, bool range) {
    static const QRegularExpression linear(
        QStringLiteral(R"(^\s*<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]{4})>\s*<([0-9A-Fa-f]{4})>\s*$)"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    const QString text = QString::fromLatin1(line);
    if (range) {
        if (const QRegularExpressionMatch m = linear.match(text); m.hasMatch()) {
            const uint first = m.captured(1).toUInt(nullptr, 16), last = m.captured(2).toUInt(nullptr, 16);
            const char32_t code = char32_t(m.captured(3).toUInt(nullptr, 16));
            if (last < first || code + (last - first) > 0xFFFF) return line;
            QByteArray codes;
            bool changed = false;
            for (uint i = 0; i <= last - first; ++i) {
                const char32_t ideograph = ideographOfRadical(code + i);
                changed |= ideograph != code + i;
                codes += (i ? " <" : "<") + hex4(ideograph) + '>';
            }
            if (!changed) return line;
            return line.left(m.capturedStart(3) - 1) + '[' + codes + ']';
        }
    }
    QByteArray mended = line;
    int token = 0;
    for (auto it = hex.globalMatch(text); it.hasNext(); ++token) {
        const QRegularExpressionMatch m = it.next();
        // bfchar: <glyph> <code>; bfrange: <first> <last> [<code> ...].
        if (token < (range ? 2 : 1)) continue;
        const char32_t code = char32_t(m.captured(1).toUInt(nullptr, 16));
        const char32_t ideograph = ideographOfRadical(code);
        if (ideograph != code) mended.replace(m.capturedStart(1), 4, hex4(ideograph));
    }
    return mended;
}

// The CMap text between begincmap and endcmap with its lines mended.
QByteArray mendCMap(const QByteArray &cmap) {
    QByteArray out;
    bool range = false, inSection = false;
    const QList<QByteArray> lines = cmap.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (i) out += '\n';
        if (line.endsWith("beginbfrange") || line.endsWith("beginbfchar")) {
            inSection = true;
            range = line.endsWith("beginbfrange");
        } else if (line.startsWith("endbf")) {
            inSection = false;
        } else if (inSection) {
            out += mendLine(line, range);
            continue;
        }
        out += line;
    }
    return out;
}

// A change of the file: the bytes at `at`, `length` long, become `bytes`.
struct Edit {
    qsizetype at;
    qsizetype length;
    QByteArray bytes;
};

// Where a byte of the file before the edits lies after them.
qsizetype shifted(qsizetype offset, const std::vector<Edit> &edits) {
    qsizetype moved = offset;
    for (const Edit &e : edits)
        if (e.at < offset) moved += e.bytes.size() - e.length;
    return moved;
}

// The edits of the /Length of the stream holding `at`, when the stream grows by `delta`.
bool lengthEdit(const QByteArray &pdf, qsizetype at, qsizetype delta, std::vector<Edit> &edits) {
    static const QRegularExpression length(QStringLiteral(R"(/Length\s+(\d+)(\s+\d+\s+R)?)"));
    const qsizetype stream = pdf.lastIndexOf("stream", at);
    const qsizetype dictionary = stream < 0 ? -1 : pdf.lastIndexOf("<<", stream);
    if (dictionary < 0) return false;
    const QString head = QString::fromLatin1(pdf.mid(dictionary, stream - dictionary));
    const QRegularExpressionMatch m = length.match(head);
    if (!m.hasMatch() || !m.captured(2).isEmpty()) return false;  // a length kept in an object of its own
    edits.push_back({dictionary + m.capturedStart(1), m.capturedLength(1),
                     QByteArray::number(m.captured(1).toLongLong() + delta)});
    return true;
}

// The file with the edits made and its cross-reference table and startxref
// moved with the objects; an empty array when the file has no table of the
// form the writer makes.
QByteArray applied(const QByteArray &pdf, std::vector<Edit> edits) {
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0) return {};
    const qsizetype numberAt = startxref + 9;
    qsizetype numberEnd = numberAt;
    while (numberEnd < pdf.size() && (std::isspace(uchar(pdf[numberEnd])) || std::isdigit(uchar(pdf[numberEnd]))))
        ++numberEnd;
    bool ok = false;
    const qsizetype xref = pdf.mid(numberAt, numberEnd - numberAt).trimmed().toLongLong(&ok);
    if (!ok || !pdf.mid(xref).startsWith("xref")) return {};
    // Entries: "nnnnnnnnnn ggggg n" lines of 20 bytes after each subsection head.
    static const QRegularExpression entry(QStringLiteral(R"((\d{10}) \d{5} n)"));
    const QString table = QString::fromLatin1(pdf.mid(xref, startxref - xref));
    std::vector<Edit> tableEdits;
    for (auto it = entry.globalMatch(table); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype offset = m.captured(1).toLongLong();
        tableEdits.push_back({xref + m.capturedStart(1), 10,
                              QByteArray::number(qlonglong(shifted(offset, edits))).rightJustified(10, '0')});
    }
    const qsizetype movedXref = shifted(xref, edits);
    edits.insert(edits.end(), tableEdits.begin(), tableEdits.end());
    edits.push_back({numberAt, numberEnd - numberAt, '\n' + QByteArray::number(qlonglong(movedXref)) + '\n'});
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.at > b.at; });
    QByteArray out = pdf;
    for (const Edit &e : edits) out.replace(e.at, e.length, e.bytes);
    return out;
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
    const QByteArray pdf = file.readAll();
    file.close();
    std::vector<Edit> edits;
    for (qsizetype at = 0; (at = pdf.indexOf("begincmap", at)) >= 0;) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0) break;
        const QByteArray cmap = pdf.mid(at, end - at);
        const QByteArray mended = mendCMap(cmap);
        if (mended != cmap) {
            if (mended.size() != cmap.size() && !lengthEdit(pdf, at, mended.size() - cmap.size(), edits)) return false;
            edits.push_back({at, cmap.size(), mended});
        }
        at = end;
    }
    if (edits.empty()) return true;
    const QByteArray out = applied(pdf, edits);
    if (out.isEmpty()) return false;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(out) == out.size() && file.flush();
}
