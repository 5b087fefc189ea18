#pragma once
#include "VarrayType.h"

#include <QString>
#include <QStringList>

class ReportGrid;
class TReportCell;

// What the cell-properties dialog shows and sets for one cell: its text, its
// variable type, whether its line is the body line and the body rows a page.
struct CellProperties {
    QString text;
    int varraytype = int(VarrayType::Fixed);  // the dialog's group orders the types by their numbers
    bool bodyLine = false;
    int linenum = 5;

    static CellProperties of(const TReportCell &cell);

    // The placeholders the picker offers: the data columns of the bill kind
    // and part (0 head or foot, 1 body) for data cells, the columns a total
    // can sum for the two total types, nothing for other types and kinds.
    static QStringList pickerItems(int billtype, int Fmord, int type);
    // The picker serves the variable types; the text box is typed in only
    // for fixed text.
    static bool pickerEnabled(int type) { return type >= int(VarrayType::Data) && type <= int(VarrayType::TotalInCapitals); }
    static bool textReadOnly(int type) { return type != VarrayType::Fixed; }

    // The dialog's 确定: the one selected cell takes text and type, its line
    // becomes a head or foot line or the body line with its rows a page.
    // False, changing nothing, unless exactly one cell is selected.
    bool applyTo(ReportGrid &grid) const;
    // The text the designer gives the cell afterwards: page-number and date
    // cells read as patterns, the others keep the dialog's text.
    QString designerText() const;
};
