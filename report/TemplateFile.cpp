/*
 * Serializes a report grid to a little-endian byte template and loads it back. Saving writes the
 * page settings and every line's cell count, then each line with its cells, turning merge pointers
 * into (line, cell) positions. Loading reads everything into detached lines, checking field
 * ranges, counts against the bytes left, and the consistency of the merge links. Only when the
 * whole file passes does it clear the grid and move the new lines in, so a failed load leaves the
 * grid as it was.
 */
#include "TemplateFile.h"

#include "ReportGrid.h"
#include "ReportPrinter.h"
#include "TReportCell.h"
#include "TReportLine.h"
#include "TextUnits.h"

#include <QHash>
#include <cstring>

// Reads little-endian fields; every read fails once the bytes run out.
class TemplateReader {
public:
    // The reader points into the array's bytes without copying them, so the QByteArray must
    // outlive the reader.
    explicit TemplateReader(const QByteArray &bytes) : data_(bytes.constData()), size_(bytes.size()) {}

    qint64 remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ == size_; }

    // A negative or too-large n fails without moving the position. Otherwise it hands out a
    // pointer into the buffer and advances past n bytes.
    bool raw(qint64 n, const char *&out) {
        if (n < 0 || n > remaining()) return false;
        out = data_ + pos_;
        pos_ += n;
        return true;
    }
    bool u32(uint32_t &v) {
        const char *p;
        if (!raw(4, p)) return false;
        // The value is assembled byte by byte, so it does not depend on host byte order. For
        // example, the bytes 55 AA 00 00 give 0xAA55.
        v = uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
            uint32_t(uint8_t(p[3])) << 24;
        return true;
    }
    bool i32(int &v) {
        uint32_t u;
        if (!u32(u)) return false;
        // The unsigned value is reinterpreted as two's complement, so 0xFFFFFFFF reads as -1.
        v = int32_t(u);
        return true;
    }
    // An int that must lie within [lo, hi].
    bool i32In(int &v, int lo, int hi) { return i32(v) && v >= lo && v <= hi; }
    bool u16(uint16_t &v) {
        const char *p;
        if (!raw(2, p)) return false;
        v = uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
        return true;
    }
    bool boolean(bool &v) {
        const char *p;
        if (!raw(1, p)) return false;
        // Any nonzero byte reads as true.
        v = *p != 0;
        return true;
    }

private:
    const char *data_;
    qint64 size_;
    qint64 pos_ = 0;
};

class TemplateWriter {
public:
    void u32(uint32_t v) {
        // Bytes are emitted low first, mirroring the reader.
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        bytes.append(b, 4);
    }
    void i32(int v) { u32(uint32_t(v)); }
    void u16(uint16_t v) {
        const char b[2] = {char(v), char(v >> 8)};
        bytes.append(b, 2);
    }
    void boolean(bool v) { bytes.append(char(v ? 1 : 0)); }

    QByteArray bytes;
};

namespace {
// The bytes of one line record: ten 32-bit fields as writeLine emits them.
constexpr int kLineRecord = 40;
// The fewest bytes a cell record can take: 121 bytes of fixed fields plus the font block, with
// empty text and an empty owned list.
constexpr int kCellRecordMin = 213;

}

// Field order must match writeLine exactly. Drag height is the only line field that is
// range-checked.
bool TemplateFile::readLine(TemplateReader &in, TReportLine &line) {
    return in.i32(line.Fprtlines) && in.i32(line.Flinetype) && in.i32(line.FIndex) && in.i32(line.FMinHeight) &&
           in.i32In(line.FDragHeight, -kFarPagePixels, kFarPagePixels) && in.i32(line.FLineTop) && in.i32(line.FLineRect.Left) && in.i32(line.FLineRect.Top) && in.i32(line.FLineRect.Right) &&
           in.i32(line.FLineRect.Bottom);
}

bool TemplateFile::readCell(TemplateReader &in, TReportCell &c, Links &links) {
    // Field order must match writeCell. Margins, widths, heights and border widths are
    // range-checked as they are read.
    PageRect &r = c.FCellRect, &t = c.FTextRect;
    int length = 0;
    if (!(in.boolean(c.Fisvarray) && in.i32(c.Fvarraytype) && in.i32In(c.FLeftMargin, 0, kMaxPagePixels) &&
          in.i32(c.FCellIndex) && in.i32(c.FCellLeft) && in.i32In(c.FCellWidth, 0, kFarPagePixels) &&
          in.i32(r.Left) && in.i32(r.Top) && in.i32(r.Right) && in.i32(r.Bottom) && in.i32(t.Left) &&
          in.i32(t.Top) && in.i32(t.Right) && in.i32(t.Bottom) &&
          in.i32In(c.FDragCellHeight, -kFarPagePixels, kFarPagePixels) &&
          in.i32In(c.FMinCellHeight, 0, kFarPagePixels) &&
          in.i32(c.FRequiredCellHeight) && in.boolean(c.FLeftLine) &&
          in.i32In(c.FLeftLineWidth, 0, kMaxLineWidth) && in.boolean(c.FTopLine) &&
          in.i32In(c.FTopLineWidth, 0, kMaxLineWidth) && in.boolean(c.FRightLine) &&
          in.i32In(c.FRightLineWidth, 0, kMaxLineWidth) && in.boolean(c.FBottomLine) &&
          in.i32In(c.FBottomLineWidth, 0, kMaxLineWidth) && in.u32(c.FDiagonal) && in.u32(c.FTextColor) &&
          in.u32(c.FBackGroundColor) && in.i32(c.FHorzAlign) && in.i32(c.FVertAlign) &&
          in.i32In(length, 0, kMaxTextUnits)))
        return false;
    const char *text, *font;
    // length is already capped at kMaxTextUnits, so doubling it cannot overflow. The text is
    // stored as UTF-16 little-endian units.
    if (!in.raw(2 * qint64(length), text) || !in.raw(LogFontW::kSize, font)) return false;
    c.FCellText.resize(length);
    for (int i = 0; i < length; ++i)
        c.FCellText[i] = QChar(char16_t(uint8_t(text[2 * i]) | uint8_t(text[2 * i + 1]) << 8));
    c.FLogFont = LogFontW::fromBytes(font);
    int owned = 0;
    // The owned count is checked against the bytes left, at 8 per position, before the list is
    // sized. A huge count therefore fails instead of allocating.
    if (!(in.i32(links.owner.line) && in.i32(links.owner.cell) && in.i32(owned) && owned >= 0 &&
          qint64(owned) * 8 <= in.remaining()))
        return false;
    links.owned.resize(owned);
    for (Position &p : links.owned)
        if (!in.i32(p.line) || !in.i32(p.cell)) return false;
    return true;
}

bool TemplateFile::load(ReportGrid &grid, const QByteArray &bytes, bool forPrint) {
    TemplateReader in(bytes);
    uint16_t magic = 0;
    int scale, pageWidth, pageHeight, pgWidth, pgHeight, billType, dataLine, tablesPerPage, lineCount;
    int px[4], mm[4];
    bool newTable;
    if (!(in.u16(magic) && magic == kMagic && in.i32(scale) && in.i32(pageWidth) && in.i32(pageHeight) &&
          in.i32(pgWidth) && in.i32(pgHeight) && in.i32(billType)))
        return false;
    // Pixel margins are bounded, while the second margin set is read unchecked.
    for (int &m : px)
        if (!in.i32In(m, 0, kMaxPagePixels)) return false;
    for (int &m : mm)
        if (!in.i32(m)) return false;
    // There must be at least 4 bytes left for each line's cell count.
    if (!(in.boolean(newTable) && in.i32(dataLine) && in.i32(tablesPerPage) &&
          in.i32In(lineCount, 0, kMaxLines) && qint64(lineCount) * 4 <= in.remaining()))
        return false;

    // Every count is checked against the bytes left before a cell is made.
    QList<int> counts(lineCount);
    qint64 least = 0;
    // least adds up the smallest size each line can take. For example, 2 lines of 3 cells need at
    // least 2 × (40 + 3 × 213) = 1358 bytes.
    for (int &count : counts) {
        if (!in.i32In(count, 1, kMaxCellsPerLine)) return false;
        least += kLineRecord + qint64(count) * kCellRecordMin;
    }
    if (least > in.remaining()) return false;

    // The lines are held locally, so an early return frees them and never touches the grid.
    std::vector<std::unique_ptr<TReportLine>> lines;
    QList<QList<Links>> links(lineCount);
    for (int l = 0; l < lineCount; ++l) {
        auto line = std::make_unique<TReportLine>();
        if (!readLine(in, *line)) return false;
        links[l].resize(counts[l]);
        for (int k = 0; k < counts[l]; ++k)
            if (!readCell(in, *line->addCell(), links[l][k])) return false;
        lines.push_back(std::move(line));
    }
    // Trailing bytes after the last cell reject the file.
    if (!in.atEnd()) return false;

    // Merge links: an absorbed cell names an owner in an earlier line that
    // lists it, every listed cell names its lister, and no list nests.
    const auto valid = [&](Position p) {
        return p.line >= 0 && p.line < lineCount && p.cell >= 0 && p.cell < counts[p.line];
    };
    // The default position is (-1, -1). A negative coordinate means the cell has no owner.
    const auto hasOwner = [](const Links &x) { return x.owner.line >= 0 && x.owner.cell >= 0; };
    QList<QList<bool>> listed(lineCount);
    for (int l = 0; l < lineCount; ++l) listed[l].fill(false, counts[l]);
    for (int l = 0; l < lineCount; ++l) {
        for (int k = 0; k < counts[l]; ++k) {
            const Links &x = links[l][k];
            // An owner must be a valid cell in an earlier line. It must not itself have an owner,
            // and the absorbed cell must own nothing.
            if (hasOwner(x) && !(valid(x.owner) && x.owner.line < l && x.owned.isEmpty() &&
                                 !hasOwner(links[x.owner.line][x.owner.cell])))
                return false;
            for (Position p : x.owned) {
                // Each listed cell must lie in a later line, be listed only once, and name this
                // cell as its owner.
                if (!valid(p) || p.line <= l || listed[p.line][p.cell]) return false;
                const Position back = links[p.line][p.cell].owner;
                if (back.line != l || back.cell != k) return false;
                listed[p.line][p.cell] = true;
            }
        }
    }
    // A cell that names an owner must also appear in that owner's list, so links agree in both
    // directions.
    for (int l = 0; l < lineCount; ++l)
        for (int k = 0; k < counts[l]; ++k)
            if (hasOwner(links[l][k]) && !listed[l][k]) return false;

    // Only the first body line is checked. Repeating it adds rows − 1 lines, so that total must
    // stay within kMaxLines. Its cells times rows must stay within kMaxBodyCells; for example, 10
    // cells by 20 rows make 200.
    if (forPrint)
        for (int l = 0; l < lineCount; ++l)
            if (lines[l]->Flinetype == 1) {
                const int rows = lines[l]->Fprtlines;
                // A body line of no rows would print a page of nothing.
                if (rows < 1 || rows > kMaxBodyRows || lineCount + rows - 1 > kMaxLines || qint64(counts[l]) * rows > kMaxBodyCells)
                    return false;
                break;
            }

    // Pointer links are set only after every check has passed.
    for (int l = 0; l < lineCount; ++l) {
        for (int k = 0; k < counts[l]; ++k) {
            TReportCell *owner = lines[l]->cell(k);
            for (Position p : links[l][k].owned) {
                TReportCell *cell = lines[p.line]->cell(p.cell);
                cell->FOwnerCell = owner;
                owner->FCellsList.append(cell);
            }
        }
    }

    // From here on the grid changes. The in-place edit is closed and the selection cleared before
    // the old lines are freed.
    grid.closeInPlaceEdit();
    grid.FSelectCells.clear();
    grid.freeAllLines();
    grid.FReportScale = 100;
    grid.FPageWidth = pageWidth;
    grid.FPageHeight = pageHeight;
    grid.Fpgwidth = pgWidth;
    grid.Fpgheight = pgHeight;
    grid.FBilltype = billType;
    // The page size is multiplied by ten for the printer and clamped to [0, INT32_MAX]. For
    // example, 210 becomes 2100, and a negative size becomes 0.
    const auto tenths = [](int v) { return int(std::clamp<qint64>(qint64(v) * 10, 0, INT32_MAX)); };
    ReportPrinter::current().setPaperSize(tenths(pgWidth), tenths(pgHeight));
    grid.FLeftMargin = px[0];
    grid.FTopMargin = px[1];
    grid.FRightMargin = px[2];
    grid.FBottomMargin = px[3];
    grid.FLeftMargin1 = mm[0];
    grid.FTopMargin1 = mm[1];
    grid.FRightMargin1 = mm[2];
    grid.FBottomMargin1 = mm[3];
    grid.FNewTable = newTable;
    grid.FDataLine = dataLine;
    grid.FTablePerPage = tablesPerPage;
    for (auto &line : lines) {
        line->FReportControl = &grid;
        grid.FLineList.push_back(std::move(line));
    }
    // The body line is repeated only for printing, before relayout positions the lines.
    if (forPrint) grid.repeatBodyLine();
    grid.relayout(forPrint);
    grid.CalcWndSize();
    grid.repaintAll();
    return true;
}

void TemplateFile::writeLine(TemplateWriter &out, const TReportLine &line) {
    for (int v : {line.Fprtlines, line.Flinetype, line.FIndex, line.FMinHeight, line.FDragHeight, line.FLineTop,
                  line.FLineRect.Left, line.FLineRect.Top, line.FLineRect.Right, line.FLineRect.Bottom})
        out.i32(v);
}

void TemplateFile::writeCell(TemplateWriter &out, const TReportCell &c, Position owner,
                             const QList<Position> &owned) {
    const PageRect &r = c.FCellRect, &t = c.FTextRect;
    out.boolean(c.Fisvarray);
    for (int v : {c.Fvarraytype, c.FLeftMargin, c.FCellIndex, c.FCellLeft, c.FCellWidth, r.Left, r.Top, r.Right,
                  r.Bottom, t.Left, t.Top, t.Right, t.Bottom, c.FDragCellHeight, c.FMinCellHeight,
                  c.FRequiredCellHeight})
        out.i32(v);
    const std::pair<bool, int> borders[] = {{c.FLeftLine, c.FLeftLineWidth},
                                            {c.FTopLine, c.FTopLineWidth},
                                            {c.FRightLine, c.FRightLineWidth},
                                            {c.FBottomLine, c.FBottomLineWidth}};
    for (auto [on, width] : borders) {
        out.boolean(on);
        out.i32(width);
    }
    out.u32(c.FDiagonal);
    out.u32(c.FTextColor);
    out.u32(c.FBackGroundColor);
    out.i32(c.FHorzAlign);
    out.i32(c.FVertAlign);
    // The text is cut at kMaxTextUnits without splitting a surrogate pair, so the reader's length
    // check passes.
    const QString text = leftUnits(c.FCellText, kMaxTextUnits);
    out.i32(int(text.size()));
    for (QChar ch : text) out.u16(ch.unicode());
    out.bytes.append(c.FLogFont.bytes());
    out.i32(owner.line);
    out.i32(owner.cell);
    out.i32(int(owned.size()));
    for (Position p : owned) {
        out.i32(p.line);
        out.i32(p.cell);
    }
}

QByteArray TemplateFile::save(ReportGrid &grid) {
    // This changes the grid itself, so the file always records scale 100.
    grid.FReportScale = 100;
    TemplateWriter out;
    out.u16(kMagic);
    for (int v : {grid.FReportScale, grid.FPageWidth, grid.FPageHeight, grid.Fpgwidth, grid.Fpgheight,
                  grid.FBilltype, grid.FLeftMargin, grid.FTopMargin, grid.FRightMargin, grid.FBottomMargin,
                  grid.FLeftMargin1, grid.FTopMargin1, grid.FRightMargin1, grid.FBottomMargin1})
        out.i32(v);
    out.boolean(grid.FNewTable);
    out.i32(grid.FDataLine);
    out.i32(grid.FTablePerPage);
    out.i32(grid.lineCount());

    // Links are written as the positions of the cells they name.
    QHash<const TReportCell *, Position> positions;
    for (int l = 0; l < grid.lineCount(); ++l) {
        const TReportLine *line = grid.line(l);
        out.i32(line->cellCount());
        for (int k = 0; k < line->cellCount(); ++k) positions.insert(line->cell(k), {l, k});
    }
    for (int l = 0; l < grid.lineCount(); ++l) {
        const TReportLine *line = grid.line(l);
        writeLine(out, *line);
        for (int k = 0; k < line->cellCount(); ++k) {
            const TReportCell *cell = line->cell(k);
            QList<Position> owned;
            // A pointer missing from the map yields the default position (-1, -1).
            for (const TReportCell *absorbed : cell->FCellsList) owned.append(positions.value(absorbed));
            writeCell(out, *cell, cell->FOwnerCell ? positions.value(cell->FOwnerCell) : Position{}, owned);
        }
    }
    return out.bytes;
}
