/*
 * Lays out buttons and separators by hand, left to right, starting a new row when the next item
 * would pass the right margin. One routine, layOut, both measures and places, so the size hints
 * and the real placement wrap in the same way. resizeEvent places the items at the new width and
 * then fixes the bar's height to what those rows need. This keeps the vertical policy fixed while
 * still letting the parent layout reserve every row.
 */
#include "ToolButtonRows.h"

#include <QFrame>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace {
const int kMargin = 2;
const int kGap = 2;
}

ToolButtonRows::ToolButtonRows(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ToolButtonRows::addButton(QToolButton *button) {
    button->setParent(this);
    button->setAutoRaise(true);
    items_.append(button);
    updateGeometry();
}

void ToolButtonRows::addSeparator() {
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(6);
    items_.append(line);
    updateGeometry();
}

int ToolButtonRows::layOut(int width, bool place) const {
    // tallest starts at 1 so that a separator never gets a zero height, even when there are no
    // buttons.
    int x = kMargin, y = kMargin, rowHeight = 0, tallest = 1;
    for (QWidget *item : items_) tallest = std::max(tallest, item->sizeHint().height());
    for (QWidget *item : items_) {
        const QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // The x > kMargin test keeps an item wider than the whole width alone on its row rather
        // than opening an empty row. For example, at width 100 three items 40 wide start at x 2,
        // then 44; the third would end at 126 > 98, so it wraps.
        if (x > kMargin && x + size.width() > width - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        if (place) item->setGeometry(x, y, size.width(), size.height());
        x += size.width() + kGap;
    }
    // A separator is as tall as the buttons.
    if (place)
        for (QWidget *item : items_)
            if (!qobject_cast<QToolButton *>(item)) item->resize(item->width(), tallest);
    return y + rowHeight + kMargin;
}

QSize ToolButtonRows::sizeHint() const {
    int width = kMargin;
    for (QWidget *item : items_) width += item->sizeHint().width() + kGap;
    // At an unlimited width nothing wraps, so the height is that of one row.
    return {width + kMargin, layOut(QWIDGETSIZE_MAX, false)};
}

QSize ToolButtonRows::minimumSizeHint() const {
    int widest = 0;
    for (QWidget *item : items_) widest = std::max(widest, item->sizeHint().width());
    return {widest + 2 * kMargin, std::max(minimumHeight(), sizeHint().height())};
}

void ToolButtonRows::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layOut(event->size().width(), true);
    // The rows the width takes set the bar's height.
    const int needed = rowsHeight(event->size().width());
    // Compared first so that a height that already matches is not set again on every resize.
    if (minimumHeight() != needed) setFixedHeight(needed);
}
