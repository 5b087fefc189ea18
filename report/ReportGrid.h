#pragma once
#include "LogFont.h"
#include "PageUnits.h"
#include "TReportLine.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <memory>
#include <vector>

class QFont;
class TemplateFile;

// A border being dragged with the mouse: a row's bottom or a column's right
// edge, the limits of the guide and the cells that follow a column border.
struct BorderDrag {
    TReportCell *cell = nullptr;
    bool row = false;
    int lower = 0;
    int upper = 0;
    QList<TReportCell *> followers;

    int clamp(int position) const { return std::clamp(position, lower, std::max(lower, upper)); }
};

// The report grid of the report control without its window: page, margins,
// lines and cells, selection, layout, editing and the template file. All
// geometry is in page pixels. The window side fills in the repaint hooks.
class ReportGrid {
public:
    ReportGrid();
    virtual ~ReportGrid();
    ReportGrid(const ReportGrid &) = delete;
    ReportGrid &operator=(const ReportGrid &) = delete;

    bool IsPreview() const { return FPreviewStatus; }
    void setIsPreview(bool value);
    int lineCount() const { return int(FLineList.size()); }
    TReportLine *line(int i) const { return FLineList[size_t(i)].get(); }
    const QList<TReportCell *> &SelectCells() const { return FSelectCells; }
    TReportCell *EditCell() const { return FEditCell; }

    int ReportScale() const { return FReportScale; }
    void setReportScale(int percent);
    int pagewidth() const { return FPageWidth; }
    int pageheight() const { return FPageHeight; }
    void setpagewidth(int value);
    void setpageheight(int value);
    // The control's size in its own pixels (the page at the zoom).
    int controlWidth() const { return FControlWidth; }
    int controlHeight() const { return FControlHeight; }

    int LeftMargin() const { return FLeftMargin; }
    int TopMargin() const { return FTopMargin; }
    int RightMargin() const { return FRightMargin; }
    int BottomMargin() const { return FBottomMargin; }
    bool IsNewTable() const { return FNewTable; }
    int DataLine() const { return FDataLine; }
    int TablePerPage() const { return FTablePerPage; }
    int pgwidth() const { return Fpgwidth; }
    int pgheight() const { return Fpgheight; }
    void setpgwidth(int mm) { Fpgwidth = mm; }
    void setpgheight(int mm) { Fpgheight = mm; }
    int billtype() const { return FBilltype; }
    void setbilltype(int value) { FBilltype = value; }

    void CalcWndSize();
    void UpdateLines();
    void updatelinesforinsert();
    PageRect GetMargin() const;  // millimetres: left, top, right, bottom
    void SetMargin(int nLeftMargin, int nTopMargin, int nRightMargin, int nBottomMargin);

    // Selection.
    bool AddSelectedCell(TReportCell *cell);
    bool RemoveSelectedCell(TReportCell *cell);
    void RemoveAllSelectedCell();
    bool IsCellSelected(const TReportCell *cell) const;
    TReportCell *CellFromPoint(QPoint point) const;
    void selectreportline();
    // Rubber-band selection between FMousePoint and the point.
    void MouseMoveHandler(QPoint point);
    void setMousePoint(QPoint point) { FMousePoint = point; }
    QPoint MousePoint() const { return FMousePoint; }

    // Border dragging: what a press at the point drags, and the drag's end.
    BorderDrag beginBorderDrag(QPoint point) const;
    void endBorderDrag(const BorderDrag &drag, int position);

    // Editing operations on the selection.
    void NewTable(int ColNumber, int RowNumber);
    bool CanAdd() const { return FSelectCells.size() < 2; }
    void AddLine();
    bool CanInsert() const { return !FSelectCells.isEmpty(); }
    void InsertLine();
    void DeleteLine();
    void CombineCell();
    bool CanSplit() const;
    void SplitCell();
    void VSplitCell(int Number);
    void AddCell();
    void InsertCell();
    void DeleteCell();
    void SetCellLines(bool bLeftLine, bool bTopLine, bool bRightLine, bool bBottomLine, int nLeftLineWidth,
                      int nTopLineWidth, int nRightLineWidth, int nBottomLineWidth);
    void sethorzalign(int NewHorzAlign);
    void setvertalign(int NewVertAlign);
    void setfont(const QFont &font);
    void Setreportlinetype(int lnty);
    void SetprtlineS(int lines);
    void setvarraytype(int value);
    void SetCellAlign(int NewHorzAlign, int NewVertAlign);
    void SetCellColor(uint32_t NewTextColor, uint32_t NewBackColor);
    void SetCellDiagonal(uint32_t NewDiagonal);
    void SetCellFont(const LogFontW &CellFont);
    void ResetContent();

    // The template file, one of the program's own (OwnFile.h): a link, a
    // FIFO, a device or a folder in its place is refused in a box naming it.
    bool SaveToFile(const QString &FileName);
    bool LoadFromFile(const QString &FileName);
    bool LoadFromFileforprint(const QString &FileName);

    // Hooks of the window side: repaint a part of the page, the whole, follow
    // a new size, and close the in-place editor before cells are freed.
    virtual void invalidatePage(const PageRect &) {}
    virtual void repaintAll() {}
    virtual void controlResized() {}
    virtual void closeInPlaceEdit() {}

protected:
    void setEditCell(TReportCell *cell) { FEditCell = cell; }
    // The control's client height in page pixels.
    int clientPageHeight() const;

private:
    friend class TemplateFile;
    friend class TReportLine;

    void relayout(bool forInsert);
    void freeAllLines();
    TReportLine *appendLine();
    TReportLine *insertLineAt(int i);
    void deleteLine(TReportLine *line);
    void deleteEmptyLines();
    int indexOfLine(const TReportLine *line) const;
    void invalidateSelection();
    bool load(const QString &fileName, bool forPrint);
    void repeatBodyLine();
    bool combineCheck(const QList<TReportCell *> &cells, QList<TReportLine *> &lines) const;

    bool FPreviewStatus = false;
    std::vector<std::unique_ptr<TReportLine>> FLineList;
    QList<TReportCell *> FSelectCells;
    TReportCell *FEditCell = nullptr;
    int FReportScale = 100;
    int FPageWidth = 0;
    int FPageHeight = 0;
    int FLeftMargin = 0;
    int FRightMargin = 0;
    int FTopMargin = 0;
    int FBottomMargin = 0;
    int FLeftMargin1 = 20;
    int FRightMargin1 = 20;
    int FTopMargin1 = 20;
    int FBottomMargin1 = 20;
    bool FNewTable = true;
    int FDataLine = 57;
    int FTablePerPage = 1;
    QPoint FMousePoint;
    int Fpgheight = 0;
    int Fpgwidth = 0;
    int FBilltype = 0;
    int FControlWidth = 0;
    int FControlHeight = 0;
};
