#pragma once
#include <QMarginsF>
#include <QPageLayout>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// Report geometry is measured in page pixels: 96 to the inch on every screen
// and printer, so a template means the same everywhere.
constexpr int kPagePixelsPerInch = 96;

// The printer the report engine prints on, one for the whole run: the system
// print service's default printer until the printer setup chooses another.
// The paper is the report's own, a custom size that every job carries.
class ReportPrinter {
public:
    static ReportPrinter &current();

    ReportPrinter();
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter &) = delete;
    ReportPrinter &operator=(const ReportPrinter &) = delete;

    // True when the print service has a printer (or jobs go to a file).
    bool hasPrinter() const;
    // The printer jobs go to: the one chosen, else the system's default, else
    // any the print service has; empty when it has none.
    QString printerName() const;

    // A paper of its own size, in tenths of a millimetre, portrait as given.
    // A side below 1 mm or above 10 m keeps the paper as it was (false).
    bool setPaperSize(int widthTenths, int heightTenths);
    QSizeF paperSizeMm() const;

    void setMarginsMm(const QMarginsF &margins);
    QMarginsF marginsMm() const;

    // The printable area in page pixels, from its size in millimetres, so no
    // device rounding enters.
    QSize pageSize() const;

    // Writes each job into this PDF file instead of handing it to a printer,
    // for the program's benchmarks; an empty name goes back to the printer.
    void setOutputFile(const QString &pdfFile);
    QString outputFile() const;

    // The printer setup: the device a print dialog works on, made ready with
    // the current printer, paper and options; then, when the dialog was
    // confirmed, its choice becomes the current printer. The paper stays the
    // report's unless the dialog changed it.
    QPrinter &setupDevice();
    void takeSetup();

    // One print job of `pages` pages: paint(painter, page, area) paints page
    // `page` (from 1) on a painter whose device pixels cover `area`, the
    // printable area. Gives an empty text once the job was handed to the
    // print service (or written to the file), else why it was not.
    using PagePainter = std::function<void(QPainter &, int page, QSize area)>;
    QString print(const QString &title, int pages, const PagePainter &paint);

private:
    QString submit(const QString &pdfFile, const QString &title) const;

    QPageLayout layout_;
    QString chosenPrinter_;
    QString outputFile_;
    int copies_ = 1;
    int duplex_ = 0;
    std::unique_ptr<QPrinter> setup_;
    QPageSize offered_;  // the paper the setup device was given
};
