/*
 * Draws a two-line horizontal header when any column has a group. A grouped section paints its own
 * caption in the lower half and its slice of the group caption in the upper half. groupRun finds
 * the neighbouring visible sections of the same group, so each slice is cut from one caption box
 * spanning them all. Without groups the header is painted and sized as a plain header.
 */
#include "GroupedHeader.h"

#include "DataGridModel.h"

#include <QPainter>
#include <QStyleOptionHeader>

GroupedHeader::GroupedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

QString GroupedHeader::groupOf(int logicalIndex) const {
    return model() ? model()->headerData(logicalIndex, Qt::Horizontal, DataGridModel::GroupRole).toString() : QString();
}

bool GroupedHeader::hasGroups() const {
    for (int i = 0; i < count(); ++i)
        if (!groupOf(i).isEmpty()) return true;
    return false;
}

// Walks outwards in visual order, skipping hidden sections, and stops at the first visible section
// of another group. Example: visual A, B (hidden), C in one group then D in another gives 0 to 2
// for C.
std::pair<int, int> GroupedHeader::groupRun(int section) const {
    const QString group = groupOf(section);
    const int visual = visualIndex(section);
    int first = visual, last = visual;
    for (int v = visual - 1; v >= 0; --v) {
        if (isSectionHidden(logicalIndex(v))) continue;
        if (groupOf(logicalIndex(v)) != group) break;
        first = v;
    }
    for (int v = visual + 1; v < count(); ++v) {
        if (isSectionHidden(logicalIndex(v))) continue;
        if (groupOf(logicalIndex(v)) != group) break;
        last = v;
    }
    return {first, last};
}

void GroupedHeader::paintSection(QPainter *painter, const QRect &rect, int section) const {
    const QString group = groupOf(section);
    // An ungrouped column, or a header without groups, fills both lines with its own caption.
    if (group.isEmpty() || !hasGroups()) {
        QHeaderView::paintSection(painter, rect, section);
        return;
    }
    // The upper half carries the group caption and the lower half the column's caption.
    const int upper = rect.height() / 2;
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top() + upper, rect.width(), rect.height() - upper),
                              section);
    // The group caption is drawn across the whole run, each section drawing its own part of it.
    const auto [first, last] = groupRun(section);
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = QRect(left, rect.top(), right - left, upper);
    option.text = group;
    option.textAlignment = Qt::AlignCenter;
    option.section = section;
    option.position = QStyleOptionHeader::Middle;
    painter->save();
    // The clip keeps this section to its own slice of the shared caption, so the slices together
    // draw it once.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upper));
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
}

QSize GroupedHeader::sectionSizeFromContents(int logicalIndex) const {
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Any group doubles the height of every section to make room for the upper line.
    if (hasGroups()) size.setHeight(size.height() * 2);
    return size;
}
