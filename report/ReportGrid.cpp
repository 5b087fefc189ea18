/*
 * Holds the page and the list of report lines, and drives their layout, the cell selection, mouse
 * border dragging, and saving and loading of the template. FLineList owns the lines, while the
 * selection and the edit cell hold raw pointers into them, so the selection is emptied before
 * lines are freed. Layout changes go through relayout, which chains the line tops down from the
 * top margin. Repainting goes through invalidatePage or repaintAll, which the window side turns
 * into painting. Positions are page pixels; the zoom only scales the control size.
 */
#include "ReportGrid.h"

#include "Messages.h"
#include "OwnFile.h"
#include "ReportPrinter.h"
#include "TemplateFile.h"

#include <QDir>

namespace {
// Templates are read by whoever prints on the workstation.
constexpr auto kTemplateMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther;
// Distance in page pixels from a cell's bottom within which a press drags the row border.
constexpr int kEdgeGrip = 3;
// Least height a row keeps below its cell top while its border is dragged.
constexpr int kRowLimit = 5;
// Least column width, and also the gap kept from the next cell's or the page's right edge.
constexpr int kColumnLimit = 10;

// The cell to the right of this one in its line, or null for the last cell.
TReportCell *nextInLine(const TReportCell *cell) {
    const TReportLine *line = cell->OwnerLine();
    const int k = line->indexOfCell(cell);
    return k + 1 < line->cellCount() ? line->cell(k + 1) : nullptr;
}
}

ReportGrid::ReportGrid() {
    // Margins are kept both in millimetres and in page pixels; 20 mm at 96 pixels per inch is
    // 76.8, rounded to 77.
    FLeftMargin = mmToPagePixels(FLeftMargin1);
    FTopMargin = mmToPagePixels(FTopMargin1);
    FRightMargin = mmToPagePixels(FRightMargin1);
    FBottomMargin = mmToPagePixels(FBottomMargin1);
    CalcWndSize();
}

ReportGrid::~ReportGrid() {
    // The selection is emptied first, since it points into the lines being freed.
    FSelectCells.clear();
    freeAllLines();
}

void ReportGrid::setIsPreview(bool value) {
    FPreviewStatus = value;
    repaintAll();
}

void ReportGrid::setReportScale(int percent) {
    // A zero or negative zoom is ignored, since clientPageHeight divides by it.
    if (percent < 1) return;
    FReportScale = percent;
    CalcWndSize();
    repaintAll();
}

void ReportGrid::setpagewidth(int value) {
    FPageWidth = value;
    repaintAll();
}

void ReportGrid::setpageheight(int value) {
    FPageHeight = value;
    repaintAll();
}

// Converts the control height back through the zoom: 690 control pixels at 50 % give 1380 page
// pixels.
int ReportGrid::clientPageHeight() const { return truncHalfUp(FControlHeight * 100.0 / FReportScale); }

void ReportGrid::CalcWndSize() {
    const QSize page = ReportPrinter::current().pageSize();
    FPageWidth = page.width();
    FPageHeight = page.height();
    // Example: a 2400-pixel page at 150 % gives a 3600-pixel control.
    FControlWidth = truncHalfUp(FPageWidth * FReportScale / 100.0);
    FControlHeight = truncHalfUp(FPageHeight * FReportScale / 100.0);
    controlResized();
}

void ReportGrid::UpdateLines() { relayout(false); }

void ReportGrid::updatelinesforinsert() { relayout(true); }

void ReportGrid::relayout(bool forInsert) {
    // Merge owner cells get their least height first, before any line height is computed.
    for (auto &line : FLineList)
        for (int k = 0; k < line->cellCount(); ++k)
            if (line->cell(k)->OwnedCellCount() > 0) line->cell(k)->CalcMinCellHeight();
    for (auto &line : FLineList) forInsert ? line->calclineheightforinsert() : line->CalcLineHeight();
    // Each top follows the previous line's bottom, and the first sits on the top margin; layoutSum
    // keeps the sum bounded.
    for (size_t i = 0; i < FLineList.size(); ++i) {
        TReportLine *line = FLineList[i].get();
        line->setIndex(int(i));
        if (i == 0) {
            line->setLineTop(FTopMargin);
        } else {
            const TReportLine *prev = FLineList[i - 1].get();
            line->setLineTop(layoutSum(prev->LineTop(), prev->LineHeight()));
        }
        const PageRect before = line->PrevLineRect();
        const PageRect after = line->LineRect();
        // An unchanged line needs no repaint.
        if (before == after) continue;
        const bool bottomOnly = before.Left == after.Left && before.Top == after.Top && before.Right == after.Right;
        // A line that changed only at its bottom and starts below the client height is not
        // repainted.
        if (bottomOnly && clientPageHeight() < after.Top) continue;
        for (int k = 0; k < line->cellCount(); ++k)
            if (const TReportCell *owner = line->cell(k)->OwnerCell()) invalidatePage(owner->CellRect());
        // Grown by one pixel so that the pixels just past the right and bottom edges of the old
        // and new rectangles are repainted too.
        invalidatePage(before.grown(1, 1));
        invalidatePage(after.grown(1, 1));
    }
}

PageRect ReportGrid::GetMargin() const { return {FLeftMargin1, FTopMargin1, FRightMargin1, FBottomMargin1}; }

void ReportGrid::SetMargin(int nLeftMargin, int nTopMargin, int nRightMargin, int nBottomMargin) {
    // Unchanged margins skip the relayout and repaint.
    if (nLeftMargin == FLeftMargin1 && nTopMargin == FTopMargin1 && nRightMargin == FRightMargin1 &&
        nBottomMargin == FBottomMargin1)
        return;
    FLeftMargin1 = nLeftMargin;
    FTopMargin1 = nTopMargin;
    FRightMargin1 = nRightMargin;
    FBottomMargin1 = nBottomMargin;
    FLeftMargin = mmToPagePixels(nLeftMargin);
    FTopMargin = mmToPagePixels(nTopMargin);
    FRightMargin = mmToPagePixels(nRightMargin);
    FBottomMargin = mmToPagePixels(nBottomMargin);
    UpdateLines();
    repaintAll();
}

bool ReportGrid::AddSelectedCell(TReportCell *cell) {
    // A null or already selected cell is refused with false.
    if (!cell || FSelectCells.contains(cell)) return false;
    FSelectCells.append(cell);
    invalidatePage(cell->CellRect());
    return true;
}

bool ReportGrid::RemoveSelectedCell(TReportCell *cell) {
    // removeAll returns how many entries it removed; zero means the cell was not selected.
    if (FSelectCells.removeAll(cell) == 0) return false;
    invalidatePage(cell->CellRect());
    return true;
}

void ReportGrid::RemoveAllSelectedCell() {
    for (const TReportCell *cell : std::as_const(FSelectCells)) invalidatePage(cell->CellRect());
    FSelectCells.clear();
}

bool ReportGrid::IsCellSelected(const TReportCell *cell) const { return cell && FSelectCells.contains(cell); }

void ReportGrid::invalidateSelection() {
    for (const TReportCell *cell : std::as_const(FSelectCells)) invalidatePage(cell->CellRect());
}

TReportCell *ReportGrid::CellFromPoint(QPoint point) const {
    TReportCell *found = nullptr;
    for (const auto &line : FLineList) {
        // Lines whose band misses the point are skipped; the bottom edge counts as inside.
        if (point.y() < line->LineTop() || point.y() > line->LineTop() + line->LineHeight()) continue;
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            if (cell->CellRect().contains(point.x(), point.y())) {
                // A part of a merge resolves to its owner. If a later line also matches, its cell
                // replaces the earlier find.
                found = cell->OwnerCell() ? cell->OwnerCell() : cell;
                break;
            }
        }
    }
    return found;
}

void ReportGrid::selectreportline() {
    // Works only from exactly one selected cell, whose whole line then becomes the selection.
    if (FSelectCells.size() != 1) return;
    const TReportLine *line = FSelectCells.first()->OwnerLine();
    RemoveAllSelectedCell();
    for (int k = 0; k < line->cellCount(); ++k) AddSelectedCell(line->cell(k));
    repaintAll();
}

void ReportGrid::MouseMoveHandler(QPoint point) {
    PageRect band{std::min(point.x(), FMousePoint.x()), std::min(point.y(), FMousePoint.y()),
                  std::max(point.x(), FMousePoint.x()), std::max(point.y(), FMousePoint.y())};
    // A band of zero width or height is widened to one pixel, so overlaps still finds the cell
    // under a click.
    if (band.Right == band.Left) band.Right = band.Left + 1;
    if (band.Bottom == band.Top) band.Bottom = band.Top + 1;
    // Walks backward, since RemoveSelectedCell shrinks the list.
    for (qsizetype i = FSelectCells.size() - 1; i >= 0; --i)
        if (!FSelectCells[i]->CellRect().overlaps(band)) RemoveSelectedCell(FSelectCells[i]);
    for (const auto &line : FLineList) {
        // The quick test uses the line's previous rectangle; each cell is then tested on its own
        // rectangle.
        if (!line->PrevLineRect().overlaps(band)) continue;
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            if (!cell->CellRect().overlaps(band)) continue;
            // A part of a merge adds its owner instead.
            AddSelectedCell(cell->OwnerCell() ? cell->OwnerCell() : cell);
        }
    }
}

BorderDrag ReportGrid::beginBorderDrag(QPoint point) const {
    BorderDrag drag;
    TReportCell *c = CellFromPoint(point);
    if (!c) return drag;
    drag.cell = c;
    const PageRect rect = c->CellRect();
    // A press within kEdgeGrip of the cell's bottom drags the row; any other press drags the
    // column's right edge.
    drag.row = std::abs(rect.Bottom - point.y()) <= kEdgeGrip;
    if (drag.row) {
        // The row guide lies between 5 pixels below the cell top and 10 pixels above the client's
        // bottom.
        drag.lower = c->CellTop() + kRowLimit;
        drag.upper = clientPageHeight() - kColumnLimit;
        return drag;
    }
    const TReportCell *next = nextInLine(c);
    drag.lower = c->CellLeft() + kColumnLimit;
    // The column guide lies between 10 pixels right of the cell's left and 10 pixels left of the
    // next cell's right. With no next cell, the page width at zoom 100 takes the next cell's
    // place.
    drag.upper = (next ? next->CellRect().Right : truncHalfUp(FControlWidth * 100.0 / FReportScale)) - kColumnLimit;

    const bool touchesSelection =
        IsCellSelected(c) || (next && (IsCellSelected(next) || IsCellSelected(next->OwnerCell())));
    // With no selection, or a selection away from this border, every cell in every line whose
    // right edge matches follows. Otherwise a matching cell follows only if it or its right
    // neighbour is selected, and only the first matching cell of each line is tested.
    const bool everyLine = FSelectCells.isEmpty() || !touchesSelection;
    for (const auto &line : FLineList) {
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            if (cell->CellRect().Right != rect.Right) continue;
            const TReportCell *after = nextInLine(cell);
            if (everyLine || IsCellSelected(cell) || IsCellSelected(after)) drag.followers.append(cell);
            if (!everyLine) break;
        }
    }
    // The guide narrows so that no follower, and no follower's right neighbour, falls below
    // kColumnLimit.
    for (const TReportCell *f : std::as_const(drag.followers)) {
        drag.lower = std::max(drag.lower, f->CellLeft() + kColumnLimit);
        if (const TReportCell *after = nextInLine(f))
            drag.upper = std::min(drag.upper, after->CellRect().Right - kColumnLimit);
    }
    return drag;
}

void ReportGrid::endBorderDrag(const BorderDrag &drag, int position) {
    if (!drag.cell) return;
    position = drag.clamp(position);
    if (drag.row) {
        TReportCell *target = drag.cell;
        for (TReportCell *cell : drag.cell->OwnedCells())
            if (target == drag.cell || cell->CellTop() > target->CellTop()) target = cell;
        target->CalcMinCellHeight();
        // The line height becomes the guide position less the line top.
        target->OwnerLine()->setLineHeight(position - target->OwnerLine()->LineTop());
    } else {
        QList<TReportCell *> followers = drag.followers;
        // Parts of merged followers move with them.
        for (const TReportCell *f : drag.followers)
            for (TReportCell *cell : f->OwnedCells())
                if (!followers.contains(cell)) followers.append(cell);
        if (followers.isEmpty()) return;
        // The drag is dropped when the first follower's right neighbour is a part of a merge.
        if (const TReportCell *after = nextInLine(followers.first()); after && after->OwnerCell()) return;
        int lowest = 0;
        for (const TReportCell *f : std::as_const(followers)) lowest = std::max(lowest, f->CellRect().Bottom);
        for (const TReportCell *f : std::as_const(followers))
            if (const TReportCell *after = nextInLine(f); after && after->CellRect().Bottom > lowest) return;
        for (TReportCell *f : std::as_const(followers)) {
            const int before = f->CellWidth();
            // Each follower's right edge moves to the position, keeping at least kColumnLimit of
            // width. Its neighbour shifts by the same amount and shrinks, so the neighbour's right
            // edge stays put. Example: a follower at left 100 with width 50, dragged to 180, gets
            // width 80, and a neighbour at 150 moves to 180 and becomes 30 narrower.
            f->setCellWidth(std::max(kColumnLimit, position - f->CellLeft()));
            const int diff = f->CellWidth() - before;
            if (TReportCell *after = nextInLine(f)) {
                after->setCellLeft(after->CellLeft() + diff);
                after->setCellWidth(after->CellWidth() - diff);
            }
        }
    }
    // Line heights are recomputed in insert mode after the sizes changed.
    updatelinesforinsert();
    repaintAll();
}

int ReportGrid::indexOfLine(const TReportLine *line) const {
    for (size_t i = 0; i < FLineList.size(); ++i)
        if (FLineList[i].get() == line) return int(i);
    // -1 when the line is not in the list.
    return -1;
}

void ReportGrid::freeAllLines() {
    while (!FLineList.empty()) FLineList.pop_back();
}

TReportLine *ReportGrid::insertLineAt(int i) {
    // i may equal lineCount, which appends; the new line is told its grid before it is used.
    auto it = FLineList.insert(FLineList.begin() + i, std::make_unique<TReportLine>());
    (*it)->setReportControl(this);
    return it->get();
}

TReportLine *ReportGrid::appendLine() { return insertLineAt(lineCount()); }

void ReportGrid::deleteLine(TReportLine *line) {
    const int i = indexOfLine(line);
    if (i >= 0) FLineList.erase(FLineList.begin() + i);
}

void ReportGrid::deleteEmptyLines() {
    // Walks backward so that erasing keeps the remaining indices valid.
    for (int i = lineCount() - 1; i >= 0; --i)
        if (line(i)->cellCount() == 0) FLineList.erase(FLineList.begin() + i);
}

void ReportGrid::repeatBodyLine() {
    for (int i = 0; i < lineCount(); ++i) {
        TReportLine *body = line(i);
        // Only the first line of type 1 is repeated: prtlines minus one copies go right after it,
        // at its top, with the following indices.
        if (body->Linetype() != 1) continue;
        for (int k = 1; k < body->prtlines(); ++k) {
            TReportLine *copy = insertLineAt(i + k);
            copy->setLineTop(body->LineTop());
            copy->CopyLine(body, true);
            copy->setIndex(body->Index() + k);
        }
        return;
    }
}

bool ReportGrid::SaveToFile(const QString &FileName) {
    const QByteArray bytes = TemplateFile::save(*this);
    // The old template stays whole until the new one is complete on disk; a
    // link or a special file in its place is refused, naming it.
    try {
        OwnFile::save(FileName, bytes, kTemplateMode);
    } catch (const OwnFileRefused &e) {
        // A refusal shows its message in an error box and returns false.
        showMessage(MsgKind::Error, QString(), QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool ReportGrid::LoadFromFile(const QString &FileName) { return load(FileName, false); }

bool ReportGrid::LoadFromFileforprint(const QString &FileName) { return load(FileName, true); }

bool ReportGrid::load(const QString &fileName, bool forPrint) {
    QByteArray bytes;
    try {
        const std::optional<QByteArray> read = OwnFile::read(fileName);
        // A missing file is turned into the same refusal, so it ends in the same error box.
        if (!read)
            throw OwnFileRefused(
                QStringLiteral("文件 %1 不存在").arg(QDir::toNativeSeparators(fileName)).toStdString());
        bytes = *read;
    } catch (const OwnFileRefused &e) {
        showMessage(MsgKind::Error, QString(), QString::fromUtf8(e.what()));
        return false;
    }
    // A file that reads but fails to load shows a plain box and returns false.
    if (!TemplateFile::load(*this, bytes, forPrint)) {
        showMessage(MsgKind::Plain, QString(), QStringLiteral("打开文件错误"), MbOk);
        return false;
    }
    return true;
}
