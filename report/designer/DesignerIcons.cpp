/*
 * Draws the designer's tool-bar icons at run time on a transparent 20-pixel pixmap, one switch
 * case per DesignerIcon. The three horizontal and the three vertical alignment icons share helpers
 * that take the icon's offset from the first of its group, so the enum must keep each group
 * together in left, centre, right and top, middle, bottom order. The border icons share a grid
 * drawn dotted or solid.
 */
#include "DesignerIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int kSize = 20;

void textLines(QPainter &p, int align) {
    const int widths[] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        const int x = align == 0 ? 3 : align == 1 ? (kSize - w) / 2 : kSize - 3 - w;
        p.drawLine(x, 4 + 4 * i, x + w, 4 + 4 * i);
    }
}

void verticalBar(QPainter &p, int align) {
    p.drawRect(3, 2, 14, 16);
    // The bar sits at y 5, 10 or 15 for offsets 0, 1 and 2, filled 3 px high starting at y - 1.
    const int y = align == 0 ? 5 : align == 1 ? 10 : 15;
    p.fillRect(6, y - 1, 8, 3, Qt::black);
}

// A 14-pixel square split into four by lines through its middle, in grey with the given pen style.
void box(QPainter &p, Qt::PenStyle style) {
    p.setPen(QPen(Qt::gray, 1, style));
    p.drawRect(3, 3, 14, 14);
    p.drawLine(3, 10, 17, 10);
    p.drawLine(10, 3, 10, 17);
}
}

QIcon designerIcon(DesignerIcon which) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    switch (which) {
    case DesignerIcon::CellProperty:
        p.drawRect(2, 4, 16, 12);
        p.drawText(QRect(2, 4, 16, 12), Qt::AlignCenter, QStringLiteral("i"));
        break;
    case DesignerIcon::BodyLine:
        p.fillRect(2, 8, 16, 5, QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(2, 8, 16, 5);
        p.drawLine(10, 2, 10, 6);
        p.drawLine(8, 4, 12, 4);
        break;
    case DesignerIcon::DeleteLine:
        p.drawRect(2, 8, 16, 5);
        p.drawLine(8, 4, 12, 4);
        break;
    case DesignerIcon::AlignLeft:
    case DesignerIcon::AlignCentre:
    case DesignerIcon::AlignRight:
        textLines(p, int(which) - int(DesignerIcon::AlignLeft));
        break;
    case DesignerIcon::AlignTop:
    case DesignerIcon::AlignMiddle:
    case DesignerIcon::AlignBottom:
        verticalBar(p, int(which) - int(DesignerIcon::AlignTop));
        break;
    case DesignerIcon::NoBorder:
        box(p, Qt::DotLine);
        break;
    case DesignerIcon::BottomBorder:
        box(p, Qt::DotLine);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 17, 17, 17);
        break;
    case DesignerIcon::AllBorders:
        box(p, Qt::SolidLine);
        // The solid black frame is drawn over the grey grid so the outer border reads heavier than
        // the inner lines.
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(3, 3, 14, 14);
        break;
    case DesignerIcon::Font: {
        QFont font = p.font();
        font.setPixelSize(15);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case DesignerIcon::Merge:
        p.drawRect(2, 5, 16, 10);
        p.drawLine(5, 10, 15, 10);
        p.drawLine(5, 10, 7, 8);
        p.drawLine(5, 10, 7, 12);
        p.drawLine(15, 10, 13, 8);
        p.drawLine(15, 10, 13, 12);
        break;
    }
    // The painter must end before the pixmap is wrapped in the icon.
    p.end();
    return QIcon(pixmap);
}
