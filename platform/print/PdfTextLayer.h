#pragma once
#include <QString>

// The PDF writer maps each glyph back to the lowest code point that shows
// it, and a CJK font draws a radical and its ideograph with one glyph: 页
// would read back as the radical ⻚, 一 as a stroke. This rewrites every such
// look-alike of the file's text maps to its ideograph (a run of glyphs mapped
// as one range gets a code of its own for each glyph) and moves the file's
// cross-references with the objects, so that the text copied or searched in a
// printed bill is the text printed. False when the file cannot be read or
// written, or its text maps cannot be mended.
bool mendPdfTextLayer(const QString &pdfFile);

// The ideograph drawn with the same glyph as a look-alike (a radical, a
// stroke) in the program's Chinese font, or the code point itself.
char32_t ideographOfRadical(char32_t codePoint);
