/*
 * Turns pasted tab-separated text into cells, then into opening stock rows. readtabbedtext walks
 * the text once with two flags, quoted and cellstart, so quoted cells can hold tabs and line
 * breaks. readopeningstock reads rows from the top, takes columns by their 1-based number and
 * parses the figures, then leaves the final check of each row to checkopeningstockrow. The reading
 * ends at the first row with no name or unit, or at the first bad one, and keeps the rows read
 * before it.
 */
#include "OpeningStockText.h"

#include "DataProcess.h"
#include "StoredDecimal.h"

#include <algorithm>

QVector<QStringList> readtabbedtext(const QString &text) {
    QVector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    // A quote opens a quoted cell only as a cell's first character; a quote anywhere else is kept
    // as text.
    bool cellstart = true;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote gives one quote and a single quote closes the cell;
            // tabs and line breaks are kept.
            if (c == '"' && i + 1 < n && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        if (c == '"' && cellstart) {
            quoted = true;
            cellstart = false;
        } else if (c == '\t') {
            row << cell;
            cell.clear();
            cellstart = true;
        } else if (c == '\n' || c == '\r') {
            // CRLF counts as one break, and a lone CR or LF also ends the row.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
            cellstart = true;
        } else {
            cell += c;
            cellstart = false;
        }
    }
    // Keeps a last row that has no line break after it. Text ending in a break adds no empty row,
    // and empty text gives no rows. For example, a, tab, "b""c", newline gives one row of a and
    // b"c.
    if (!cellstart || !cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

namespace {

// Columns count from 1; a column past the row's end reads as empty.
QString cellof(const QStringList &row, int column) { return column <= row.size() ? row[column - 1].trimmed() : QString(); }

enum class Figure { Number, NotNumber, OutOfRange };

// A plain decimal number as the import takes it: digits with at most one
// point, no larger than the columns hold.
Figure figureof(const QString &text, Decimal &value) {
    // The text must pass IsNumericStr and hold at least one digit; a number StoredDecimal::parse
    // can't hold is out of range.
    if (!IsNumericStr(text) || !std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return Figure::NotNumber;
    const std::optional<Decimal> d = StoredDecimal::parse(text);
    if (!d) return Figure::OutOfRange;
    value = *d;
    return Figure::Number;
}

}  // namespace

OpeningStockReading readopeningstock(const QString &text, bool listonly) {
    OpeningStockReading reading;
    const QVector<QStringList> cells = readtabbedtext(text);
    // The loop ends only by returning. Rows past the last cell read as empty, so a run with no bad
    // row always ends as complete.
    for (int i = 0;; ++i) {
        const QStringList row = i < cells.size() ? cells[i] : QStringList();
        const QString at = QStringLiteral("第%1行：").arg(i + 1);
        OpeningStockRow r{cellof(row, 1), cellof(row, 2), cellof(row, 3), {}, {}, {}};
        const QString qty = cellof(row, 4);
        // With listonly, an empty quantity doesn't end the reading.
        if (r.mname.isEmpty() || r.munit.isEmpty() || (!listonly && qty.isEmpty())) {
            reading.message = QStringLiteral("倒入完成");
            reading.complete = true;
            return reading;
        }
        if (!listonly) {
            const QString amount = cellof(row, 5);
            const struct {
                const QString &text;
                Decimal &value;
                const char *caption, *notnumber;
            } figures[] = {{qty, r.qty, "数量", "**数量**倒入非数据值，倒入无效！"},
                           {amount, r.dprice, "金额", "**金额**值倒入非数据值，倒入无效！"}};
            for (const auto &f : figures) {
                // An empty text counts as a number and leaves the figure as the row set it up.
                // Only the amount can be empty here, since an empty quantity has already ended the
                // reading.
                const Figure read = f.text.isEmpty() ? Figure::Number : figureof(f.text, f.value);
                if (read == Figure::NotNumber) reading.message = at + QString::fromUtf8(f.notnumber);
                if (read == Figure::OutOfRange) reading.message = openingfigureoutofrange(i + 1, QString::fromUtf8(f.caption));
                // The first bad figure ends the reading with complete still false; the rows read
                // before it stay in reading.rows.
                if (read != Figure::Number) return reading;
            }
            r.remark = cellof(row, 6);
        }
        // The 1-based row number goes to the check so its message can name the row.
        const QString refused = checkopeningstockrow(r, i + 1, listonly);
        if (!refused.isEmpty()) {
            reading.message = refused;
            return reading;
        }
        reading.rows << r;
    }
}
