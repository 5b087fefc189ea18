/*
 * Keeps one printer setting for the whole run (page layout, chosen printer, copies, duplex) and
 * turns a page-painting callback into a print job. The pages are painted into a PDF, either the
 * set output file or a temporary one, and the PDF's text maps are then mended. Without an output
 * file, the PDF goes to CUPS with the paper sent as a custom media size. setupDevice and takeSetup
 * must be called as a pair around a print dialog: the first builds the device the dialog edits,
 * and the second folds the dialog's choices back and drops that device.
 */
#include "ReportPrinter.h"

#include "PdfTextLayer.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <cmath>
#include <cups/cups.h>

namespace {
// Millimetres to page pixels, rounded half up: 210 mm gives 210 × 96 / 25.4 ≈ 793.7, and adding
// 0.5 then truncating gives 794.
int toPagePixels(double mm) { return int(std::trunc(mm * kPagePixelsPerInch / 25.4 + 0.5)); }

// The paper of a job as the print service names a custom size.
QByteArray mediaOf(const QPageLayout &layout) {
    // The full sheet with orientation applied, so a landscape layout names its wide side first;
    // with one decimal, 210 × 297 gives Custom.210.0x297.0mm.
    const QSizeF mm = layout.fullRect(QPageLayout::Millimeter).size();
    return "Custom." + QByteArray::number(mm.width(), 'f', 1) + 'x' + QByteArray::number(mm.height(), 'f', 1) + "mm";
}

// Null for simplex and any other mode, so no sides option is sent and the printer keeps its own
// setting.
const char *sidesOf(int duplex) {
    switch (QPrinter::DuplexMode(duplex)) {
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    default:
        return nullptr;
    }
}
}

ReportPrinter &ReportPrinter::current() {
    static ReportPrinter printer;
    return printer;
}

ReportPrinter::ReportPrinter()
    : layout_(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter) {}

ReportPrinter::~ReportPrinter() = default;

bool ReportPrinter::hasPrinter() const { return !outputFile_.isEmpty() || !printerName().isEmpty(); }

// The print service is asked afresh on every call, so a chosen printer that has since gone away
// falls back to the default without being forgotten.
QString ReportPrinter::printerName() const {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (!chosenPrinter_.isEmpty() && printers.contains(chosenPrinter_)) return chosenPrinter_;
    const QString fallback = QPrinterInfo::defaultPrinterName();
    if (!fallback.isEmpty()) return fallback;
    return printers.isEmpty() ? QString() : printers.first();
}

bool ReportPrinter::setPaperSize(int widthTenths, int heightTenths) {
    constexpr int kMin = 10, kMax = 100000;
    if (widthTenths < kMin || heightTenths < kMin || widthTenths > kMax || heightTenths > kMax) return false;
    const QSizeF mm(widthTenths / 10.0, heightTenths / 10.0);
    // Portrait is set first so that width and height stay as given; ExactMatch keeps the size
    // custom instead of snapping it to a nearby standard paper. So 2100 × 2970 becomes 210 × 297
    // mm.
    layout_.setOrientation(QPageLayout::Portrait);
    layout_.setPageSize(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    return true;
}

QSizeF ReportPrinter::paperSizeMm() const { return layout_.fullRect(QPageLayout::Millimeter).size(); }

void ReportPrinter::setMarginsMm(const QMarginsF &margins) {
    layout_.setUnits(QPageLayout::Millimeter);
    layout_.setMargins(margins);
}

QMarginsF ReportPrinter::marginsMm() const { return layout_.margins(QPageLayout::Millimeter); }

QSize ReportPrinter::pageSize() const {
    const QRectF printable = layout_.paintRect(QPageLayout::Millimeter);
    return QSize(toPagePixels(printable.width()), toPagePixels(printable.height()));
}

void ReportPrinter::setOutputFile(const QString &pdfFile) { outputFile_ = pdfFile; }

QString ReportPrinter::outputFile() const { return outputFile_; }

QPrinter &ReportPrinter::setupDevice() {
    // A fresh device is made on each call; the reference returned stays valid only until takeSetup
    // or the next setupDevice.
    setup_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString name = printerName();
    if (!name.isEmpty()) setup_->setPrinterName(name);
    setup_->setPageLayout(layout_);
    setup_->setCopyCount(copies_);
    setup_->setDuplex(QPrinter::DuplexMode(duplex_));
    // The size the device actually took, which takeSetup compares the dialog's result against.
    offered_ = setup_->pageLayout().pageSize();
    return *setup_;
}

void ReportPrinter::takeSetup() {
    if (!setup_) return;
    chosenPrinter_ = setup_->printerName();
    copies_ = setup_->copyCount();
    duplex_ = setup_->duplex();
    // The dialog gives a printer chosen in it, or one that cannot take the
    // report's paper, that printer's default paper, and a paper of its own
    // when there is no printer; only another paper the user picked for a
    // printer replaces the report's.
    const QPageLayout chosen = setup_->pageLayout();
    const QPageSize printerDefault = QPrinterInfo::printerInfo(chosenPrinter_).defaultPageSize();
    // For example, the device is offered 241 × 140 mm. Switching to a printer whose default is A4
    // reports A4, which equals that default, so 241 × 140 stays. Picking Letter on that printer
    // replaces the paper.
    if (!chosenPrinter_.isEmpty() && !chosen.pageSize().isEquivalentTo(offered_) &&
        !chosen.pageSize().isEquivalentTo(printerDefault)) {
        layout_.setPageSize(chosen.pageSize());
        layout_.setOrientation(chosen.orientation());
    }
    setup_.reset();
}

QString ReportPrinter::print(const QString &title, int pages, const PagePainter &paint) {
    // Opening the temporary file creates its unique name. The file lives until print returns,
    // which is after submit has handed it to the print service.
    QTemporaryFile spooled(QDir::temp().filePath(QStringLiteral("vellumark-job-XXXXXX.pdf")));
    QString file = outputFile_;
    if (file.isEmpty()) {
        if (!spooled.open()) return QStringLiteral("无法写入打印文件：") + spooled.fileTemplate();
        spooled.close();
        file = spooled.fileName();
    }
    {
        // The device is scoped to this block so the PDF is finished and closed before
        // mendPdfTextLayer rewrites it.
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(file);
        pdf.setPageLayout(layout_);
        pdf.setDocName(title);
        QPainter painter;
        if (!painter.begin(&pdf)) return QStringLiteral("无法写入打印文件：") + file;
        const QSize area(pdf.width(), pdf.height());
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) pdf.newPage();
            paint(painter, page, area);
        }
        if (!painter.end()) return QStringLiteral("无法写入打印文件：") + file;
    }
    if (!mendPdfTextLayer(file)) return QStringLiteral("无法写入打印文件：") + file;
    return outputFile_.isEmpty() ? submit(file, title) : QString();
}

QString ReportPrinter::submit(const QString &pdfFile, const QString &title) const {
    const QString name = printerName();
    if (name.isEmpty()) return QStringLiteral("没装打印机");
    cups_option_t *options = nullptr;
    // cupsAddOption returns the new option count, which each later call and cupsFreeOptions need;
    // copies are sent only when above one.
    int count = cupsAddOption("media", mediaOf(layout_).constData(), 0, &options);
    if (copies_ > 1) count = cupsAddOption("copies", QByteArray::number(copies_).constData(), count, &options);
    if (const char *sides = sidesOf(duplex_)) count = cupsAddOption("sides", sides, count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), QFile::encodeName(pdfFile).constData(),
                                   title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job > 0) return QString();
    return QStringLiteral("打印机“%1”没有接受打印作业：%2").arg(name, QString::fromUtf8(cupsLastErrorString()));
}
