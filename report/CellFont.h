#pragma once
#include "LogFont.h"

#include <QColor>
#include <QFont>
#include <cstdint>

// The installed font that stands for a template's Windows face: the Chinese
// faces become Noto Sans CJK SC, the Latin ones their nearest installed kin.
// The size is in page pixels.
QFont cellFont(const LogFontW &font);

// True for the Chinese faces, whose line is exactly as high as their pixel size.
bool isChineseFace(const QString &face);

// A Windows COLORREF (0x00BBGGRR); a system or palette colour gives `otherwise`.
QColor colorFromColorref(uint32_t colorref, const QColor &otherwise);
