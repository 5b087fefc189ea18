#pragma once
#include <QMarginsF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

class QPrinter;

// Report geometry is measured in page pixels: 96 to the inch on every screen
// and printer, so a template means the same everywhere.
constexpr int kPagePixelsPerInch = 96;

// The printer the report engine prints on, one for the whole run. It writes a
// PDF file until the user picks a system printer, so a printer is always there.
class ReportPrinter {
public:
    static ReportPrinter &current();

    ReportPrinter();
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter &) = delete;
    ReportPrinter &operator=(const ReportPrinter &) = delete;

    bool hasPrinter() const;

    // A paper of its own size, in tenths of a millimetre, portrait as given.
    // A side below 1 mm or above 10 m keeps the paper as it was (false).
    bool setPaperSize(int widthTenths, int heightTenths);
    QSizeF paperSizeMm() const;

    void setMarginsMm(const QMarginsF &margins);
    QMarginsF marginsMm() const;

    // The printable area in the device's own pixels, and its resolution.
    int printableWidth() const;
    int printableHeight() const;
    int dpiX() const;
    int dpiY() const;
    // The printable area in page pixels, from its size in millimetres, so no
    // device rounding enters.
    QSize pageSize() const;

    void setOutputFile(const QString &pdfFile);
    QString outputFile() const;

    QPrinter &device();

private:
    std::unique_ptr<QPrinter> printer_;
};
