#pragma once
#include "LogFont.h"

// Measures cell texts for the layout. The program uses the installed fonts;
// tests put a fixed measurer in its place.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // The height of one line of text in that font, in page pixels.
    virtual int lineHeight(const LogFontW &font) const = 0;
};

// The measurer in use; setTextMeasurer(nullptr) restores the installed fonts.
const TextMeasurer &textMeasurer();
void setTextMeasurer(const TextMeasurer *measurer);

// Lines of the installed font that stands for the face; a Chinese face's line
// is its pixel size, as the templates were laid out with.
class FontTextMeasurer : public TextMeasurer {
public:
    int lineHeight(const LogFontW &font) const override;
};
