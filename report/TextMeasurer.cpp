/*
 * Returns the installed text measurer if one is set, otherwise a static font-based measurer. The
 * font-based line height is the pixel size for a Chinese face. For any other face it is ascent
 * plus descent, rounded up to whole pixels.
 */
#include "TextMeasurer.h"

#include "CellFont.h"

#include <QFontMetricsF>
#include <cmath>

namespace {
const TextMeasurer *&installed() {
    static const TextMeasurer *measurer = nullptr;
    return measurer;
}
}

const TextMeasurer &textMeasurer() {
    static const FontTextMeasurer fonts;
    return installed() ? *installed() : fonts;
}

void setTextMeasurer(const TextMeasurer *measurer) { installed() = measurer; }

int FontTextMeasurer::lineHeight(const LogFontW &font) const {
    const QFont f = cellFont(font);
    if (isChineseFace(font.faceName())) return f.pixelSize();
    const QFontMetricsF metrics(f);
    return int(std::ceil(metrics.ascent() + metrics.descent()));
}
