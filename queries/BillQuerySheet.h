#pragma once
#include <QString>
#include <functional>

class ClientDataSet;
class Workbook;
class Worksheet;

// The export of a bill query result: the workbook's title, the sheet head,
// and the first sheet row and field count of the rows (0 writes no rows).
struct BillQueryExport {
    QString title;
    std::function<void(Worksheet &)> head;
    int firstrow = 3;
    int fields = 0;
};

// The layout of a receipt or issue query's export, for totals or for the
// lines of a bill style.
BillQueryExport billqueryexport(bool receipt, bool totals, int style);
// Sheet 1 of the book: the head, then the rows numbered in column 1 (none when rows is null).
void BillQuerySheet(Workbook &book, const BillQueryExport &layout, ClientDataSet *rows);
