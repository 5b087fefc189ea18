/*
 * Prints the bill in one of three modes through a single routine. Each public entry picks a
 * BillPrintMode, and printBill builds a BillPrintRun over the head and body datasets. The current
 * printer then calls back once per page, and the page is scaled to the printable area before the
 * run paints it. finish runs whether the job failed or not.
 */
#include "BillPrintRun.h"
#include "Messages.h"
#include "ReportPrinter.h"
#include "TReportControl.h"

#include <QPainter>

void TReportControl::PrintIt() { printBill(BillPrintMode::FormAndData); }

void TReportControl::printvarray() { printBill(BillPrintMode::DataOnly); }

void TReportControl::printgrid() { printBill(BillPrintMode::BlankForm); }

void TReportControl::printBill(BillPrintMode mode) {
    ReportPrinter &printer = ReportPrinter::current();
    if (!printer.hasPrinter()) {
        // Without a printer the blank form returns silently, while the other two modes tell the
        // user.
        if (mode != BillPrintMode::BlankForm) showMessage(MsgKind::Plain, QString(), QStringLiteral("没装打印机"));
        return;
    }
    BillPrintRun run(*this, mode, Fheaddataset, Fbodydataset);
    // A bill without lines makes no pages, and a job without pages is not started.
    if (run.pageCount() == 0) return;
    const QSize page(pagewidth(), pageheight());
    const QString failure =
        printer.print(BillPrintRun::jobTitle(mode), run.pageCount(), [&](QPainter &painter, int number, QSize area) {
            // Every page is fitted from the grid's page size, in page pixels, to the area the
            // printer reports for that page.
            fitPageToArea(painter, page, area);
            run.paintPage(painter, number);
        });
    run.finish();
    if (!failure.isEmpty()) showMessage(MsgKind::Error, QString(), failure);
}
