/*
 * Writes a stock query result to sheet 1 of a workbook. The result kind chooses the head and the
 * layout: lots use the stock detail head of their bill style, and any other result is written as a
 * material list with its fields taken by name.
 */
#include "StockQuery.h"

#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "Workbook.h"

void StockQuerySheet(Workbook &book, ClientDataSet &rows, StockResult kind, int lotstyle) {
    Worksheet &sheet = book.Worksheets(1);
    if (kind == StockResult::Lots) {
        ExcelHeadStockDetail(sheet, lotstyle);
        const int fields = lotstyle == 1 || lotstyle == 2 ? 10 : lotstyle == 3 ? 11 : 0;
        if (fields > 0) DataSetToSheet(rows, sheet, 0, 3, 1, fields);
        return;
    }
    ExcelHeadMaterialList(sheet, QStringLiteral("材料库存统计表"));
    DataSetFieldsToSheet(rows, sheet, {"mname", "mtype", "munit", "qty", "cost", "remark"}, 3, 1, true);
}
