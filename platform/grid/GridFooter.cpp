/*
 * Paints the footer row: under each visible column a divider and, when the model gives one, its
 * footer text in the column's colour and alignment.
 */
#include "GridFooter.h"

#include "DataGrid.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(DataGrid *grid) : QWidget(grid), grid_(grid) { setAutoFillBackground(true); }

// Six pixels of padding around one line of text.
int GridFooter::rowHeight() const { return fontMetrics().height() + 6; }

QString GridFooter::text(int column) const { return grid_->gridModel()->footerText(column); }

void GridFooter::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QHeaderView *header = grid_->horizontalHeader();
    // Cells start after the row header, when it shows, so they line up with the columns above.
    const int left = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
    const QColor line = palette().color(QPalette::Mid);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(line);
    painter.drawLine(0, 0, width(), 0);
    const auto &columns = grid_->gridModel()->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (header->isSectionHidden(c)) continue;
        // The viewport position follows horizontal scrolling and column moves.
        const QRect cell(left + header->sectionViewportPosition(c), 1, header->sectionSize(c), height() - 1);
        painter.setPen(line);
        painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        const QString t = text(c);
        // The divider is drawn even under a column without footer text.
        if (t.isEmpty()) continue;
        painter.setPen(columns[c].footerColour.isValid() ? columns[c].footerColour : palette().color(QPalette::ButtonText));
        painter.drawText(cell.adjusted(3, 0, -3, 0), int(columns[c].footerAlignment), t);
    }
}
