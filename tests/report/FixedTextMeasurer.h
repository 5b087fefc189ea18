#pragma once
#include "CellFont.h"
#include "TextMeasurer.h"

// Every font's line is as high as its pixel size, the way the Chinese faces
// measure, whatever fonts the machine has.
class FixedTextMeasurer : public TextMeasurer {
public:
    int lineHeight(const LogFontW &font) const override { return cellFont(font).pixelSize(); }
};
