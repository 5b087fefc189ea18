/*
 * Collects a worksheet's cells, sizes, merges and style layers in memory, with a path for
 * streaming rows out. writeRowsBefore moves finished rows into a temporary binary spool and
 * refuses later changes to them, and readSpool replays those rows in order. Mutators check cell
 * bounds and, where rows are touched, the streaming boundary, throwing SheetError before changing
 * state. Cells of a row stay sorted by column.
 */
#include "Worksheet.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

void checkCell(int row, int col) {
    if (row < 1 || row > kMaxRows || col < 1 || col > kMaxColumns)
        throw SheetError(QStringLiteral("单元格 (%1, %2) 超出工作表范围").arg(row).arg(col));
}

}  // namespace

// The rows a sheet streamed out, kept in a temporary file until the workbook is written.
class RowSpool {
public:
    // Each spooled row is the row number and cell count, then for each cell its column, kind and
    // that kind's payload; read must mirror this order exactly.
    RowSpool() : file_(QDir::tempPath() + "/vellumark-rows-XXXXXX") {
        if (!file_.open()) throw SheetError(QStringLiteral("无法建立临时文件：%1").arg(file_.errorString()));
        out_.setDevice(&file_);
        // The machine's own order: texts go out and come back without swapping bytes.
        out_.setByteOrder(QDataStream::LittleEndian);
    }

    void write(int row, const std::vector<Worksheet::Cell> &cells) {
        out_ << qint32(row) << quint32(cells.size());
        for (const Worksheet::Cell &c : cells) {
            out_ << qint32(c.col) << quint8(c.value.kind());
            switch (c.value.kind()) {
            case CellValue::Kind::Empty: break;
            case CellValue::Kind::Text: out_ << c.value.textValue(); break;
            case CellValue::Kind::Number: out_ << c.value.numberValue() << qint8(c.value.places()); break;
            case CellValue::Kind::Date:
            case CellValue::Kind::DateTime: {
                // The day and the time of day alone: a local time read back
                // would ask the time zone again for every cell.
                const QDateTime &d = c.value.dateValue();
                out_ << qint64(d.date().toJulianDay()) << qint32(d.time().msecsSinceStartOfDay());
                break;
            }
            }
        }
        // The stream status is checked once per row, after all its cells are written.
        if (out_.status() != QDataStream::Ok)
            throw SheetError(QStringLiteral("临时文件写入失败：%1").arg(file_.errorString()));
    }

    void read(const std::function<void(int, const std::vector<Worksheet::Cell> &)> &visit) {
        // Flushes the writing stream's file, then reads it through a second handle opened by name,
        // which leaves the writer's position untouched.
        file_.flush();
        QFile in(file_.fileName());
        if (!in.open(QIODevice::ReadOnly))
            throw SheetError(QStringLiteral("临时文件读取失败：%1").arg(in.errorString()));
        QDataStream s(&in);
        s.setByteOrder(QDataStream::LittleEndian);
        std::vector<Worksheet::Cell> cells;
        while (!s.atEnd()) {
            qint32 row = 0;
            quint32 count = 0;
            s >> row >> count;
            cells.clear();
            for (quint32 i = 0; i < count; ++i) {
                qint32 col = 0;
                quint8 kind = 0;
                s >> col >> kind;
                CellValue v;
                switch (CellValue::Kind(kind)) {
                case CellValue::Kind::Empty: break;
                case CellValue::Kind::Text: { QString t; s >> t; v = CellValue::text(t); break; }
                case CellValue::Kind::Number: {
                    double d = 0;
                    qint8 places = -1;
                    s >> d >> places;
                    // Places of -1 restore the general format; 0 to 4 go back through the clamping
                    // factory unchanged.
                    v = places < 0 ? CellValue::number(d) : CellValue::number(d, places);
                    break;
                }
                case CellValue::Kind::Date:
                case CellValue::Kind::DateTime: {
                    qint64 day = 0;
                    qint32 msecs = 0;
                    s >> day >> msecs;
                    // The value is rebuilt through CellValue::date, so midnight again gives a date
                    // and any other time a date-time.
                    v = CellValue::date(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs),
                                                  Qt::UTC));
                    break;
                }
                }
                cells.push_back({col, v});
            }
            if (s.status() != QDataStream::Ok) throw SheetError(QStringLiteral("临时文件已损坏"));
            // The cells vector is reused for every row, so visit must copy whatever it keeps.
            visit(row, cells);
        }
    }

private:
    QTemporaryFile file_;
    QDataStream out_;
};

// Only non-zero members of over replace this style's, so layers applied in order let later
// settings win attribute by attribute.
void CellStyle::apply(const CellStyle &over) {
    if (over.align) align = over.align;
    if (over.fontSize) fontSize = over.fontSize;
    if (over.bold) bold = over.bold;
    if (over.borders) borders = over.borders;
}

void SheetColumn::setColumnWidth(double width) { sheet_->setColumnWidth(col_, width); }

void SheetColumn::setHorizontalAlignment(HAlign align) { sheet_->setColumnAlignment(col_, align); }

Worksheet::Worksheet(const QString &name) : name_(name) {}

Worksheet::~Worksheet() = default;

// A name is refused, with the old name kept, when it is empty, over 31 characters, starts or ends
// with an apostrophe, or holds any of []:*?/\.
void Worksheet::setName(const QString &name) {
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    const bool bad = name.isEmpty() || name.size() > 31 || name.startsWith('\'') || name.endsWith('\'') ||
                     std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
    if (bad) throw SheetError(QStringLiteral("工作表名称无效：%1").arg(name));
    name_ = name;
}

// Rows below streamedBefore_ are already in the spool and can no longer change.
void Worksheet::checkRows(int firstRow) const {
    if (firstRow < streamedBefore_)
        throw SheetError(QStringLiteral("第%1行已经写出，不能再改").arg(firstRow));
}

void Worksheet::setCell(int row, int col, const CellValue &value) {
    checkCell(row, col);
    checkRows(row);
    // Only numbers and dates widen a column's record, and the record only grows, even when the
    // cell is later overwritten.
    if (const int length = value.figureLength()) {
        int &widest = widestFigures_[col];
        widest = std::max(widest, length);
    }
    std::vector<Cell> &cells = rows_[row];
    // This is the fast path for cells written left to right; otherwise a binary search keeps the
    // row sorted. With columns 1, 3 and 5, setting 3 replaces that cell and setting 4 inserts
    // before 5.
    if (cells.empty() || cells.back().col < col) {
        cells.push_back({col, value});
        return;
    }
    auto at = std::lower_bound(cells.begin(), cells.end(), col, [](const Cell &c, int v) { return c.col < v; });
    if (at != cells.end() && at->col == col)
        at->value = value;
    else
        cells.insert(at, {col, value});
}

SheetRange Worksheet::Range(const CellRect &rect) {
    checkCell(rect.firstRow, rect.firstCol);
    checkCell(rect.lastRow, rect.lastCol);
    // Both corners are checked before they are ordered, so either corner may come first.
    CellRect r{std::min(rect.firstRow, rect.lastRow), std::min(rect.firstCol, rect.lastCol),
               std::max(rect.firstRow, rect.lastRow), std::max(rect.firstCol, rect.lastCol)};
    return SheetRange(*this, r);
}

void Worksheet::setColumnWidth(int col, double width) {
    checkCell(1, col);
    // Widths run from 0 to 255; widths are not tied to rows, so streaming does not block them.
    if (width < 0 || width > 255) throw SheetError(QStringLiteral("列宽无效：%1").arg(width));
    columnWidths_[col] = width;
}

void Worksheet::setColumnAlignment(int col, HAlign align) {
    checkCell(1, col);
    checkRows(1);  // the column's format is folded into every cell of it
    columnAlign_[col] = align;
}

void Worksheet::setRowHeight(int row, double points) {
    checkCell(row, 1);
    checkRows(row);
    // Heights run from 0 to 409 points; the streaming check comes first, so a streamed row is
    // refused even with a valid height.
    if (points < 0 || points > 409) throw SheetError(QStringLiteral("行高无效：%1").arg(points));
    rowHeights_[row] = points;
}

void Worksheet::addMerge(const CellRect &rect) {
    // A single cell is ignored before any check. An identical merge is ignored, and any other
    // overlap is refused with its A1 text, such as B2:D3.
    if (rect.single()) return;
    checkRows(rect.firstRow);
    for (const CellRect &m : merges_) {
        if (m == rect) return;
        if (m.overlaps(rect))
            throw SheetError(QStringLiteral("合并区域 %1%2:%3%4 与已合并的区域重叠")
                                 .arg(columnLetters(rect.firstCol)).arg(rect.firstRow)
                                 .arg(columnLetters(rect.lastCol)).arg(rect.lastRow));
    }
    merges_.push_back(rect);
}

void Worksheet::addStyle(const CellRect &rect, const CellStyle &style) {
    // Layers keep the order in which they were added.
    checkRows(rect.firstRow);
    styles_.push_back({rect, style});
}

void Worksheet::writeRowsBefore(int row) {
    // The boundary only moves forward. With rows 1 to 50 held, writeRowsBefore(41) spools rows 1
    // to 40 in order and drops them from memory, and any later change below row 41 throws.
    if (row <= streamedBefore_) return;
    auto end = rows_.lower_bound(row);
    // The spool file is made only when there is a row to write.
    if (rows_.begin() != end && !spool_) spool_ = std::make_unique<RowSpool>();
    for (auto it = rows_.begin(); it != end; ++it) {
        spool_->write(it->first, it->second);
        lastSpooledRow_ = it->first;
    }
    rows_.erase(rows_.begin(), end);
    streamedBefore_ = row;
}

// The highest row anything touches, spooled or held, including heights, merges and style layers;
// column widths do not count.
int Worksheet::lastRow() const {
    int last = lastSpooledRow_;
    if (!rows_.empty()) last = std::max(last, rows_.rbegin()->first);
    if (!rowHeights_.empty()) last = std::max(last, rowHeights_.rbegin()->first);
    for (const CellRect &m : merges_) last = std::max(last, m.lastRow);
    for (const StyledRect &s : styles_) last = std::max(last, s.rect.lastRow);
    return last;
}

void Worksheet::readSpool(const std::function<void(int, const std::vector<Cell> &)> &visit) const {
    // There is nothing to replay when no row was ever streamed.
    if (spool_) spool_->read(visit);
}
