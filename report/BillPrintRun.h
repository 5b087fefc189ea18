#pragma once
#include "Decimal.h"

#include <QSize>
#include <QString>
#include <vector>

class ClientDataSet;
class QPainter;
class ReportGrid;
class TReportCell;

// How a bill is printed: the whole form with its values on plain paper, the
// values only on a pre-printed form, or the empty form.
enum class BillPrintMode { FormAndData, DataOnly, BlankForm };

// The page total of one column, summed exactly.
struct TMyTotal {
    QString nametext;
    Decimal value;
};

// One print run of a bill on a template loaded for printing: the body line's
// rows take the body dataset's records in order, page by page; head and foot
// lines take the header record. The datasets are only read; at the end the
// body dataset stands on the last record printed.
class BillPrintRun {
public:
    BillPrintRun(ReportGrid &grid, BillPrintMode mode, ClientDataSet *head, ClientDataSet *body);

    // The title of the print job of the mode.
    static QString jobTitle(BillPrintMode mode);

    int pageCount() const { return FPageCount; }
    // Paints page `page` (from 1) in page pixels; pages are painted in order.
    void paintPage(QPainter &painter, int page);
    // Moves the body dataset to the last record printed.
    void finish();

private:
    void nextBodyRow();
    void setPrintText(TReportCell *cell, bool bodyLine, int page) const;
    QString dataValue(const QString &text, bool bodyLine) const;
    Decimal totalOf(const QString &text) const;

    ReportGrid &FGrid;
    BillPrintMode FMode;
    ClientDataSet *FHead;
    ClientDataSet *FBody;
    std::vector<TMyTotal> FTotals;
    int FRecordCount = 0;
    int FPageCount = 0;
    int FRowCounter = 0;
    bool FNoMoreRows = false;
};

// Scales the painter so a page of pagePixels fills the area of device pixels,
// with one scale for both axes.
void fitPageToArea(QPainter &painter, QSize pagePixels, QSize area);
