/*
 * Declares a report line that owns its cells through unique pointers, so the line cannot be
 * copied. A cell pointer stays valid until that cell is deleted or the line is destroyed, even
 * when other cells are inserted. The line's height is the larger of a minimum taken from its cells
 * and a height set by dragging. TemplateFile reads and writes its fields directly as a friend.
 */
#pragma once
#include "PageUnits.h"
#include "TReportCell.h"

#include <memory>
#include <vector>

class ReportGrid;
class TemplateFile;

// One line of a report: its cells from left to right, which it owns.
class TReportLine {
public:
    static constexpr int kMinLineHeight = 20;

    TReportLine();
    ~TReportLine();
    TReportLine(const TReportLine &) = delete;
    TReportLine &operator=(const TReportLine &) = delete;

    ReportGrid *ReportControl() const { return FReportControl; }
    void setReportControl(ReportGrid *control) { FReportControl = control; }

    int cellCount() const { return int(FCells.size()); }
    // No bounds check is made, so k must lie in [0, cellCount).
    TReportCell *cell(int k) const { return FCells[size_t(k)].get(); }
    int indexOfCell(const TReportCell *cell) const;
    // A new cell at position k, owned by the line.
    TReportCell *insertCell(int k);
    TReportCell *addCell() { return insertCell(cellCount()); }
    // Frees the cell (it leaves its merges first).
    void deleteCell(TReportCell *cell);

    int Index() const { return FIndex; }
    void setIndex(int value) { FIndex = value; }
    int MinHeight() const { return FMinHeight; }
    int DragHeight() const { return FDragHeight; }
    // For example, minimum 20 with drag 0 gives 20, and drag 35 gives 35.
    int LineHeight() const { return std::max(FMinHeight, FDragHeight); }
    void setLineHeight(int value) { FDragHeight = value; }
    int LineTop() const { return FLineTop; }
    void setLineTop(int value);
    PageRect LineRect();
    // The rectangle last computed by LineRect, returned without recomputing it.
    PageRect PrevLineRect() const { return FLineRect; }
    int Linetype() const { return Flinetype; }
    void setLinetype(int value);
    int prtlines() const { return Fprtlines; }
    void setprtlines(int value) { Fprtlines = value; }

    void CreateLine(int LineLeft, int CellNumber, int PageWidth);  // CellNumber at least 1
    void CopyLine(const TReportLine *line, bool bInsert);
    void CalcLineHeight();
    void calclineheightforinsert();

private:
    friend class TemplateFile;

    void placeCells();
    void setCellsBackground(uint32_t color);

    ReportGrid *FReportControl = nullptr;
    std::vector<std::unique_ptr<TReportCell>> FCells;
    int FIndex = 0;
    int FMinHeight = 0;
    int FDragHeight = 0;
    int FLineTop = 0;
    PageRect FLineRect;
    // Type 1 marks the body line, which loading for print repeats. Fprtlines is the number of rows
    // it repeats to.
    int Flinetype = 0;
    int Fprtlines = 1;
};
