#include "ReportPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <cmath>

namespace {
int toPagePixels(double mm) { return int(std::trunc(mm * kPagePixelsPerInch / 25.4 + 0.5)); }
}

ReportPrinter &ReportPrinter::current() {
    static ReportPrinter printer;
    return printer;
}

ReportPrinter::ReportPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setFullPage(false);
    printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                        QPageLayout::Millimeter));
}

ReportPrinter::~ReportPrinter() = default;

bool ReportPrinter::hasPrinter() const { return true; }

bool ReportPrinter::setPaperSize(int widthTenths, int heightTenths) {
    constexpr int kMin = 10, kMax = 100000;
    if (widthTenths < kMin || heightTenths < kMin || widthTenths > kMax || heightTenths > kMax) return false;
    const QSizeF mm(widthTenths / 10.0, heightTenths / 10.0);
    const QPageSize size(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, QPageLayout::Portrait, marginsMm(), QPageLayout::Millimeter);
    return printer_->setPageLayout(layout);
}

QSizeF ReportPrinter::paperSizeMm() const {
    return printer_->pageLayout().pageSize().size(QPageSize::Millimeter);
}

void ReportPrinter::setMarginsMm(const QMarginsF &margins) {
    printer_->setPageMargins(margins, QPageLayout::Millimeter);
}

QMarginsF ReportPrinter::marginsMm() const { return printer_->pageLayout().margins(QPageLayout::Millimeter); }

int ReportPrinter::printableWidth() const { return printer_->width(); }

int ReportPrinter::printableHeight() const { return printer_->height(); }

int ReportPrinter::dpiX() const { return printer_->logicalDpiX(); }

int ReportPrinter::dpiY() const { return printer_->logicalDpiY(); }

QSize ReportPrinter::pageSize() const {
    const QRectF printable = printer_->pageLayout().paintRect(QPageLayout::Millimeter);
    return QSize(toPagePixels(printable.width()), toPagePixels(printable.height()));
}

void ReportPrinter::setOutputFile(const QString &pdfFile) { printer_->setOutputFileName(pdfFile); }

QString ReportPrinter::outputFile() const { return printer_->outputFileName(); }

QPrinter &ReportPrinter::device() { return *printer_; }
