#include "ReportPrinter.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ReportPrinter, CustomPaperGivesItsSizeInPagePixels) {
    ReportPrinter printer;
    ASSERT_TRUE(printer.setPaperSize(2400, 1380));
    EXPECT_EQ(printer.paperSizeMm(), QSizeF(240, 138));
    EXPECT_EQ(printer.pageSize(), QSize(907, 522));  // wider than high, not turned

    printer.setMarginsMm(QMarginsF(10, 10, 10, 10));
    EXPECT_NEAR(printer.pageSize().width(), 220 / 25.4 * 96, 1);
    EXPECT_NEAR(printer.pageSize().height(), 118 / 25.4 * 96, 1);
}

TEST(ReportPrinter, PaperBelowOneMillimetreKeepsThePaper) {
    ReportPrinter printer;
    ASSERT_TRUE(printer.setPaperSize(2000, 1000));
    for (auto [w, h] : {std::pair{0, 1000}, {2000, 9}, {-10, -10}, {100010, 1000}}) {
        EXPECT_FALSE(printer.setPaperSize(w, h)) << w << "x" << h;
        EXPECT_EQ(printer.paperSizeMm(), QSizeF(200, 100));
    }
}

TEST(ReportPrinter, PrintsToAPdfFile) {
    QTemporaryDir dir;
    ReportPrinter printer;
    EXPECT_TRUE(printer.hasPrinter());
    printer.setPaperSize(2400, 1380);
    printer.setOutputFile(dir.filePath("bill.pdf"));
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer.device()));
    painter.drawLine(0, 0, 100, 100);
    painter.end();
    QFile pdf(dir.filePath("bill.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The paper in whole points, as wide as given and not turned.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 680.000000 391.000000]"));
}
