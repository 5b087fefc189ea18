/*
 * Shows the report page in a fixed-size widget scaled by zoom, and lets the mouse select cells,
 * drag cell borders and edit a cell's text in place. Mouse positions are converted to page
 * coordinates and drive a three-state machine. A press on a cell's right or bottom grip starts a
 * border drag and any other press starts a selection. On release, endBorderDrag finishes a drag,
 * or the editor opens for a click that never left its cell. The editor is a QTextEdit over the
 * cell's text rect; each change writes the text back and re-lays the lines, and closing commits it
 * once more.
 */
#include "TReportControl.h"

#include "CellFont.h"
#include "TextUnits.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTextEdit>
#include <cmath>

namespace {
// Grips in page units: within 3 of a right or bottom edge starts a border drag, and within 5 of
// the left edge shows the up-arrow cursor.
constexpr int kEdgeGrip = 3;
constexpr int kLeftGrip = 5;
constexpr int kMarkLength = 25;
// Matches the stored width floor: setCellWidth stores 10 for anything narrower, and such cells
// never get an editor.
constexpr int kMinEditWidth = 11;

// Cells keep CR LF breaks while QTextEdit works with LF, and these two helpers convert each way,
// so "a\r\nb" shows as "a\nb" and comes back unchanged.
QString editorText(const QString &cellText) { return QString(cellText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QString cellText(const QString &editorText) { return QString(editorText).replace(u'\n', QStringLiteral("\r\n")); }

}

TReportControl::TReportControl(QWidget *parent) : QWidget(parent) {
    // Mouse tracking lets mouseMoveEvent update the cursor with no button pressed.
    setMouseTracking(true);
    // paintEvent fills its whole area itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    controlResized();
}

// Closing the editor here writes its text to the cell before the widget goes.
TReportControl::~TReportControl() { closeInPlaceEdit(); }

QPoint TReportControl::toPage(QPoint widgetPoint) const {
    // The page point is the widget point divided by zoom: at zoom 2, widget x 31 gives 15.5 before
    // truncHalfUp.
    return QPoint(truncHalfUp(widgetPoint.x() / zoom()), truncHalfUp(widgetPoint.y() / zoom()));
}

QRect TReportControl::toWidget(const PageRect &rect) const {
    const double z = zoom();
    // Left and top round down, right and bottom round up, and the +1 includes the far edge: at
    // zoom 1.5 a rect from 10 to 21 maps to x 15 through 32, width 18.
    const int left = int(std::floor(rect.Left * z)), top = int(std::floor(rect.Top * z));
    return QRect(left, top, int(std::ceil(rect.Right * z)) - left + 1, int(std::ceil(rect.Bottom * z)) - top + 1);
}

void TReportControl::invalidatePage(const PageRect &rect) { update(toWidget(rect)); }

void TReportControl::repaintAll() { update(); }

void TReportControl::controlResized() {
    setFixedSize(controlWidth(), controlHeight());
    update();
}

void TReportControl::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    // The dirty area is cleared first because the widget is opaque; everything after this is drawn
    // in page units.
    painter.fillRect(rect(), palette().window());
    painter.scale(zoom(), zoom());
    const QRect area = event->rect();
    // QRect's right and bottom are inclusive, so +1 before converting gives the far edge of the
    // dirty area in page units.
    const PageRect update{truncHalfUp(area.left() / zoom()), truncHalfUp(area.top() / zoom()),
                          truncHalfUp((area.right() + 1) / zoom()), truncHalfUp((area.bottom() + 1) / zoom())};

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, pagewidth() - 1, pageheight() - 1);
    painter.setBrush(Qt::NoBrush);
    paintMarginMarks(painter);

    for (int i = 0; i < lineCount(); ++i) {
        const TReportLine *line = this->line(i);
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            const PageRect r = cell->CellRect();
            // Within a line, the scan stops at the first cell that starts past the dirty area,
            // which relies on a line's cells being in left-to-right order. Cells wholly before the
            // area are skipped.
            if (r.Left > update.Right || r.Top > update.Bottom) break;
            if (r.Right < update.Left || r.Bottom < update.Top) continue;
            // Only unabsorbed cells paint. Preview passes true, so the page looks as it will when
            // printed.
            if (!cell->OwnerCell()) cell->PaintCell(painter, IsPreview());
        }
    }

    if (!IsPreview()) {
        painter.save();
        // XOR with white inverts the pixels under each selected cell, clipped to the dirty area;
        // preview leaves this out.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        for (const TReportCell *cell : SelectCells())
            painter.fillRect(cell->CellRect().toQRect().intersected(update.toQRect()), Qt::white);
        painter.restore();
    }

    // During a drag, a dotted guide crosses the whole widget at the clamped position: horizontal
    // for a row drag, vertical for a column drag.
    if (FMouseState == MouseState::Dragging && FDrag.cell) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        const int w = truncHalfUp(width() / zoom()), h = truncHalfUp(height() / zoom());
        if (FDrag.row)
            painter.drawLine(0, FDragPosition, w, FDragPosition);
        else
            painter.drawLine(FDragPosition, 0, FDragPosition, h);
    }
}

// Draws an L-shaped mark at each corner of the margin box, with both arms pointing away from the
// printable area.
void TReportControl::paintMarginMarks(QPainter &painter) const {
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    const int left = LeftMargin(), top = TopMargin();
    const int right = pagewidth() - RightMargin(), bottom = pageheight() - BottomMargin();
    painter.drawLine(left, top, left, top - kMarkLength);
    painter.drawLine(left, top, left - kMarkLength, top);
    painter.drawLine(right, top, right, top - kMarkLength);
    painter.drawLine(right, top, right + kMarkLength, top);
    painter.drawLine(left, bottom, left, bottom + kMarkLength);
    painter.drawLine(left, bottom, left - kMarkLength, bottom);
    painter.drawLine(right, bottom, right, bottom + kMarkLength);
    painter.drawLine(right, bottom, right + kMarkLength, bottom);
}

void TReportControl::updateCursor(QPoint point) {
    const TReportCell *c = CellFromPoint(point);
    if (!c) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const PageRect r = c->CellRect();
    // The right edge wins over the bottom edge, and both win over the left zone: on a cell with
    // right 200 and bottom 80, the point (198, 79) gets the horizontal resize cursor.
    if (std::abs(r.Right - point.x()) <= kEdgeGrip)
        setCursor(Qt::SizeHorCursor);
    else if (std::abs(r.Bottom - point.y()) <= kEdgeGrip)
        setCursor(Qt::SizeVerCursor);
    else if (std::abs(point.x() - r.Left) <= kLeftGrip)
        setCursor(Qt::UpArrowCursor);
    else
        setCursor(Qt::IBeamCursor);
}

void TReportControl::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = toPage(event->position().toPoint());
    // Any open editor is committed before the press is handled.
    closeInPlaceEdit();
    const TReportCell *c = CellFromPoint(point);
    if (c && (std::abs(c->CellRect().Bottom - point.y()) <= kEdgeGrip ||
              std::abs(c->CellRect().Right - point.x()) <= kEdgeGrip))
        StartMouseDrag(point);
    else
        StartMouseSelect(point, true);
}

void TReportControl::StartMouseDrag(QPoint point) {
    FDrag = beginBorderDrag(point);
    // beginBorderDrag may find no border to move, and then the press is ignored.
    if (!FDrag.cell) return;
    setMousePoint(point);
    // The guide starts at the clamped press position, y for rows and x for columns.
    FDragPosition = FDrag.clamp(FDrag.row ? point.y() : point.x());
    setCursor(FDrag.row ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    FMouseState = MouseState::Dragging;
    update();
}

void TReportControl::StartMouseSelect(QPoint point, bool bSelectFlag) {
    // A new selection always replaces the old one. With bSelectFlag false, the start cell is only
    // remembered and not yet selected.
    RemoveAllSelectedCell();
    FSelectStart = CellFromPoint(point);
    if (bSelectFlag) AddSelectedCell(FSelectStart);
    setMousePoint(point);
    FSelectFlag = bSelectFlag;
    FMouseState = MouseState::Selecting;
}

void TReportControl::mouseMoveEvent(QMouseEvent *event) {
    const QPoint point = toPage(event->position().toPoint());
    switch (FMouseState) {
    case MouseState::Idle:
        updateCursor(point);
        break;
    case MouseState::Selecting:
        if (FSelectFlag) {
            // The start cell is selected again if it was dropped, and then the move extends the
            // selection.
            if (FSelectStart && !IsCellSelected(FSelectStart)) AddSelectedCell(FSelectStart);
            MouseMoveHandler(point);
        } else if (CellFromPoint(point) != FSelectStart) {
            FSelectFlag = true;
        }
        break;
    case MouseState::Dragging:
        FDragPosition = FDrag.clamp(FDrag.row ? point.y() : point.x());
        setMousePoint(point);
        update();
        break;
    }
}

void TReportControl::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // The state goes back to idle and the drag record is cleared before either is acted on, so
    // nothing carries over into the next press.
    const MouseState state = std::exchange(FMouseState, MouseState::Idle);
    if (state == MouseState::Dragging) {
        const BorderDrag drag = std::exchange(FDrag, BorderDrag{});
        endBorderDrag(drag, FDragPosition);
        update();
    } else if (state == MouseState::Selecting && !FSelectFlag && FSelectStart &&
               FSelectStart->CellWidth() >= kMinEditWidth) {
        openInPlaceEdit(FSelectStart);
    }
    // Cleared on every left release, whatever the state was.
    FSelectStart = nullptr;
}

void TReportControl::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // A double click drops the selection and edits the clicked cell, again only if it is at least
    // 11 wide.
    RemoveAllSelectedCell();
    TReportCell *c = CellFromPoint(toPage(event->position().toPoint()));
    if (c && c->CellWidth() >= kMinEditWidth) openInPlaceEdit(c);
}

void TReportControl::contextMenuEvent(QContextMenuEvent *event) {
    TReportCell *c = CellFromPoint(toPage(event->pos()));
    // Right-clicking a selected cell keeps the whole selection; any other cell becomes the only
    // selected cell.
    if (IsCellSelected(c)) return;
    RemoveAllSelectedCell();
    AddSelectedCell(c);
}

void TReportControl::openInPlaceEdit(TReportCell *cell) {
    // Any open editor is committed and closed first, so at most one editor exists.
    closeInPlaceEdit();
    setEditCell(cell);
    FEditWnd = new QTextEdit(this);
    FEditWnd->setAcceptRichText(false);
    FEditWnd->setFrameStyle(QFrame::NoFrame);
    FEditWnd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FEditWnd->document()->setDocumentMargin(0);
    QFont font = cellFont(cell->LogFont());
    // The font is scaled by the zoom and kept at 1 pixel or more: 12 pixels at zoom 1.5 gives 18.
    font.setPixelSize(std::max(1, truncHalfUp(font.pixelSize() * zoom())));
    FEditWnd->setFont(font);
    QPalette colors = FEditWnd->palette();
    colors.setColor(QPalette::Base, colorFromColorref(cell->BkColor(), Qt::white));
    colors.setColor(QPalette::Text, colorFromColorref(cell->TextColor(), Qt::black));
    FEditWnd->setPalette(colors);
    // Only horizontal alignment carries over, with the same 0, 1, 2 mapping as paintText.
    const Qt::Alignment align = cell->HorzAlign() == 1   ? Qt::AlignHCenter
                                : cell->HorzAlign() == 2 ? Qt::AlignRight
                                                         : Qt::AlignLeft;
    FEditWnd->document()->setDefaultTextOption(QTextOption(align));
    FEditWnd->setGeometry(toWidget(cell->TextRect()));
    FEditWnd->setPlainText(editorText(cell->CellText()));
    // The cursor goes to the end so that typing continues the existing text.
    FEditWnd->moveCursor(QTextCursor::End);
    // The slot is connected after the text is set, so filling the editor does not write back to
    // the cell.
    connect(FEditWnd, &QTextEdit::textChanged, this, &TReportControl::editChanged);
    FEditWnd->show();
    FEditWnd->setFocus();
}

void TReportControl::editChanged() {
    TReportCell *cell = EditCell();
    if (!cell) return;
    QString text = cellText(FEditWnd->toPlainText());
    // Text over kEditLimit is cut with leftUnits, and a trailing CR left by splitting a CR LF is
    // dropped. The editor is then rewritten with signals blocked, so the rewrite does not re-enter
    // this slot.
    if (text.size() > kEditLimit) {
        text = leftUnits(text, kEditLimit);
        if (text.endsWith(u'\r')) text.chop(1);
        const QSignalBlocker blocker(FEditWnd);
        FEditWnd->setPlainText(editorText(text));
        FEditWnd->moveCursor(QTextCursor::End);
    }
    const PageRect before = cell->TextRect();
    // The cell takes the text cut to kTakenText, and UpdateLines re-lays the page. If that moved
    // the text rect, for example when centered text gains a line, the editor moves with it.
    cell->setCellText(leftUnits(text, kTakenText));
    UpdateLines();
    if (!(cell->TextRect() == before)) FEditWnd->setGeometry(toWidget(cell->TextRect()));
}

void TReportControl::closeInPlaceEdit() {
    if (!FEditWnd) return;
    // The editor's text is converted back to CR LF form and committed before the editor is
    // destroyed.
    if (TReportCell *cell = EditCell()) cell->setCellText(leftUnits(cellText(FEditWnd->toPlainText()), kTakenText));
    // The member is cleared and the editor disconnected before deletion, so no textChanged raised
    // while it is torn down reaches editChanged.
    QTextEdit *editor = std::exchange(FEditWnd, nullptr);
    editor->disconnect(this);
    editor->clearFocus();
    delete editor;
    setEditCell(nullptr);
}
