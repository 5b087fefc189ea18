/*
 * Measures table columns cheaply: LongestTexts ranks texts by length in half-width characters, and
 * only the few it keeps are measured with the view's font. ColumnSizer turns those measurements
 * into column widths, either scanning the model column by column or taking LongestTexts a caller
 * gathered in one pass over its rows. The same sizer filters the viewport's tooltip events so that
 * a cell whose text is wider than its column shows the whole text. widenSpan adjusts widths after
 * fitting, for headers that span several columns.
 */
#include "ColumnSizer.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <array>

namespace {
constexpr int kMargins = 12;  // the cell's text margins and grid line

// The length of a text in half-width characters: wide (CJK) characters count twice.
int units(QStringView text) {
    int n = 0;
    // Code units from 0x2E80 up count two. A surrogate pair counts each half, so a character
    // outside the basic plane counts four.
    for (const QChar c : text) n += c.unicode() >= 0x2E80 ? 2 : 1;
    return n;
}
}

void LongestTexts::offer(QStringView text) {
    const int n = units(text);
    // Slots stay longest first, so back() is the shortest kept. A text no longer than it, an equal
    // one included, is dropped, which is how the first offered of equal lengths stays. Empty slots
    // hold -1, so even an empty text takes one.
    if (n <= longest_.back().first) return;
    longest_.back() = {n, text.toString()};
    // Replacing the last slot and re-sorting restores the order. For example, lengths
    // 9,7,5,-1,-1,-1 with a text of 6 become 9,7,6,5,-1,-1.
    std::sort(longest_.begin(), longest_.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
}

// The sizer is a child of the view and is deleted with it. It watches the viewport only for
// tooltip events.
ColumnSizer::ColumnSizer(QTableView *view, int cap) : QObject(view), view_(view), viewport_(view->viewport()), cap_(cap) {
    viewport_->installEventFilter(this);
}

int ColumnSizer::textWidth(const QTableView &view, const QString &text) {
    return view.fontMetrics().horizontalAdvance(text) + kMargins;
}

int ColumnSizer::contentWidth(int column) const {
    const QAbstractItemModel *model = view_->model();
    if (!model) return 0;
    LongestTexts longest;
    const int rows = model->rowCount();
    // Every row is offered by length, but only the kept few are later measured by the font.
    for (int r = 0; r < rows; ++r) longest.offer(model->index(r, column).data(Qt::DisplayRole).toString());
    return contentWidth(column, longest);
}

int ColumnSizer::contentWidth(int column, const LongestTexts &longest) const {
    const QAbstractItemModel *model = view_->model();
    if (!model) return 0;
    int width = 0;
    const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The title is measured with the header's font and gets the same margins as a cell.
    if (!title.isEmpty()) width = view_->horizontalHeader()->fontMetrics().horizontalAdvance(title) + kMargins;
    for (const auto &[n, text] : longest.texts())
        if (n >= 0) width = std::max(width, textWidth(*view_, text));
    // The cap applies to the title as well: a 400-pixel title with the default cap gives 320.
    return std::min(width, cap_);
}

void ColumnSizer::fitAll(int least) const {
    const QAbstractItemModel *model = view_->model();
    if (!model) return;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view_->isColumnHidden(c)) view_->setColumnWidth(c, std::max(contentWidth(c), least));
}

void ColumnSizer::fitAll(const QVector<LongestTexts> &columns, int least) const {
    const QAbstractItemModel *model = view_->model();
    if (!model) return;
    // Columns beyond either the model or the given vector are left as they are.
    const int count = std::min(model->columnCount(), int(columns.size()));
    for (int c = 0; c < count; ++c)
        if (!view_->isColumnHidden(c)) view_->setColumnWidth(c, std::max(contentWidth(c, columns[c]), least));
}

void ColumnSizer::widenSpan(int first, int count, int width) const {
    const QAbstractItemModel *model = view_->model();
    // An empty span, or one reaching outside the model's columns, is ignored.
    if (!model || count < 1 || first < 0 || first + count > model->columnCount()) return;
    int total = 0;
    for (int c = first; c < first + count; ++c) total += view_->columnWidth(c);
    const int last = first + count - 1;
    // Only the shortfall goes to the last column. Columns of 50 and 60 with width 150 make the
    // last one 100.
    if (total < width) view_->setColumnWidth(last, view_->columnWidth(last) + width - total);
}

bool ColumnSizer::eventFilter(QObject *watched, QEvent *event) {
    // The viewport still sends events while the view's base destructors delete
    // it; only the tooltip event, which never comes then, touches the view.
    if (watched != viewport_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    // A point outside any cell leaves the event to the default handling.
    if (!index.isValid()) return QObject::eventFilter(watched, event);
    const QVariant own = index.data(Qt::ToolTipRole);
    // A tooltip the model gives itself is left to the default handling, which shows it.
    if (own.isValid()) return QObject::eventFilter(watched, event);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view_->visualRect(index);
    // The tooltip shows only when the text needs more than the column's width; otherwise any shown
    // tooltip is hidden. The event is consumed either way.
    if (!text.isEmpty() && textWidth(*view_, text) > view_->columnWidth(index.column()))
        QToolTip::showText(help->globalPos(), text, view_->viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}
