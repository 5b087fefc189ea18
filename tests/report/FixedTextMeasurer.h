#pragma once
#include "TextMeasurer.h"

#include <cstdlib>

// Every font's line is as high as its pixel size (13 for height 0), the way
// the Chinese faces measure, whatever fonts the machine has.
class FixedTextMeasurer : public TextMeasurer {
public:
    int lineHeight(const LogFontW &font) const override {
        const int h = std::abs(font.height());
        return h ? h : 13;
    }
};
