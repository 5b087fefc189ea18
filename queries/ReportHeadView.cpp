/*
 * Draws the multi-row head of a statistics grid as a horizontal header. setHead stores the row
 * count and the blocks, and sizeHint sizes the header from them. paintEvent maps each block
 * through GetMergedCellRect onto the scrolled columns, and DrawGridCaption then paints it. The
 * height set by setRowHeight fixes the vertical extent of every block.
 */
#include "ReportHeadView.h"

#include <QPaintEvent>
#include <QPainter>

ReportHeadView::ReportHeadView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
}

// At least one head row is kept. updateGeometry is needed because the height sizeHint reports
// depends on the row count.
void ReportHeadView::setHead(int rows, const HeadBlocks &blocks) {
    rows_ = std::max(rows, 1);
    blocks_ = blocks;
    updateGeometry();
    viewport()->update();
}

void ReportHeadView::setRowHeight(int height) {
    rowHeight_ = height;
    updateGeometry();
}

QSize ReportHeadView::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The extra pixel holds the bottom edge, which DrawGridCaption draws one pixel past the rect:
    // three rows of 20 give a height of 61.
    size.setHeight(rows_ * rowHeight_ + 1);
    return size;
}

QRect ReportHeadView::GetMergedCellRect(int col, int row, int colSpan, int rowSpan) const {
    // A span that reaches past the last section is cut there: col 4 with colSpan 6 over 8 sections
    // ends at section 7.
    const int last = std::min(col + colSpan, count()) - 1;
    if (col < 0 || last < col) return {};
    const int left = sectionViewportPosition(col);
    const int right = sectionViewportPosition(last) + sectionSize(last);
    // A block wholly scrolled out gives an empty rect, which paintEvent skips.
    if (right <= 0 || left >= viewport()->width()) return {};
    return QRect(QPoint(std::max(left, 0), row * rowHeight_),
                 QPoint(std::min(right, viewport()->width()) - 1, (row + rowSpan) * rowHeight_ - 1));
}

void ReportHeadView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().button());
    painter.setFont(font());
    for (const HeadBlock &b : blocks_) {
        const QRect rect = GetMergedCellRect(b.col, b.row, b.colSpan, b.rowSpan);
        if (!rect.isEmpty()) DrawGridCaption(painter, rect, b.text, 2);
    }
}

void DrawGridCaption(QPainter &painter, const QRect &rect, const QString &text, int alignment) {
    const QRect r = rect.adjusted(0, 0, 1, 1);  // over the grid lines
    const QPalette palette;
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    QRect textRect = r;
    switch (alignment) {
    case 0: flags |= Qt::AlignLeft; textRect.setLeft(r.left() + 4); break;
    case 1: flags |= Qt::AlignRight; textRect.setRight(r.right() - 4); break;
    case 2: flags |= Qt::AlignHCenter; break;
    default: return;
    }
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(textRect, flags, text);
}
