#pragma once
#include <QByteArray>
#include <QList>
#include <cstdint>

class ReportGrid;
class TReportCell;
class TReportLine;
class TemplateReader;
class TemplateWriter;

// The byte layout of a print template: the page settings, the cell counts of
// every line, then each line followed by its cells, merge links as positions.
class TemplateFile {
public:
    static constexpr uint16_t kMagic = 0xAA55;
    static constexpr int kMaxTextUnits = 1000;
    static constexpr int kMaxLines = 10000;
    static constexpr int kMaxCellsPerLine = 10000;
    static constexpr int kMaxBodyRows = 1000;
    // Cells of the body line times its print rows: what loading for print makes.
    static constexpr qint64 kMaxBodyCells = 100000;
    static constexpr int kMaxPagePixels = 65536;  // margins and text insets
    static constexpr int kMaxLineWidth = 1000;

    // The grid as a template; sets its zoom field to 100. A text longer than
    // the file allows is cut at the limit, never inside a character.
    static QByteArray save(ReportGrid &grid);
    // Replaces the grid by the template when the whole file is sound; false,
    // with the grid untouched, for a short, damaged or inconsistent file.
    // For printing the body line is repeated to its rows a page: one of no
    // rows (0 or fewer) is refused.
    static bool load(ReportGrid &grid, const QByteArray &bytes, bool forPrint);

private:
    struct Position {
        int line = -1;
        int cell = -1;
    };
    struct Links {
        Position owner;
        QList<Position> owned;
    };

    static bool readLine(TemplateReader &in, TReportLine &line);
    static bool readCell(TemplateReader &in, TReportCell &cell, Links &links);
    static void writeLine(TemplateWriter &out, const TReportLine &line);
    static void writeCell(TemplateWriter &out, const TReportCell &cell, Position owner,
                          const QList<Position> &owned);
};
