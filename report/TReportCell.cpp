/*
 * Keeps one report cell's geometry, text height and merge links up to date, and paints the cell.
 * Setters that change width, borders, text or font rerun CalcMinCellHeight, and the geometry
 * setters also rerun CalcCellRect, which lays the cell and text rectangles over the owner line's
 * top and height. A merge owner measures its text into FRequiredCellHeight and asks each absorbed
 * cell to recompute. The lowest absorbed cell then takes up whatever height the covered lines
 * lack. Painting has three entry points; each skips absorbed cells and they share the background,
 * border, diagonal and text helpers.
 */
#include "TReportCell.h"

#include "CellFont.h"
#include "ReportGrid.h"
#include "TReportLine.h"
#include "TextMeasurer.h"
#include "TextUnits.h"

#include <QColor>
#include <QPainter>

namespace {
// Minimum height used wherever a cell gets no text height of its own: when it is too narrow, when
// it is absorbed, or when its text measures to zero.
constexpr int kFloor = TReportLine::kMinLineHeight;

// Lines the text takes without word wrap: CR LF, a lone CR or a lone LF
// breaks a line; a break at the very end opens none.
int lineCountOf(const QString &text) {
    // Example: "a\r\nb" counts 2, "a\r\n" counts 1 because the break is last, and "\r\r" counts 2
    // since only the first CR has a character after it.
    int lines = 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') continue;
        // A CR directly followed by LF is one break; stepping over the LF keeps it from being
        // counted a second time.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
        if (i + 1 < text.size()) ++lines;
    }
    return lines;
}

}

TReportCell::TReportCell() = default;

TReportCell::~TReportCell() {
    // The owner's list is edited before this object goes; absorbed cells are only released, not
    // deleted, and their heights are not recomputed here.
    if (FOwnerCell) FOwnerCell->FCellsList.removeAll(this);
    for (TReportCell *cell : std::as_const(FCellsList)) cell->FOwnerCell = nullptr;
}

void TReportCell::setOwnerLine(TReportLine *line) {
    if (line) FOwnerLine = line;
}

void TReportCell::setCellLeft(int value) {
    FCellLeft = value;
    CalcCellRect();
}

void TReportCell::setCellWidth(int value) {
    // Widths under 11 store 10, so the stored width is never below 10; with the default margin of
    // 5, 2 * 5 >= 10 makes CalcMinCellHeight give such a cell only the floor height.
    FCellWidth = value < 11 ? 10 : value;
    CalcMinCellHeight();
    CalcCellRect();
}

// Shared by the four border setters: any flag or width change recomputes both the height
// (measureText adds the top and bottom widths) and the rectangles.
void TReportCell::setBorder(bool &line, bool on) {
    line = on;
    CalcMinCellHeight();
    CalcCellRect();
}

void TReportCell::setBorderWidth(int &field, int width) {
    field = width;
    CalcMinCellHeight();
    CalcCellRect();
}

void TReportCell::setLeftLine(bool on) { setBorder(FLeftLine, on); }
void TReportCell::setLeftLineWidth(int width) { setBorderWidth(FLeftLineWidth, width); }
void TReportCell::setTopLine(bool on) { setBorder(FTopLine, on); }
void TReportCell::setTopLineWidth(int width) { setBorderWidth(FTopLineWidth, width); }
void TReportCell::setRightLine(bool on) { setBorder(FRightLine, on); }
void TReportCell::setRightLineWidth(int width) { setBorderWidth(FRightLineWidth, width); }
void TReportCell::setBottomLine(bool on) { setBorder(FBottomLine, on); }
void TReportCell::setBottomLineWidth(int width) { setBorderWidth(FBottomLineWidth, width); }

void TReportCell::setCellText(const QString &text) {
    // An unchanged text skips the height recalculation. The rectangles are not recomputed here, so
    // CalcCellRect must run afterwards for the text rect to follow.
    if (text == FCellText) return;
    FCellText = text;
    CalcMinCellHeight();
}

void TReportCell::setLogFont(const LogFontW &font) {
    FLogFont = font;
    CalcMinCellHeight();
}

void TReportCell::setvarraytype(int value) {
    // Fixed always clears Fisvarray, and a change to any other type sets it. Setting the same
    // non-fixed type again leaves Fisvarray as setIsvarray last put it.
    if (value == VarrayType::Fixed) {
        Fisvarray = false;
    } else if (value != Fvarraytype) {
        Fisvarray = true;
    }
    Fvarraytype = value;
}

int TReportCell::CellTop() const { return FOwnerLine ? FOwnerLine->LineTop() : 0; }

int TReportCell::CellHeight() const {
    // The dragged height can raise the cell above its measured minimum but never lower it; a cell
    // with no line reports 0.
    return FOwnerLine ? std::max(FMinCellHeight, FDragCellHeight) : 0;
}

int TReportCell::OwnerLineHeight() const { return FOwnerLine ? FOwnerLine->LineHeight() : 0; }

void TReportCell::AddOwnedCell(TReportCell *cell) {
    // Null, self and already-absorbed cells are ignored, so a repeated call does nothing.
    if (!cell || cell == this || FCellsList.contains(cell)) return;
    // A cell belongs to one merge at a time: it leaves the one it was in.
    if (cell->FOwnerCell) cell->FOwnerCell->RemoveOwnedCell(cell);
    // The owner link is set before the text is cleared, so the recalculation inside setCellText
    // takes the absorbed path instead of measuring the cell's own text.
    cell->FOwnerCell = this;
    // The absorbed text is appended to the owner's text directly, and the owner's height is not
    // recomputed here.
    FCellText += cell->FCellText;
    cell->setCellText(QString());
    FCellsList.append(cell);
    // The absorbed cell hands over its own absorbed cells: if A takes B, which held C, then A's
    // list ends as [B, C], C's owner becomes A and B's list is empty.
    const QList<TReportCell *> taken = std::exchange(cell->FCellsList, {});
    for (TReportCell *absorbed : taken) {
        absorbed->FOwnerCell = this;
        if (absorbed != this && !FCellsList.contains(absorbed)) FCellsList.append(absorbed);
    }
}

void TReportCell::InsertOwnedCell(TReportCell *cell, const TReportCell *before) {
    if (!cell || cell == this || FCellsList.contains(cell)) return;
    if (cell->FOwnerCell) cell->FOwnerCell->RemoveOwnedCell(cell);
    cell->FOwnerCell = this;
    // A before that is null or not in the list appends at the end. Unlike AddOwnedCell, no texts
    // are moved.
    const qsizetype at = FCellsList.indexOf(before);
    FCellsList.insert(at < 0 ? FCellsList.size() : at, cell);
}

void TReportCell::RemoveOwnedCell(TReportCell *cell) {
    // The owner link is cleared only when the cell was really in this list, so removing another
    // owner's cell does not detach it from that owner.
    if (FCellsList.removeAll(cell) > 0) cell->FOwnerCell = nullptr;
}

void TReportCell::RemoveAllOwnedCell() {
    // The list is emptied first, so each released cell's recalculation sees no owner and measures
    // its own text again.
    const QList<TReportCell *> released = std::exchange(FCellsList, {});
    for (TReportCell *cell : released) {
        cell->FOwnerCell = nullptr;
        cell->CalcMinCellHeight();
    }
}

void TReportCell::CalcMinCellHeight() {
    // With a width no more than twice the left margin, no text area remains, for example margin 5
    // and width 10.
    if (FLeftMargin * 2 >= FCellWidth) {
        FMinCellHeight = kFloor;
        return;
    }
    // Absorbed cell: the owner's required height is split so that only the lowest absorbed cell
    // grows.
    if (FOwnerCell) {
        FMinCellHeight = kFloor;
        int below = 0;
        TReportCell *lowest = nullptr;
        for (TReportCell *cell : std::as_const(FOwnerCell->FCellsList)) {
            // Each absorbed cell drops to the floor before its line is recomputed, so below sums
            // the absorbed lines' heights without any earlier stretch.
            cell->FMinCellHeight = kFloor;
            if (cell->FOwnerLine) {
                cell->FOwnerLine->CalcLineHeight();
                below = layoutSum(below, cell->FOwnerLine->LineHeight());
            }
            // When tops are equal, the earliest cell in the list stays the lowest.
            if (!lowest || cell->CellTop() > lowest->CellTop()) lowest = cell;
        }
        // shortfall is what the merged text needs beyond the owner's line and the absorbed lines:
        // a required 80 with an owner line of 20 and absorbed lines of 20 + 20 leaves 20.
        const int shortfall = layoutSum(FOwnerCell->FRequiredCellHeight, -qint64(FOwnerCell->OwnerLineHeight()) - below);
        // Only the lowest absorbed cell stretches, to its line height plus the shortfall (20 + 20
        // = 40 in that example); the others stay at the floor.
        if (lowest == this && shortfall > 0) FMinCellHeight = layoutSum(OwnerLineHeight(), shortfall);
        return;
    }
    measureText();
}

void TReportCell::measureText() {
    // An empty text is measured as a one-character text, so an empty cell is still one font line
    // tall.
    const QString text = FCellText.isEmpty() ? QStringLiteral("郭") : FCellText;
    const int lineHeight = textMeasurer().lineHeight(FLogFont);
    int lines = lineCountOf(text);
    // A trailing CR LF opens one more line here, which lineCountOf leaves out; a trailing lone CR
    // or LF does not.
    if (text.size() >= 2 && text.endsWith(QStringLiteral("\r\n"))) ++lines;
    const int h = layoutSum(qint64(lines) * lineHeight, 0);
    // Adds 2 plus the top and bottom border widths. Two lines at line height 16 with 1-wide
    // borders give 32 + 2 + 1 + 1 = 36. A zero text height falls back to the floor.
    const int needed = layoutSum(h > 0 ? h : kFloor, 2 + qint64(FTopLineWidth) + FBottomLineWidth);
    // A cell that absorbs nothing keeps the whole measured height as its minimum.
    if (FCellsList.isEmpty()) {
        FMinCellHeight = needed;
        return;
    }
    // A merge owner keeps the measured height aside and stays at the floor itself. Its line is
    // recomputed first so the absorbed cells measure their shortfall against the owner line's new
    // height.
    FRequiredCellHeight = needed;
    FMinCellHeight = kFloor;
    if (FOwnerLine) FOwnerLine->CalcLineHeight();
    for (TReportCell *cell : std::as_const(FCellsList)) cell->CalcMinCellHeight();
}

void TReportCell::CalcCellRect() {
    // A merge owner's rectangle spans its own line plus the line of every absorbed cell.
    const bool owner = !FCellsList.isEmpty();
    const int top = CellTop();
    int height = OwnerLineHeight();
    if (owner)
        for (const TReportCell *cell : std::as_const(FCellsList)) height = layoutSum(height, cell->OwnerLineHeight());
    FCellRect = {FCellLeft, top, FCellLeft + FCellWidth, top + height};

    // The text area is sized to the measured height: owners use the required height, other cells
    // the minimum.
    const int needed = owner ? FRequiredCellHeight : FMinCellHeight;
    const int textTop = top + FTopLineWidth + 1;
    // The text starts one past the left margin and one past the top border. Its bottom removes the
    // 2 and the border widths that measureText added: top 100, top width 1 and needed 36 give text
    // rows 102 to 134.
    FTextRect = {FCellRect.Left + FLeftMargin + 1, textTop, FCellRect.Right - FLeftMargin - (owner ? 0 : 1),
                 textTop + needed - 2 - FTopLineWidth - FBottomLineWidth};
    // Vertical alignment 1 centers the text area in the cell and 2 puts it at the bottom: height
    // 50 with needed 36 shifts 7 down when centered and 14 at the bottom. Alignment 0 leaves it at
    // the top.
    int shift = 0;
    if (FVertAlign == 1)
        shift = truncHalfUp((height - needed) / 2.0);
    else if (FVertAlign == 2)
        shift = height - needed;
    FTextRect.Top += shift;
    FTextRect.Bottom += shift;
}

void TReportCell::CopyCell(const TReportCell *cell, bool bInsert) {
    // Copies layout, borders, colors, alignment and the varray settings. The owner line, absorbed
    // cells, required height and cellvarraytext are not copied.
    FLeftMargin = cell->FLeftMargin;
    FCellIndex = cell->FCellIndex;
    FCellLeft = cell->FCellLeft;
    FCellWidth = cell->FCellWidth;
    FDragCellHeight = cell->FDragCellHeight;
    FMinCellHeight = cell->FMinCellHeight;
    FLeftLine = cell->FLeftLine;
    FLeftLineWidth = cell->FLeftLineWidth;
    FTopLine = cell->FTopLine;
    FTopLineWidth = cell->FTopLineWidth;
    FRightLine = cell->FRightLine;
    FRightLineWidth = cell->FRightLineWidth;
    FBottomLine = cell->FBottomLine;
    FBottomLineWidth = cell->FBottomLineWidth;
    FDiagonal = cell->FDiagonal;
    FTextColor = cell->FTextColor;
    FBackGroundColor = cell->FBackGroundColor;
    FHorzAlign = cell->FHorzAlign;
    FVertAlign = cell->FVertAlign;
    Fisvarray = cell->Fisvarray;
    Fvarraytype = cell->Fvarraytype;
    // Text and font go through their setters, so the minimum height is recomputed from them and
    // replaces the copied minimum.
    setCellText(cell->FCellText);
    setLogFont(cell->FLogFont);
    // The rectangles are cleared, so CalcCellRect has to run once the copy is placed in a line.
    FCellRect = {};
    FTextRect = {};
    // A copy of an absorbed cell joins the same merge. With bInsert it goes just before the
    // source; otherwise AddOwnedCell appends it and also appends the copy's text to the owner's
    // text.
    if (TReportCell *owner = cell->FOwnerCell) {
        if (bInsert)
            owner->InsertOwnedCell(this, cell);
        else
            owner->AddOwnedCell(this);
    }
}

void TReportCell::PaintCell(QPainter &painter, bool bPrint) {
    // Absorbed cells paint nothing, because their owner's rectangle already covers their lines.
    if (FOwnerCell) return;
    painter.save();
    // The background is painted on screen only; bPrint leaves the fill out.
    if (!bPrint) paintBackground(painter);
    paintBorders(painter, bPrint);
    paintDiagonals(painter);
    if (!FCellText.isEmpty()) paintText(painter, shownText(bPrint));
    painter.restore();
}

void TReportCell::PaintCellgrid(QPainter &painter, bool bPrint) {
    if (FOwnerCell) return;
    painter.save();
    const bool firstLine = FOwnerLine && FOwnerLine->Index() == 0;
    // On screen, the background is filled only for cells that have a top border or sit on the
    // first line.
    if (!bPrint && (FTopLine || firstLine)) paintBackground(painter);
    paintBorders(painter, bPrint);
    paintDiagonals(painter);
    // This form pass paints only fixed texts and Paintcellvarray paints the rest, so the two
    // passes together paint each non-empty text once.
    if (!FCellText.isEmpty() && Fvarraytype == VarrayType::Fixed) paintText(painter, shownText(bPrint));
    painter.restore();
}

void TReportCell::Paintcellvarray(QPainter &painter, bool bPrint) {
    if (FOwnerCell) return;
    painter.save();
    if (!FCellText.isEmpty() && Fvarraytype != VarrayType::Fixed) paintText(painter, shownText(bPrint));
    painter.restore();
}

void TReportCell::paintBackground(QPainter &painter) const {
    // White is the default background and is skipped. The fill starts one row below the top edge
    // and reaches one column further right.
    if (FBackGroundColor == kWhite) return;
    const PageRect &r = FCellRect;
    painter.fillRect(QRect(r.Left, r.Top + 1, r.width() + 1, r.height() - 1), colorFromColorref(FBackGroundColor, Qt::white));
}

void TReportCell::paintBorders(QPainter &painter, bool bPrint) const {
    const PageRect &r = FCellRect;
    // An edge that is off gets a grey guide on screen only in two cases for left and top: the left
    // edge of the first cell and the top edge of the first line. Right and bottom guides always
    // show, so neighbours' guides outline the inner cells.
    const bool firstCell = FCellIndex == 0;
    const bool firstLine = FOwnerLine && FOwnerLine->Index() == 0;
    struct Edge {
        bool on;
        int width;
        bool guide;
        QLine line;
    };
    const Edge edges[] = {
        {FLeftLine, FLeftLineWidth, firstCell, QLine(r.Left, r.Top, r.Left, r.Bottom)},
        {FTopLine, FTopLineWidth, firstLine, QLine(r.Left, r.Top, r.Right, r.Top)},
        {FRightLine, FRightLineWidth, true, QLine(r.Right, r.Top, r.Right, r.Bottom)},
        {FBottomLine, FBottomLineWidth, true, QLine(r.Left, r.Bottom, r.Right, r.Bottom)},
    };
    for (const Edge &edge : edges) {
        if (edge.on) {
            // Flat caps keep thick border lines from running past the cell corners.
            painter.setPen(QPen(Qt::black, edge.width, Qt::SolidLine, Qt::FlatCap));
        } else if (!bPrint && edge.guide) {
            painter.setPen(QPen(QColor(192, 192, 192), 1, Qt::SolidLine, Qt::FlatCap));
        } else {
            continue;
        }
        painter.drawLine(edge.line);
    }
}

void TReportCell::paintDiagonals(QPainter &painter) const {
    // Each set bit draws one line from a top corner, inset by 1. Bits 0x1, 0x2 and 0x4 run from
    // the top-left to the bottom-right corner, the right edge's midpoint and the bottom edge's
    // midpoint; 0x100, 0x200 and 0x400 do the same from the top-right. Other bits draw nothing.
    if (!FDiagonal) return;
    const PageRect &r = FCellRect;
    const int midY = truncHalfUp((r.Top + r.Bottom) / 2.0);
    const int midX = truncHalfUp((r.Left + r.Right) / 2.0);
    const QPoint fromLeft(r.Left + 1, r.Top + 1), fromRight(r.Right - 1, r.Top + 1);
    const struct {
        uint32_t bit;
        QPoint from, to;
    } diagonals[] = {
        {0x1, fromLeft, QPoint(r.Right - 1, r.Bottom - 1)}, {0x2, fromLeft, QPoint(r.Right - 1, midY)},
        {0x4, fromLeft, QPoint(midX, r.Bottom - 1)},        {0x100, fromRight, QPoint(r.Left + 1, r.Bottom - 1)},
        {0x200, fromRight, QPoint(r.Left + 1, midY)},       {0x400, fromRight, QPoint(midX, r.Bottom - 1)},
    };
    painter.setPen(QPen(Qt::black, 1));
    for (const auto &d : diagonals)
        if (FDiagonal & d.bit) painter.drawLine(d.from, d.to);
}

void TReportCell::paintText(QPainter &painter, const QString &text) const {
    int flags = Qt::TextSingleLine;
    // Horizontal 1 is centered and 2 is right, anything else left. Vertical 0 is top and 2 is
    // bottom, anything else centered, which matches the shift in CalcCellRect.
    flags |= FHorzAlign == 1 ? Qt::AlignHCenter : FHorzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft;
    flags |= FVertAlign == 0 ? Qt::AlignTop : FVertAlign == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    const QRect rect = FTextRect.toQRect();
    // The clip keeps the text inside the text rect; the callers' save and restore undo it.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(colorFromColorref(FTextColor, Qt::black));
    painter.setFont(cellFont(FLogFont));
    painter.drawText(rect, flags, text);
}

QString TReportCell::shownText(bool bPrint) {
    // On screen, a data cell copies its text into cellvarraytext, so a later print pass shows the
    // last text seen on screen.
    if (Fvarraytype == VarrayType::Data && !bPrint) Fcellvarraytext = FCellText;
    // Printing a non-fixed cell shows the computed text; every other case shows the cell's own
    // text.
    return trimmedText(bPrint && Fvarraytype != VarrayType::Fixed ? Fcellvarraytext : FCellText);
}
