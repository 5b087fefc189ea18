/*
 * Declares the report cell: its page geometry, border and text settings, merge links, and the
 * paint entry points. Absorbed cells point at their owner through FOwnerCell while the owner lists
 * them in FCellsList, and the merge methods and the destructor keep both sides in step. Cells hold
 * raw pointers to their line and to each other and delete none of them. Copying is disabled, so a
 * merge link cannot be duplicated by a plain copy.
 */
#pragma once
#include "LogFont.h"
#include "PageUnits.h"
#include "VarrayType.h"

#include <QList>
#include <QString>
#include <cstdint>

class QPainter;
class TReportLine;
class TemplateFile;

// One cell of a report line. A cell can absorb the cells below it into one
// merged cell; the absorbed cells stay in their own lines with empty texts.
class TReportCell {
public:
    // Colors are packed with red in the low byte, as kRed shows. kWhite is the default background
    // and is never filled.
    static constexpr uint32_t kWhite = 0xFFFFFF;
    static constexpr uint32_t kSilver = 0xC0C0C0;
    static constexpr uint32_t kRed = 0x0000FF;

    TReportCell();
    // Leaves any merge it is part of, so no other cell keeps a link to it.
    ~TReportCell();
    // Use CopyCell instead: it copies the settings and joins the source's merge explicitly.
    TReportCell(const TReportCell &) = delete;
    TReportCell &operator=(const TReportCell &) = delete;

    int LeftMargin() const { return FLeftMargin; }
    // Changing the margin does not recompute heights or rectangles.
    void setLeftMargin(int value) { FLeftMargin = value; }
    TReportLine *OwnerLine() const { return FOwnerLine; }
    void setOwnerLine(TReportLine *line);  // ignores nullptr
    TReportCell *OwnerCell() const { return FOwnerCell; }
    // The absorbed cells, in the order AddOwnedCell and InsertOwnedCell placed them.
    const QList<TReportCell *> &OwnedCells() const { return FCellsList; }
    int OwnedCellCount() const { return int(FCellsList.size()); }

    int CellIndex() const { return FCellIndex; }
    void setCellIndex(int value) { FCellIndex = value; }
    int CellLeft() const { return FCellLeft; }
    void setCellLeft(int value);
    int CellWidth() const { return FCellWidth; }
    void setCellWidth(int value);  // below 11 stores 10
    // Both rectangles are valid only after CalcCellRect has run; CopyCell clears them.
    PageRect CellRect() const { return FCellRect; }
    PageRect TextRect() const { return FTextRect; }
    // DragCellHeight can raise CellHeight above the minimum. MinCellHeight is the measured height
    // or the floor. RequiredCellHeight is written only while the cell has absorbed cells.
    int DragCellHeight() const { return FDragCellHeight; }
    int MinCellHeight() const { return FMinCellHeight; }
    int RequiredCellHeight() const { return FRequiredCellHeight; }

    bool LeftLine() const { return FLeftLine; }
    int LeftLineWidth() const { return FLeftLineWidth; }
    bool TopLine() const { return FTopLine; }
    int TopLineWidth() const { return FTopLineWidth; }
    bool RightLine() const { return FRightLine; }
    int RightLineWidth() const { return FRightLineWidth; }
    bool BottomLine() const { return FBottomLine; }
    int BottomLineWidth() const { return FBottomLineWidth; }
    void setLeftLine(bool on);
    void setLeftLineWidth(int width);
    void setTopLine(bool on);
    void setTopLineWidth(int width);
    void setRightLine(bool on);
    void setRightLineWidth(int width);
    void setBottomLine(bool on);
    void setBottomLineWidth(int width);

    // Bit set of diagonal lines drawn by the painter.
    uint32_t Diagonal() const { return FDiagonal; }
    void setDiagonal(uint32_t bits) { FDiagonal = bits; }
    uint32_t TextColor() const { return FTextColor; }
    void setTextColor(uint32_t color) { FTextColor = color; }
    uint32_t BkColor() const { return FBackGroundColor; }
    void setBkColor(uint32_t color) { FBackGroundColor = color; }
    // Alignments 0, 1 and 2 mean left, center, right and top, center, bottom. Setting them does
    // not move the text rect until CalcCellRect runs.
    int HorzAlign() const { return FHorzAlign; }
    void setHorzAlign(int value) { FHorzAlign = value; }
    int VertAlign() const { return FVertAlign; }
    void setVertAlign(int value) { FVertAlign = value; }

    const QString &CellText() const { return FCellText; }
    void setCellText(const QString &text);
    const LogFontW &LogFont() const { return FLogFont; }
    void setLogFont(const LogFontW &font);
    // Fixed texts are painted in the form pass and other types in the value pass; when printed,
    // the other types show cellvarraytext.
    bool Isvarray() const { return Fisvarray; }
    void setIsvarray(bool value) { Fisvarray = value; }
    int varraytype() const { return Fvarraytype; }
    void setvarraytype(int value);
    // The text computed for the cell when it is printed.
    const QString &cellvarraytext() const { return Fcellvarraytext; }
    void setcellvarraytext(const QString &text) { Fcellvarraytext = text; }

    int CellTop() const;
    int CellHeight() const;
    int OwnerLineHeight() const;

    void AddOwnedCell(TReportCell *cell);
    void RemoveOwnedCell(TReportCell *cell);
    void RemoveAllOwnedCell();
    bool IsCellOwned(const TReportCell *cell) const { return FCellsList.contains(cell); }
    // Takes cell into the absorbed list just before `before`, with this cell as owner.
    void InsertOwnedCell(TReportCell *cell, const TReportCell *before);

    void CalcMinCellHeight();
    void CalcCellRect();
    void CopyCell(const TReportCell *cell, bool bInsert);

    // The painters: the whole cell, the form only (borders and fixed texts),
    // and the values only. bPrint paints as printed.
    void PaintCell(QPainter &painter, bool bPrint);
    void PaintCellgrid(QPainter &painter, bool bPrint);
    void Paintcellvarray(QPainter &painter, bool bPrint);

private:
    // TemplateFile can reach the fields directly, without the setters' recalculation.
    friend class TemplateFile;

    void measureText();
    void paintBackground(QPainter &painter) const;
    void paintBorders(QPainter &painter, bool bPrint) const;
    void paintDiagonals(QPainter &painter) const;
    void paintText(QPainter &painter, const QString &text) const;
    QString shownText(bool bPrint);
    void setBorder(bool &line, bool on);
    void setBorderWidth(int &field, int width);

    int FLeftMargin = 5;
    TReportLine *FOwnerLine = nullptr;
    TReportCell *FOwnerCell = nullptr;
    // Non-owning pointers to the absorbed cells; the list is empty unless this cell owns a merge.
    QList<TReportCell *> FCellsList;
    // Stays -1 until set; paintBorders treats index 0 as the first cell of its line.
    int FCellIndex = -1;
    int FCellLeft = 0;
    int FCellWidth = 0;
    PageRect FCellRect;
    PageRect FTextRect;
    int FDragCellHeight = 0;
    int FMinCellHeight = 0;
    int FRequiredCellHeight = 0;
    bool FLeftLine = true;
    int FLeftLineWidth = 1;
    bool FTopLine = true;
    int FTopLineWidth = 1;
    bool FRightLine = true;
    int FRightLineWidth = 1;
    bool FBottomLine = true;
    int FBottomLineWidth = 1;
    uint32_t FDiagonal = 0;
    uint32_t FTextColor = 0;
    uint32_t FBackGroundColor = kWhite;
    int FHorzAlign = 0;
    // By default the text is centered vertically.
    int FVertAlign = 1;
    QString FCellText;
    LogFontW FLogFont;
    bool Fisvarray = false;
    int Fvarraytype = 0;
    QString Fcellvarraytext;
};
