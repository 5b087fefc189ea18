/*
 * Implements the editing commands on the current selection. These build a table, add, insert and
 * delete lines and cells, merge and split cells, and set borders, alignment, fonts, colours and
 * print settings. Commands that free cells first close the in-place editor and empty the
 * selection, since both point into the lines. Structural changes end with UpdateLines, which
 * recomputes heights and tops, and then repaintAll; some attribute setters only repaint.
 */
#include "ReportGrid.h"

#include "Clock.h"

#include <QFont>
#include <QHash>
#include <algorithm>

namespace {
// Least width in page pixels of a part made by a vertical split.
constexpr int kSplitWidth = 12;
}

void ReportGrid::NewTable(int ColNumber, int RowNumber) {
    // Nothing happens unless both counts are at least 1.
    if (ColNumber < 1 || RowNumber < 1) return;
    closeInPlaceEdit();
    RemoveAllSelectedCell();
    freeAllLines();
    TReportLine *first = appendLine();
    first->setLineTop(FTopMargin);
    // The first line spans the page between the margins with ColNumber cells; each further row is
    // a copy made through AddLine.
    first->CreateLine(FLeftMargin, ColNumber, FPageWidth - FLeftMargin - FRightMargin);
    first->setIndex(0);
    for (int i = 1; i < RowNumber; ++i) AddLine();
    UpdateLines();
    repaintAll();
}

void ReportGrid::AddLine() {
    // Refused when two or more cells are selected, or when there is no line to copy.
    if (!CanAdd() || FLineList.empty()) return;
    const TReportLine *last = FLineList.back().get();
    appendLine()->CopyLine(last, false);
    UpdateLines();
}

void ReportGrid::InsertLine() {
    if (!CanInsert()) return;
    const TReportLine *source = FSelectCells.first()->OwnerLine();
    // The copy goes right below the line of the first selected cell.
    insertLineAt(indexOfLine(source) + 1)->CopyLine(source, true);
    UpdateLines();
    repaintAll();
}

void ReportGrid::DeleteLine() {
    if (FSelectCells.isEmpty()) return;
    closeInPlaceEdit();
    QList<TReportLine *> doomed;
    for (const TReportCell *cell : std::as_const(FSelectCells))
        if (!doomed.contains(cell->OwnerLine())) doomed.append(cell->OwnerLine());
    RemoveAllSelectedCell();
    // Lines are deleted from the bottom up.
    std::sort(doomed.begin(), doomed.end(),
              [this](const TReportLine *a, const TReportLine *b) { return indexOfLine(a) > indexOfLine(b); });
    for (TReportLine *line : std::as_const(doomed)) {
        invalidatePage(line->PrevLineRect().grown(1, 1));
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            // Each cell is unlinked from its merge owner and from its own parts, so no merge keeps
            // a pointer to a freed cell.
            if (cell->OwnerCell()) cell->OwnerCell()->RemoveOwnedCell(cell);
            cell->RemoveAllOwnedCell();
        }
        deleteLine(line);
    }
    UpdateLines();
    repaintAll();
}

bool ReportGrid::combineCheck(const QList<TReportCell *> &cells, QList<TReportLine *> &lines) const {
    for (const TReportCell *cell : cells)
        if (!lines.contains(cell->OwnerLine())) lines.append(cell->OwnerLine());
    std::sort(lines.begin(), lines.end(),
              [this](const TReportLine *a, const TReportLine *b) { return indexOfLine(a) < indexOfLine(b); });
    // The selection must be a block: the same extent in every line, no gaps
    // within a line, no line left out, and no part of a merge left outside.
    int left = 0, right = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The lines must follow one another without a gap.
        if (i > 0 && indexOfLine(lines[i]) != indexOfLine(lines[i - 1]) + 1) return false;
        int l = INT32_MAX, r = INT32_MIN, width = 0;
        for (const TReportCell *cell : cells) {
            if (cell->OwnerLine() != lines[i]) continue;
            l = std::min(l, cell->CellLeft());
            r = std::max(r, cell->CellLeft() + cell->CellWidth());
            width += cell->CellWidth();
        }
        // Widths that add up to the extent mean no gaps: cells 0–50 and 50–80 sum to 80, matching
        // the extent, while 0–50 and 60–80 sum to only 70. Each later line must match the first
        // line's left and right.
        if (width != r - l || (i > 0 && (l != left || r != right))) return false;
        left = l;
        right = r;
    }
    for (const TReportCell *cell : cells)
        if (cell->OwnerCell() && !cells.contains(cell->OwnerCell())) return false;
    return true;
}

void ReportGrid::CombineCell() {
    if (FSelectCells.size() < 2) return;
    QList<TReportCell *> cells = FSelectCells;
    // Parts of merges that are already selected are added, so the whole merge is combined.
    for (const TReportCell *cell : FSelectCells)
        for (TReportCell *absorbed : cell->OwnedCells())
            if (!cells.contains(absorbed)) cells.append(absorbed);
    QList<TReportLine *> lines;
    if (!combineCheck(cells, lines)) return;

    closeInPlaceEdit();
    RemoveAllSelectedCell();
    QList<TReportCell *> kept;
    for (TReportLine *line : std::as_const(lines)) {
        TReportCell *keeper = nullptr;
        QList<TReportCell *> merged;
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            if (!cells.contains(cell)) continue;
            // The leftmost selected cell of each line takes the line's combined width; the other
            // selected cells are deleted.
            if (!keeper)
                keeper = cell;
            else
                merged.append(cell);
        }
        int width = keeper->CellWidth();
        for (TReportCell *cell : std::as_const(merged)) {
            width += cell->CellWidth();
            line->deleteCell(cell);
        }
        keeper->setCellWidth(width);
        kept.append(keeper);
    }
    // The kept cell of the top line becomes the owner, released from any earlier owner, and the
    // kept cells below become its parts.
    TReportCell *owner = kept.first();
    if (owner->OwnerCell()) owner->OwnerCell()->RemoveOwnedCell(owner);
    for (qsizetype i = 1; i < kept.size(); ++i) owner->AddOwnedCell(kept[i]);
    AddSelectedCell(owner);
    UpdateLines();
    repaintAll();
}

bool ReportGrid::CanSplit() const { return FSelectCells.size() == 1 && FSelectCells.first()->OwnedCellCount() > 0; }

void ReportGrid::SplitCell() {
    if (!CanSplit()) return;
    // Only the links go; each former part keeps its own geometry.
    FSelectCells.first()->RemoveAllOwnedCell();
    UpdateLines();
    repaintAll();
}

void ReportGrid::VSplitCell(int Number) {
    if (FSelectCells.size() != 1) return;
    TReportCell *cell = FSelectCells.first();
    // Parts are limited so each stays about 12 pixels wide: a width of 100 allows at most 8, so a
    // request for 5 gives parts of 20.
    const int parts = std::min(Number, truncHalfUp(double(cell->CellWidth()) / kSplitWidth));
    if (parts < 1) return;
    // The part width is rounded, so 100 split in 3 gives parts of 33.
    const int width = truncHalfUp(double(cell->CellWidth()) / parts);
    // Splits one cell into its parts; gives the new parts, left to right.
    const auto split = [&](TReportCell *source) {
        QList<TReportCell *> added;
        TReportLine *line = source->OwnerLine();
        source->setCellWidth(width);
        for (int p = 1; p < parts; ++p) {
            TReportCell *part = line->insertCell(line->indexOfCell(source) + p);
            // Each new part copies the source and sits p part widths to the right of it.
            part->CopyCell(source, true);
            part->setCellLeft(source->CellLeft() + p * width);
            added.append(part);
        }
        return added;
    };
    const QList<TReportCell *> absorbed = cell->OwnedCells();
    const QList<TReportCell *> ownerParts = split(cell);
    // Parts of a merge split the same way, and the p-th part below joins the p-th owner part, so
    // each column stays merged.
    for (TReportCell *below : absorbed) {
        const QList<TReportCell *> belowParts = split(below);
        for (qsizetype p = 0; p < belowParts.size(); ++p) ownerParts[p]->AddOwnedCell(belowParts[p]);
    }
    UpdateLines();
    repaintAll();
}

void ReportGrid::AddCell() {
    if (FSelectCells.size() != 1) return;
    TReportLine *line = FSelectCells.first()->OwnerLine();
    // The new cell copies the line's last cell and starts at that cell's right edge.
    const TReportCell *last = line->cell(line->cellCount() - 1);
    TReportCell *cell = line->addCell();
    cell->CopyCell(last, false);
    cell->setCellLeft(last->CellLeft() + last->CellWidth());
    UpdateLines();
    repaintAll();
}

void ReportGrid::InsertCell() {
    if (FSelectCells.size() != 1) return;
    TReportCell *selected = FSelectCells.first();
    TReportLine *line = selected->OwnerLine();
    // The copy goes in at the selected cell's index, before it.
    line->insertCell(line->indexOfCell(selected))->CopyCell(selected, true);
    UpdateLines();
    repaintAll();
}

void ReportGrid::DeleteCell() {
    if (FSelectCells.isEmpty()) return;
    closeInPlaceEdit();
    QList<TReportCell *> doomed = FSelectCells;
    for (const TReportCell *cell : FSelectCells)
        for (TReportCell *absorbed : cell->OwnedCells())
            if (!doomed.contains(absorbed)) doomed.append(absorbed);
    RemoveAllSelectedCell();
    for (TReportCell *cell : std::as_const(doomed)) cell->OwnerLine()->deleteCell(cell);
    UpdateLines();
    // Lines left without cells are removed, and the lines are laid out again so the tops close up.
    deleteEmptyLines();
    UpdateLines();
    repaintAll();
}

void ReportGrid::SetCellLines(bool bLeftLine, bool bTopLine, bool bRightLine, bool bBottomLine, int nLeftLineWidth,
                              int nTopLineWidth, int nRightLineWidth, int nBottomLineWidth) {
    for (TReportCell *cell : std::as_const(FSelectCells)) {
        cell->setLeftLine(bLeftLine);
        cell->setLeftLineWidth(nLeftLineWidth);
        cell->setTopLine(bTopLine);
        cell->setTopLineWidth(nTopLineWidth);
        cell->setRightLine(bRightLine);
        cell->setRightLineWidth(nRightLineWidth);
        cell->setBottomLine(bBottomLine);
        cell->setBottomLineWidth(nBottomLineWidth);
    }
    UpdateLines();
    repaintAll();
}

void ReportGrid::sethorzalign(int NewHorzAlign) {
    for (TReportCell *cell : std::as_const(FSelectCells)) cell->setHorzAlign(NewHorzAlign);
    UpdateLines();
    repaintAll();
}

void ReportGrid::setvertalign(int NewVertAlign) {
    for (TReportCell *cell : std::as_const(FSelectCells)) cell->setVertAlign(NewVertAlign);
    UpdateLines();
    repaintAll();
}

void ReportGrid::setfont(const QFont &font) {
    if (FSelectCells.isEmpty()) return;
    // The font is converted once and given to every selected cell.
    const LogFontW chosen = LogFontW::fromFont(font);
    for (TReportCell *cell : std::as_const(FSelectCells)) cell->setLogFont(chosen);
    UpdateLines();
    repaintAll();
}

void ReportGrid::Setreportlinetype(int lnty) {
    // Works only with exactly one selected cell and a type below 3.
    if (FSelectCells.size() != 1 || lnty >= 3) return;
    FSelectCells.first()->OwnerLine()->setLinetype(lnty);
    repaintAll();
}

void ReportGrid::SetprtlineS(int lines) {
    if (FSelectCells.isEmpty()) return;
    // The whole line of a single selected cell becomes the selection. With more than one cell
    // selected, the selection stays and the first cell's line is used.
    selectreportline();
    FSelectCells.first()->OwnerLine()->setprtlines(lines);
}

void ReportGrid::setvarraytype(int value) {
    for (TReportCell *cell : std::as_const(FSelectCells)) {
        cell->setvarraytype(value);
        cell->setIsvarray(true);
        cell->setTextColor(TReportCell::kRed);
        // These three types also set placeholder text; the date type stores the date at the time
        // of setting. Other values keep the cell's text.
        if (value == VarrayType::PageNumbers)
            cell->setCellText(QStringLiteral("第X页共XX页"));
        else if (value == VarrayType::PrintDate)
            cell->setCellText(clockNow().date().toString(QStringLiteral("yyyy-MM-dd")));
        else if (value == VarrayType::Total)
            cell->setCellText(QStringLiteral("合计"));
    }
    repaintAll();
}

void ReportGrid::SetCellAlign(int NewHorzAlign, int NewVertAlign) {
    for (TReportCell *cell : std::as_const(FSelectCells)) {
        cell->setHorzAlign(NewHorzAlign);
        cell->setVertAlign(NewVertAlign);
    }
    // Repaints without a relayout.
    repaintAll();
}

void ReportGrid::SetCellColor(uint32_t NewTextColor, uint32_t NewBackColor) {
    for (TReportCell *cell : std::as_const(FSelectCells)) {
        cell->setTextColor(NewTextColor);
        cell->setBkColor(NewBackColor);
    }
    repaintAll();
}

void ReportGrid::SetCellDiagonal(uint32_t NewDiagonal) {
    for (TReportCell *cell : std::as_const(FSelectCells)) cell->setDiagonal(NewDiagonal);
    repaintAll();
}

void ReportGrid::SetCellFont(const LogFontW &CellFont) {
    for (TReportCell *cell : std::as_const(FSelectCells)) cell->setLogFont(CellFont);
    repaintAll();
}

void ReportGrid::ResetContent() {
    // Same order as NewTable: the editor is closed and the selection emptied before the lines are
    // freed.
    closeInPlaceEdit();
    RemoveAllSelectedCell();
    freeAllLines();
    repaintAll();
}
