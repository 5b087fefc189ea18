#pragma once
#include "ReportPrinter.h"

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <cmath>

// Rounds as the report geometry does everywhere: half up, then toward zero.
inline int truncHalfUp(double x) { return int(std::trunc(x + 0.5)); }

// Millimetres to page pixels, with 25 millimetres to the inch as the
// templates were made with.
inline int mmToPagePixels(int mm) { return truncHalfUp(mm * double(kPagePixelsPerInch) / 25); }

// Layout sums stop at this distance, so no damaged or extreme template can
// overflow them.
constexpr int kFarPagePixels = 1 << 28;
inline int layoutSum(qint64 a, qint64 b) { return int(std::clamp<qint64>(a + b, -kFarPagePixels, kFarPagePixels)); }

// A rectangle of page pixels whose right and bottom edges lie outside it.
struct PageRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // True when the two share an area of positive width and height.
    bool overlaps(const PageRect &o) const {
        return std::min(Right, o.Right) > std::max(Left, o.Left) && std::min(Bottom, o.Bottom) > std::max(Top, o.Top);
    }
    PageRect grown(int dx, int dy) const {
        const auto add = [](int v, int d) { return int(std::min<qint64>(qint64(v) + d, INT32_MAX)); };
        return {Left, Top, add(Right, dx), add(Bottom, dy)};
    }
    QRect toQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool operator==(const PageRect &) const = default;
};
