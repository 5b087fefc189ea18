// Writes the five bill print templates into every folder named on the command
// line, laid out on the report grid and saved by its own template writer.
#include "BillTemplates.h"
#include "ReportGrid.h"
#include "ReportPrinter.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>...\n", argv[0]);
        return 2;
    }
    // The page of the templates fills the paper: their margins are their own.
    ReportPrinter::current().setMarginsMm(QMarginsF());
    ReportPrinter::current().setPaperSize(2400, 1380);
    for (int i = 1; i < argc; ++i) {
        const QString folder = QString::fromLocal8Bit(argv[i]);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "cannot make the folder %s\n", argv[i]);
            return 1;
        }
        for (const BillTemplate &bill : billTemplates()) {
            ReportGrid grid;
            layOutBillTemplate(grid, bill);
            if (!grid.SaveToFile(QDir(folder).filePath(bill.fileName))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir(folder).filePath(bill.fileName)));
                return 1;
            }
        }
    }
    return 0;
}
