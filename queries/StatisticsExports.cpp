/*
 * Writes the computed statistics reports into workbook sheets. Each report routine passes
 * fillsheet a sheet, a name, a head writer and a grid. The head writer is either an Excel head
 * routine itself or a closure that binds the title and captions, made by categorysum, materiallist
 * or balance. GridToSheet then copies the grid's rows below the head.
 */
#include "StatisticsExports.h"

#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "IssueStatistics.h"
#include "Messages.h"
#include "ReceiptStatistics.h"
#include "StockStatistics.h"
#include "TurnoverStatistics.h"

#include <functional>

namespace {
using SheetHead = std::function<void(Worksheet &)>;

QStringList captions(const CaptionItems &items) {
    QStringList out;
    for (const TCaptionList &item : items) out << item.caption;
    return out;
}

// A sheet of the export: its head, then the grid's rows below it; the
// turnover sheets are named before their head is written, the others after.
void fillsheet(Worksheet &sheet, const QString &name, const SheetHead &head, const StatGrid &grid,
               bool namedfirst = false) {
    if (namedfirst) sheet.setName(name);
    head(sheet);
    GridToSheet(grid, sheet);
    if (!namedfirst) sheet.setName(name);
}

SheetHead categorysum(const QString &title) {
    // The title is captured by value, since the returned function is called after this one
    // returns.
    return [title](Worksheet &s) { ExcelHeadCategorySum(s, title); };
}

SheetHead materiallist(const QString &title) {
    return [title](Worksheet &s) { ExcelHeadMaterialList(s, title); };
}

SheetHead balance(const CaptionItems &items, const QString &title, const QString &group) {
    // The captions are gathered once, when the head writer is made, not each time it runs.
    return [list = captions(items), title, group](Worksheet &s) { ExcelHeadBalance(s, list, title, group); };
}
}  // namespace

void ReceiptStatisticsSheets(Workbook &book, const ReceiptStatistics &report) {
    fillsheet(book.Worksheets(1), "入库汇总表", categorysum("材料分类入库汇总表"), report.StringGrid1);
    fillsheet(book.Worksheets(2), "入库明细总表", materiallist("材料入库明细统计表"), report.StringGrid2);
    fillsheet(book.Worksheets(3), "入库来源平衡表", balance(report.cflist, "材料入库来源动态平衡表", "收入"), report.StringGrid3);
}

void IssueStatisticsSheets(Workbook &book, const IssueStatistics &report) {
    fillsheet(book.Worksheets(1), "出库汇总表", categorysum("材料分类出库汇总表"), report.StringGrid1);
    fillsheet(book.Worksheets(2), "出库明细表", materiallist("材料出库明细统计表"), report.StringGrid2);
    fillsheet(book.Worksheets(3), "出库领用平衡表", balance(report.dptlist, "材料出库领用动态平衡表", "支出"), report.StringGrid3);
    // The fourth sheet is filled on its own. A std::exception from it is caught, and the message
    // asks the user to set the workbook's default sheet count to four. The three sheets already
    // filled are kept.
    try {
        fillsheet(book.Worksheets(4), "出库使用平衡表", balance(report.pjtlist, "材料出库使用动态平衡表", "支出"), report.StringGrid4);
    } catch (const std::exception &) {
        showMessage(MsgKind::Plain, QString(), "请在EXCEL2007菜单“其它命令”->“常用”中定义包含的工作表数为4");
    }
}

void StockStatisticsSheets(Workbook &book, const StockStatistics &report) {
    fillsheet(book.Worksheets(1), "进出存汇总表", ExcelHeadInOutSummary, report.StringGrid1);
    fillsheet(book.Worksheets(2), "进出存明细表", ExcelHeadInOutDetail, report.StringGrid2);
    fillsheet(book.Worksheets(3), "库存明细表", materiallist("材料库存明细表"), report.StringGrid3);
}

void TurnoverStatisticsSheets(Workbook &book, const TurnoverStatistics &report) {
    fillsheet(book.Worksheets(1), "在存在用统计表", ExcelHeadTurnoverStock, report.StringGrid1, true);
    const QStringList departments = captions(report.dptlist);
    // departments is captured by reference; fillsheet calls the head writer before returning,
    // while the list still lives.
    fillsheet(
        book.Worksheets(2), "分配统计表", [&](Worksheet &s) { ExcelHeadTurnoverAllocation(s, departments); }, report.StringGrid2, true);
    fillsheet(book.Worksheets(3), "领用情况统计表", ExcelHeadTurnoverIssue, report.StringGrid3, true);
}
