/*
 * Implements a report line that owns its cells and lays them out from left to right. A line starts
 * at the grid's left margin, and each next cell starts where the one before it ends. The line's
 * rectangle and minimum height are derived from its cells. Setting type 1 first resets every line
 * of the grid to type 0 with a white background, then shades this line silver.
 */
#include "TReportLine.h"

#include "ReportGrid.h"

TReportLine::TReportLine() = default;

// Cells are destroyed one at a time, starting from the last.
TReportLine::~TReportLine() {
    while (!FCells.empty()) FCells.pop_back();
}

// Linear search by pointer identity, giving -1 when the cell is not in this line.
int TReportLine::indexOfCell(const TReportCell *cell) const {
    for (size_t k = 0; k < FCells.size(); ++k)
        if (FCells[k].get() == cell) return int(k);
    return -1;
}

// k must lie in [0, cellCount]. The new cell is told its owner line before its pointer is
// returned.
TReportCell *TReportLine::insertCell(int k) {
    auto it = FCells.insert(FCells.begin() + k, std::make_unique<TReportCell>());
    (*it)->setOwnerLine(this);
    return it->get();
}

void TReportLine::deleteCell(TReportCell *cell) {
    const int k = indexOfCell(cell);
    // A cell that is not in this line is ignored.
    if (k >= 0) FCells.erase(FCells.begin() + k);
}

void TReportLine::setLineTop(int value) {
    // An unchanged top skips recomputing every cell rectangle.
    if (value == FLineTop) return;
    FLineTop = value;
    for (auto &cell : FCells) cell->CalcCellRect();
}

// Renumbers and recomputes every cell, then spans from the first cell's left edge by the widths
// summed with layoutSum. For example, cells at left 10 with widths 30 and 40 give left 10 and
// right 80. An empty line gives left 0 and width 0.
PageRect TReportLine::LineRect() {
    int width = 0;
    for (size_t k = 0; k < FCells.size(); ++k) {
        FCells[k]->setCellIndex(int(k));
        FCells[k]->CalcCellRect();
        width = layoutSum(width, FCells[k]->CellWidth());
    }
    const int left = FCells.empty() ? 0 : FCells.front()->CellLeft();
    FLineRect = {left, FLineTop, layoutSum(left, width), layoutSum(FLineTop, LineHeight())};
    return FLineRect;
}

void TReportLine::setLinetype(int value) {
    if (value == Flinetype) return;
    // The grid's loop also covers this line when it belongs to the grid, so each line ends up
    // white and type 0 before this one is set. Without a grid, only this line changes.
    if (value == 1 && FReportControl) {
        for (int i = 0; i < FReportControl->lineCount(); ++i) {
            TReportLine *other = FReportControl->line(i);
            other->Flinetype = 0;
            other->setCellsBackground(TReportCell::kWhite);
        }
    }
    Flinetype = value;
    setCellsBackground(value == 1 ? TReportCell::kSilver : TReportCell::kWhite);
    if (FReportControl) FReportControl->repaintAll();
}

void TReportLine::setCellsBackground(uint32_t color) {
    for (auto &cell : FCells) cell->setBkColor(color);
}

void TReportLine::CreateLine(int LineLeft, int CellNumber, int PageWidth) {
    if (CellNumber < 1) return;
    // All cells get the same rounded width. For example, a page width of 100 split into 3 cells
    // gives width 33, at lefts LineLeft, +33 and +66. The guard above prevents a division by zero.
    const int width = truncHalfUp(double(PageWidth) / CellNumber);
    Flinetype = 0;
    Fprtlines = 1;
    for (int k = 0; k < CellNumber; ++k) {
        TReportCell *cell = addCell();
        cell->setCellIndex(k);
        cell->setCellLeft(LineLeft + k * width);
        cell->setCellWidth(width);
    }
}

// Copies the grid, drag height, type and cells, but resets print rows to 1. Top, index and minimum
// height are not copied.
void TReportLine::CopyLine(const TReportLine *line, bool bInsert) {
    if (!line) return;
    FReportControl = line->FReportControl;
    FDragHeight = line->FDragHeight;
    Flinetype = line->Flinetype;
    Fprtlines = 1;
    for (const auto &source : line->FCells) addCell()->CopyCell(source.get(), bInsert);
}

void TReportLine::CalcLineHeight() {
    // The minimum height becomes the tallest cell height, but never less than kMinLineHeight. For
    // example, cells of 15 and 32 give 32.
    FMinHeight = kMinLineHeight;
    for (const auto &cell : FCells) FMinHeight = std::max(FMinHeight, cell->CellHeight());
    placeCells();
}

// Resets the minimum height to the floor without consulting the cells, then re-places the cells.
void TReportLine::calclineheightforinsert() {
    FMinHeight = kMinLineHeight;
    placeCells();
}

// The first cell moves to the grid's left margin, or keeps its own left when there is no grid.
// Each later cell starts at the previous cell's left plus its width, so the cells abut.
void TReportLine::placeCells() {
    for (size_t k = 0; k < FCells.size(); ++k) {
        TReportCell *cell = FCells[k].get();
        cell->setCellIndex(int(k));
        if (k == 0) {
            if (FReportControl) cell->setCellLeft(FReportControl->LeftMargin());
        } else {
            const TReportCell *prev = FCells[k - 1].get();
            cell->setCellLeft(layoutSum(prev->CellLeft(), prev->CellWidth()));
        }
    }
}
