/*
 * Turns one designer cell into the values of the cell-properties dialog and back, and supplies the
 * lists the dialog's picker offers. of reads text, type and the owning line's kind and rows;
 * applyTo writes them to the grid's single selected cell; pickerItems chooses among fixed lists by
 * bill kind and part; designerText gives the text the designer finally shows.
 */
#include "CellProperties.h"

#include "ReportGrid.h"

namespace {
// Head and foot placeholders of a receipt bill (billtype 0); pickerItems returns one of these six
// lists whole, in this order.
const QStringList receiptHead{"#材料来源", "#入库日期", "#票据字号", "#计划编号", "#币种",
                              "#备注",     "#交验员",   "#制表人",   "#审核人"};
const QStringList receiptBody{"#材料名称", "#规格型号", "#单位", "#数量", "#采购单价",
                              "#运什费",   "#合计",     "#单价", "#复价", "#备注"};
const QStringList issueHead{"#领用单位", "#使用项目", "#票据编号", "#出库日期",
                            "#领用经办", "#备注",     "#制表人",   "#审核人"};
const QStringList issueBody{"#材料名称", "#规格型号", "#单位", "#数量", "#采购币种",
                            "#采购单价", "#采购复价", "#单价", "#复价", "#备注"};
// Totals offer only summable columns of the matching body list.
const QStringList receiptTotals{"#数量", "#运什费", "#合计", "#复价"};
const QStringList issueTotals{"#数量", "#复价"};
}

CellProperties CellProperties::of(const TReportCell &cell) {
    const TReportLine *line = cell.OwnerLine();
    // A cell without an owning line counts as a head or foot line with 1 row a page.
    return {cell.CellText(), cell.varraytype(), line && line->Linetype() == 1, line ? line->prtlines() : 1};
}

QStringList CellProperties::pickerItems(int billtype, int Fmord, int type) {
    // Bill kinds other than 0 and 1 get an empty picker, e.g. billtype 2 gives {} for every type.
    if (billtype != 0 && billtype != 1) return {};
    const bool receipt = billtype == 0;
    // Example: billtype 1, Fmord 1 and a data cell give issueBody; the same with Fmord 0 gives
    // issueHead.
    if (type == VarrayType::Data) return Fmord == 1 ? (receipt ? receiptBody : issueBody) : (receipt ? receiptHead : issueHead);
    if (type == VarrayType::Total || type == VarrayType::TotalInCapitals) return receipt ? receiptTotals : issueTotals;
    return {};
}

bool CellProperties::applyTo(ReportGrid &grid) const {
    if (grid.SelectCells().size() != 1) return false;
    TReportCell *cell = grid.SelectCells().first();
    cell->setCellText(text);
    cell->setvarraytype(varraytype);
    // Every type but fixed text marks the cell as variable.
    cell->setIsvarray(varraytype != VarrayType::Fixed);
    TReportLine *line = cell->OwnerLine();
    // The owning line is used without a check, so the selected cell must belong to a line.
    line->setLinetype(bodyLine ? 1 : 0);
    if (line->Linetype() == 1) {
        // Making a line the body line greys all its cells and sets its rows a page; turning it
        // back to head or foot leaves colour and rows as they were.
        for (int k = 0; k < line->cellCount(); ++k) line->cell(k)->setBkColor(TReportCell::kSilver);
        line->setprtlines(linenum);
    }
    return true;
}

QString CellProperties::designerText() const {
    // Page-number and date cells drop whatever text was typed and read as fixed patterns.
    if (varraytype == VarrayType::PageNumbers) return QStringLiteral("共XX页 第XX页");
    if (varraytype == VarrayType::PrintDate) return QStringLiteral("XX年X月X日");
    return text;
}
