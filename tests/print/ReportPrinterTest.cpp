#include "PdfReadBack.h"
#include "PrintServer.h"
#include "ReportPrinter.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Paints each page's number and the text, in the program's Chinese font.
ReportPrinter::PagePainter writing(const QString &text) {
    return [text](QPainter &painter, int page, QSize area) {
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 12));
        painter.drawText(QRect(QPoint(), area), Qt::AlignCenter, text + QString::number(page));
    };
}

// One server for the whole test program: a queue taking jobs as the
// default, one refusing them, and a server without any printer.
class ReportPrinterOnServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new PrintServer;
        bare = new PrintServer;
        ASSERT_TRUE(server->started()) << server->error().toStdString();
        ASSERT_TRUE(bare->started()) << bare->error().toStdString();
        ASSERT_TRUE(server->addQueue("bills")) << server->error().toStdString();
        ASSERT_TRUE(server->addQueue("refused", QStringLiteral("缺纸"))) << server->error().toStdString();
        ASSERT_TRUE(server->setDefault("bills")) << server->error().toStdString();
    }
    static void TearDownTestSuite() {
        PrintServer::useNone();
        delete server;
        delete bare;
    }
    void SetUp() override {
        ASSERT_TRUE(server && server->started());
        server->use();
        printer.setPaperSize(2400, 1380);
    }

    static PrintServer *server, *bare;
    ReportPrinter printer;
};
PrintServer *ReportPrinterOnServer::server = nullptr;
PrintServer *ReportPrinterOnServer::bare = nullptr;
}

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

TEST(ReportPrinter, WritesAJobIntoAFileOfThePaper) {
    QTemporaryDir dir;
    ReportPrinter printer;
    printer.setPaperSize(2400, 1380);
    printer.setOutputFile(dir.filePath("bill.pdf"));
    EXPECT_TRUE(printer.hasPrinter());
    EXPECT_EQ(printer.print("票据", 2, writing("A")), QString());
    QFile pdf(dir.filePath("bill.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The paper in whole points, as wide as given and not turned.
    EXPECT_TRUE(bytes.contains("/MediaBox [0 0 680.000000 391.000000]"));
    EXPECT_EQ(pdfInfo(dir.filePath("bill.pdf"), "Pages"), "2");
}

TEST_F(ReportPrinterOnServer, OnlyAServerWithAPrinterHasOne) {
    EXPECT_TRUE(printer.hasPrinter());
    EXPECT_EQ(printer.printerName(), "bills");
    bare->use();
    EXPECT_FALSE(printer.hasPrinter());
    EXPECT_EQ(printer.print("票据", 1, writing("A")), "没装打印机");
    PrintServer::useNone();
    EXPECT_FALSE(printer.hasPrinter());
}

// The job reaches the queue on the template's paper, and its text reads
// back as printed: no look-alike radical or stroke in place of 水 入 页 一.
TEST_F(ReportPrinterOnServer, AJobArrivesOnItsPaperWithItsOwnText) {
    const int before = server->jobCount("bills");
    const QString text = QStringLiteral("水泥入库第一页十二");
    ASSERT_EQ(printer.print("票据", 2, writing(text)), QString());
    const QString job = server->takeJob("bills");
    ASSERT_FALSE(job.isEmpty()) << server->log().toStdString();
    EXPECT_EQ(server->jobCount("bills"), before + 1);
    EXPECT_EQ(pdfInfo(job, "Pages"), "2");
    EXPECT_EQ(pdfInfo(job, "Page size"), "680 x 391 pts") << "240 x 138 mm, not turned";
    QStringList pages = pdfText(job).split(u'\f', Qt::SkipEmptyParts);
    for (QString &page : pages) page = page.trimmed();
    EXPECT_EQ(pages, (QStringList{text + "1", text + "2"}));
}

// A refused job says which printer and why, and the setup then works as
// before: the paper stays the template's until the user picks another.
TEST_F(ReportPrinterOnServer, ARefusedJobSaysWhyAndTheSetupStillWorks) {
    printer.setupDevice().setPrinterName("refused");
    printer.takeSetup();
    EXPECT_EQ(printer.printerName(), "refused");
    const QString failure = printer.print("票据", 1, writing("A"));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("打印机“refused”没有接受打印作业："))) << failure.toStdString();
    EXPECT_TRUE(failure.contains("not accepting jobs")) << failure.toStdString();

    QPrinter &setup = printer.setupDevice();
    EXPECT_EQ(setup.printerName(), "refused");
    setup.setPrinterName("bills");
    printer.takeSetup();
    EXPECT_EQ(printer.paperSizeMm(), QSizeF(240, 138));
    ASSERT_EQ(printer.print("票据", 1, writing("B")), QString());
    EXPECT_EQ(pdfInfo(server->takeJob("bills"), "Page size"), "680 x 391 pts");

    printer.setupDevice().setPageSize(QPageSize(QPageSize::A5));
    printer.takeSetup();
    EXPECT_EQ(printer.paperSizeMm(), QSizeF(148, 210));
    ASSERT_EQ(printer.print("票据", 1, writing("C")), QString());
    EXPECT_EQ(pdfInfo(server->takeJob("bills"), "Page size"), "419 x 595 pts");
}
