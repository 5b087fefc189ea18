/*
 * Chooses the title, head writer and row placement of a bill query export, then writes sheet 1
 * from that choice.
 */
#include "BillQuerySheet.h"

#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "Workbook.h"

BillQueryExport billqueryexport(bool receipt, bool totals, int style) {
    if (totals) {
        // Totals always start at row 3 with 6 fields, whatever the style.
        if (receipt) return {QStringLiteral("材料入库汇总清单"), [](Worksheet &s) { ExcelHeadReceiptSum(s); }, 3, 6};
        return {QStringLiteral("材料出库汇总清单"), [](Worksheet &s) { ExcelHeadIssueSum(s); }, 3, 6};
    }
    BillQueryExport e;
    if (receipt) {
        e = {QStringLiteral("材料入库明细表"), [style](Worksheet &s) { ExcelHeadReceiptDetail(style, s); }, 3, 0};
    } else {
        e = {QStringLiteral("材料出库明细表"), [style](Worksheet &s) { ExcelHeadIssueDetail(style, s); }, 3, 0};
    }
    // For example, style 1 gives 9 fields from row 3, while style 2 (and style 3 for receipts)
    // gives 12 from row 4. Any other style keeps fields at 0, so only the head is written.
    if (style == 1) e.fields = 9;
    if (style == 2 || (receipt && style == 3)) {
        e.firstrow = 4;
        e.fields = 12;
    }
    return e;
}

void BillQuerySheet(Workbook &book, const BillQueryExport &layout, ClientDataSet *rows) {
    Worksheet &sheet = book.Worksheets(1);
    layout.head(sheet);
    // No rows are written when the layout has no fields or there is no data set.
    if (layout.fields > 0 && rows) DataSetToSheetNumbered(*rows, sheet, layout.firstrow, 1, layout.fields);
}
