#include "ColumnSizer.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <array>

namespace {
constexpr int kMeasured = 6;  // the longest texts of a column that are measured
constexpr int kMargins = 12;  // the cell's text margins and grid line

// The length of a text in half-width characters: wide (CJK) characters count twice.
int units(const QString &text) {
    int n = 0;
    for (const QChar c : text) n += c.unicode() >= 0x2E80 ? 2 : 1;
    return n;
}
}

ColumnSizer::ColumnSizer(QTableView *view, int cap) : QObject(view), view_(view), viewport_(view->viewport()), cap_(cap) {
    viewport_->installEventFilter(this);
}

int ColumnSizer::textWidth(const QTableView &view, const QString &text) {
    return view.fontMetrics().horizontalAdvance(text) + kMargins;
}

int ColumnSizer::contentWidth(int column) const {
    const QAbstractItemModel *model = view_->model();
    if (!model) return 0;
    int width = 0;
    const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!title.isEmpty()) width = view_->horizontalHeader()->fontMetrics().horizontalAdvance(title) + kMargins;
    // The longest texts by length, longest first.
    std::array<std::pair<int, int>, kMeasured> longest{};  // (units, row)
    longest.fill({-1, -1});
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const int n = units(model->index(r, column).data(Qt::DisplayRole).toString());
        if (n <= longest.back().first) continue;
        longest.back() = {n, r};
        std::sort(longest.begin(), longest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    }
    for (const auto &[n, r] : longest)
        if (r >= 0) width = std::max(width, textWidth(*view_, model->index(r, column).data(Qt::DisplayRole).toString()));
    return std::min(width, cap_);
}

void ColumnSizer::fitAll(int least) const {
    const QAbstractItemModel *model = view_->model();
    if (!model) return;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!view_->isColumnHidden(c)) view_->setColumnWidth(c, std::max(contentWidth(c), least));
}

void ColumnSizer::widenSpan(int first, int count, int width) const {
    const QAbstractItemModel *model = view_->model();
    if (!model || count < 1 || first < 0 || first + count > model->columnCount()) return;
    int total = 0;
    for (int c = first; c < first + count; ++c) total += view_->columnWidth(c);
    const int last = first + count - 1;
    if (total < width) view_->setColumnWidth(last, view_->columnWidth(last) + width - total);
}

bool ColumnSizer::eventFilter(QObject *watched, QEvent *event) {
    // The viewport still sends events while the view's base destructors delete
    // it; only the tooltip event, which never comes then, touches the view.
    if (watched != viewport_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    if (!index.isValid()) return QObject::eventFilter(watched, event);
    const QVariant own = index.data(Qt::ToolTipRole);
    if (own.isValid()) return QObject::eventFilter(watched, event);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view_->visualRect(index);
    if (!text.isEmpty() && textWidth(*view_, text) > view_->columnWidth(index.column()))
        QToolTip::showText(help->globalPos(), text, view_->viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}
