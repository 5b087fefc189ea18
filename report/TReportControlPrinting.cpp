#include "BillPrintRun.h"
#include "Messages.h"
#include "PdfTextLayer.h"
#include "ReportPrinter.h"
#include "TReportControl.h"

#include <QPainter>
#include <QPrinter>

void TReportControl::PrintIt() { printBill(BillPrintMode::FormAndData); }

void TReportControl::printvarray() { printBill(BillPrintMode::DataOnly); }

void TReportControl::printgrid() { printBill(BillPrintMode::BlankForm); }

void TReportControl::printBill(BillPrintMode mode) {
    ReportPrinter &printer = ReportPrinter::current();
    if (!printer.hasPrinter()) {
        if (mode != BillPrintMode::BlankForm) showMessage(MsgKind::Plain, QString(), QStringLiteral("没装打印机"));
        return;
    }
    BillPrintRun run(*this, mode, Fheaddataset, Fbodydataset);
    // A bill without lines makes no pages, and a job without pages is not started.
    if (run.pageCount() == 0) return;
    QPrinter &device = printer.device();
    device.setDocName(BillPrintRun::jobTitle(mode));
    QPainter painter;
    if (!painter.begin(&device)) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("打印机无法开始打印"));
        return;
    }
    const QSize area(printer.printableWidth(), printer.printableHeight());
    for (int page = 1; page <= run.pageCount(); ++page) {
        if (page > 1) device.newPage();
        fitPageToArea(painter, QSize(pagewidth(), pageheight()), area);
        run.paintPage(painter, page);
    }
    painter.end();
    run.finish();
    if (device.outputFormat() == QPrinter::PdfFormat && !device.outputFileName().isEmpty()
        && !mendPdfTextLayer(device.outputFileName()))
        showMessage(MsgKind::Error, QString(), QStringLiteral("无法写入打印文件：") + device.outputFileName());
}
