#pragma once
#include "Workbook.h"

#include <QString>
#include <QStringList>
#include <vector>

// The sheet heads of the query and statistics exports: a title in row 1 over
// the head's width, the column captions in rows 2 on, widths and the head
// block's format. Data rows start below the last head row. Each head is a
// table (HeadLayout) that ExcelWriteHead writes with the steps all heads share.

// One caption: its top-left cell, the block it is merged over ("" for none), its text.
struct HeadCaption {
    QString cell;
    QString merge;
    QString text;
};

struct HeadLayout {
    QString title;
    int columns = 0;   // the head's width
    int headrows = 1;  // rows 2 .. headrows + 1
    bool landscape = true;
    std::vector<HeadCaption> captions;
    std::vector<double> widths;      // from column A on; none when empty
    std::vector<int> centredcolumns; // whole columns centred
    bool blockcentred = true;        // the head block centred
    bool blockrowheight20 = false;   // the head rows 20 points high
    bool mergedfont10 = false;       // every merged caption block also size 10
};

// Writes a head: landscape page, title merged over row 1 (30 high, centred,
// size 16, bold), captions and their merges, widths and centred columns, then
// the head block (borders, size 10, as the layout says centred and 20 high).
void ExcelWriteHead(Worksheet &sheet, const HeadLayout &layout);

// Heads of the bill and stock exports. A style without a layout sets the
// landscape page only.
void ExcelHeadStockDetail(Worksheet &sheet, int imbilltype);
void ExcelHeadReceiptDetail(int imbilltype, Worksheet &sheet);
void ExcelHeadReceiptSum(Worksheet &sheet);
void ExcelHeadIssueDetail(int exbilltype, Worksheet &sheet);
void ExcelHeadIssueSum(Worksheet &sheet);

// Heads of the statistics exports. The caption lists are the captions of a
// report's item list in list order; an empty list gets no item group.
void ExcelHeadTurnoverIssue(Worksheet &sheet);
void ExcelHeadTurnoverAllocation(Worksheet &sheet, const QStringList &captions);
void ExcelHeadTurnoverStock(Worksheet &sheet);
void ExcelHeadInOutDetail(Worksheet &sheet);
void ExcelHeadInOutSummary(Worksheet &sheet);
void ExcelHeadBalance(Worksheet &sheet, const QStringList &captions, const QString &title, const QString &group);
void ExcelHeadCategorySum(Worksheet &sheet, const QString &title);
void ExcelHeadMaterialList(Worksheet &sheet, const QString &title);

// Head of the material sub-ledger export: the title in row 1, the material's
// name, type, unit, stock quantity and amount in row 2, the column heads in
// rows 3 and 4 (columns A to M); the ledger rows start in row 5.
void ExcelHeadMaterialLedger(Worksheet &sheet, const QString &name, const QString &type, const QString &unit,
                             double quantity, double amount);
