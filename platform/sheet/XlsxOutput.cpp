/*
 * Writes a Workbook to an xlsx file through libxlsxwriter in constant-memory mode, where rows go
 * out in the order they are written. writeXlsx makes one SheetWriter per sheet, and all of them
 * share one cache of lxw_format objects keyed by a packed FormatKey, so identical formats are
 * added to the workbook once. Each writer sets the columns first, then walks the rows top to
 * bottom, filling gaps so that heights, styled ranges and merges on rows without cells still come
 * out. A cell's format folds the column alignment, then every styled range covering it, then the
 * number or date format its value asks for. Any libxlsxwriter error becomes a SheetError.
 */
#include "XlsxOutput.h"

#include "Workbook.h"

#include <xlsxwriter.h>

#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Fixed0 to Fixed4: numbers with that many decimals.
enum class NumFormat : quint8 { None, Date, DateTime, Fixed0, Fixed1, Fixed2, Fixed3, Fixed4 };

// What one cell's format holds once the column's, the ranges' and the value's parts are folded.
struct FormatKey {
    HAlign align = HAlign::General;
    int fontSize100 = 0;  // 0: the workbook's default size
    bool bold = false;
    bool borders = false;
    NumFormat num = NumFormat::None;

    // Bits 0-7 hold align, 8-39 the font size in hundredths, 40 bold, 41 borders, and 42 up the
    // number format, so keys with equal parts pack equal; for example, a size of 10.5 puts 1050
    // into bits 8 and up.
    quint64 packed() const {
        return quint64(align) | quint64(fontSize100) << 8 | quint64(bold) << 40 | quint64(borders) << 41 |
               quint64(num) << 42;
    }
    // A key equal to the default one needs no format; format() then passes null, which
    // libxlsxwriter writes with its default format.
    bool plain() const { return packed() == FormatKey().packed(); }
};

// Every libxlsxwriter call goes through here, so any failed write aborts the whole file with the
// library's message.
void check(lxw_error err) {
    if (err != LXW_NO_ERROR) throw SheetError(QString::fromUtf8(lxw_strerror(err)));
}

// A control character that XML refuses.
bool refused(QChar c) { return c.unicode() < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

// A text as the file can hold it: no control characters XML refuses, at most 32767 characters.
QByteArray cellText(const QString &text) {
    // The common case converts the text as it is, without a copy.
    if (text.size() <= 32767 && std::none_of(text.begin(), text.end(), refused)) return text.toUtf8();
    QString t = text;
    // Refused characters are removed before truncating, so the 32767 limit counts only the
    // characters kept, measured in UTF-16 units.
    t.removeIf(refused);
    if (t.size() > 32767) t.truncate(32767);
    return t.toUtf8();
}

// Writes one Worksheet into a new libxlsxwriter sheet; rows must reach the library in ascending
// order because the workbook runs in constant-memory mode.
class SheetWriter {
public:
    SheetWriter(lxw_workbook *book, const Worksheet &sheet, QHash<quint64, lxw_format *> &formats)
        : book_(book), sheet_(sheet), formats_(formats) {
        // libxlsxwriter returns null for a name it rejects, including one a sheet already has.
        ws_ = workbook_add_worksheet(book, sheet.Name().toUtf8().constData());
        if (!ws_) throw SheetError(QStringLiteral("工作表名称无效：%1").arg(sheet.Name()));
        // Merges are keyed by their last row so that writeRow finds a row's merges with one
        // equal_range.
        for (const CellRect &m : sheet.merges()) mergesByLastRow_.emplace(m.lastRow, m);
    }

    void write() {
        if (sheet_.landscape()) worksheet_set_landscape(ws_);
        writeColumns();
        const int last = sheet_.lastRow();
        // next is the first row not yet written. With cells in rows 2 and 5 and lastRow 7, rows 1,
        // 3, 4, 6 and 7 get the empty list; writeRow returns at once for those with nothing on
        // them.
        int next = 1;
        static const std::vector<Worksheet::Cell> none;
        sheet_.forEachRow([&](int row, const std::vector<Worksheet::Cell> &cells) {
            for (; next < row; ++next) writeRow(next, none);
            writeRow(row, cells);
            next = row + 1;
        });
        for (; next <= last; ++next) writeRow(next, none);
    }

private:
    lxw_format *format(const FormatKey &key) {
        if (key.plain()) return nullptr;
        // The slot is inserted as null on first lookup and filled below, so each distinct key
        // makes one workbook format.
        lxw_format *&f = formats_[key.packed()];
        if (!f) {
            f = workbook_add_format(book_);
            if (key.align == HAlign::Center) format_set_align(f, LXW_ALIGN_CENTER);
            if (key.fontSize100) format_set_font_size(f, key.fontSize100 / 100.0);
            if (key.bold) format_set_bold(f);
            if (key.borders) format_set_border(f, LXW_BORDER_THIN);
            if (key.num == NumFormat::Date) format_set_num_format(f, "yyyy-mm-dd");
            if (key.num == NumFormat::DateTime) format_set_num_format(f, "yyyy-mm-dd hh:mm:ss");
            if (key.num >= NumFormat::Fixed0) {
                // For example, Fixed3 is enum value 6 and Fixed0 is 3, so places is 3 and the
                // format is "0.000".
                const int places = int(key.num) - int(NumFormat::Fixed0);
                format_set_num_format(f, places == 0 ? "0" : QByteArray("0.").append(places, '0').constData());
            }
        }
        return f;
    }

    // Only the attributes a style sets override the key, so of two styles covering a cell, the
    // later one in styles() wins for an attribute both set.
    static void fold(FormatKey &key, const CellStyle &s) {
        if (s.align) key.align = *s.align;
        // Hundredths keep the key integral: 10.5 points becomes 1050.
        if (s.fontSize) key.fontSize100 = int(std::lround(*s.fontSize * 100));
        if (s.bold) key.bold = *s.bold;
        if (s.borders) key.borders = *s.borders;
    }

    FormatKey columnKey(int col) const {
        FormatKey key;
        const auto a = sheet_.columnAlignments().find(col);
        if (a != sheet_.columnAlignments().end()) key.align = a->second;
        return key;
    }

    // A column the sheet gives no width is as wide as its widest figure, so
    // that no figure shows as "####"; one character more keeps it off the border.
    double widthOf(int col) const {
        const auto w = sheet_.columnWidths().find(col);
        if (w != sheet_.columnWidths().end()) return w->second;
        const auto f = sheet_.widestFigures().find(col);
        if (f == sheet_.widestFigures().end()) return LXW_DEF_COL_WIDTH;
        // A widest figure of 15 gives 16 characters; one of 3 gives 4, raised to
        // LXW_DEF_COL_WIDTH; nothing goes past 255.
        return std::clamp(double(f->second + 1), LXW_DEF_COL_WIDTH, 255.0);
    }

    void writeColumns() {
        // The union of the columns that have a width, an alignment or a figure; each is set once,
        // 1-based in the sheet and 0-based in libxlsxwriter.
        std::map<int, bool> cols;
        for (const auto &[c, w] : sheet_.columnWidths()) cols[c] = true;
        for (const auto &[c, a] : sheet_.columnAlignments()) cols[c] = true;
        for (const auto &[c, f] : sheet_.widestFigures()) cols[c] = true;
        for (const auto &[c, unused] : cols)
            check(worksheet_set_column(ws_, lxw_col_t(c - 1), lxw_col_t(c - 1), widthOf(c), format(columnKey(c))));
    }

    // A null value marks a column a styled range covers but no cell fills; it is written as a
    // formatted blank.
    struct Slot {
        int col;
        const CellValue *value;
    };

    void writeRow(int row, const std::vector<Worksheet::Cell> &cells) {
        // active_ holds the styled ranges covering this row, which writeSlot reads for each cell.
        active_.clear();
        for (const Worksheet::StyledRect &s : sheet_.styles())
            if (s.rect.firstRow <= row && row <= s.rect.lastRow) active_.push_back(&s);
        const auto height = sheet_.rowHeights().find(row);
        const auto merges = mergesByLastRow_.equal_range(row);
        // A row holding nothing is skipped entirely, so no row record is made for it.
        if (cells.empty() && active_.empty() && height == sheet_.rowHeights().end() && merges.first == merges.second)
            return;

        slots_.clear();
        for (const Worksheet::Cell &c : cells) slots_.push_back({c.col, &c.value});
        if (!active_.empty()) {
            styledCols_.clear();
            for (const Worksheet::StyledRect *s : active_)
                for (int c = s->rect.firstCol; c <= s->rect.lastCol; ++c) styledCols_.push_back(c);
            std::sort(styledCols_.begin(), styledCols_.end());
            styledCols_.erase(std::unique(styledCols_.begin(), styledCols_.end()), styledCols_.end());
            // The two-pointer scan relies on the cells being in column order. With cells in
            // columns 2 and 5 and styles over columns 1 to 3, columns 1 and 3 are added, and the
            // sort gives 1, 2, 3, 5.
            size_t i = 0;
            const size_t n = slots_.size();
            for (int c : styledCols_) {
                while (i < n && slots_[i].col < c) ++i;
                if (i == n || slots_[i].col != c) slots_.push_back({c, nullptr});
            }
            // The appended blanks broke the column order, which the writes below need.
            std::sort(slots_.begin(), slots_.end(), [](const Slot &a, const Slot &b) { return a.col < b.col; });
        }

        const lxw_row_t r = lxw_row_t(row - 1);
        // The height is set with no row format.
        if (height != sheet_.rowHeights().end()) check(worksheet_set_row(ws_, r, height->second, nullptr));
        // A merge is recorded on its last row: the rows above have left memory, so
        // the blanks it pads them with are dropped, and the cells written below
        // replace the ones it pads this row with.
        if (merges.first != merges.second) {
            if (!slots_.empty()) writeSlot(r, slots_.front());
            for (auto m = merges.first; m != merges.second; ++m) {
                const CellRect &g = m->second;
                check(worksheet_merge_range(ws_, lxw_row_t(g.firstRow - 1), lxw_col_t(g.firstCol - 1),
                                            lxw_row_t(g.lastRow - 1), lxw_col_t(g.lastCol - 1), "", nullptr));
            }
        }
        // Each slot in column order.
        for (const Slot &s : slots_) writeSlot(r, s);
    }

    void writeSlot(lxw_row_t r, const Slot &s) {
        // Starts from the column alignment and folds in the active ranges covering this column; no
        // range sets num, only the value below does.
        FormatKey key = columnKey(s.col);
        for (const Worksheet::StyledRect *st : active_)
            if (s.col >= st->rect.firstCol && s.col <= st->rect.lastCol) fold(key, st->style);
        const lxw_col_t c = lxw_col_t(s.col - 1);
        // A null value takes the Empty path, so styled empty cells still show their borders or
        // bold.
        const CellValue::Kind kind = s.value ? s.value->kind() : CellValue::Kind::Empty;
        switch (kind) {
        case CellValue::Kind::Empty:
            check(worksheet_write_blank(ws_, r, c, format(key)));
            break;
        case CellValue::Kind::Text: {
            const QByteArray text = cellText(s.value->textValue());
            check(worksheet_write_string(ws_, r, c, text.constData(), format(key)));
            break;
        }
        case CellValue::Kind::Number:
            // A negative places leaves no number format; places 2 gives Fixed0 + 2, that is
            // Fixed2, "0.00".
            if (s.value->places() >= 0) key.num = NumFormat(int(NumFormat::Fixed0) + s.value->places());
            // NaN and infinity cannot be stored as numbers, so the cell is a formatted blank
            // instead.
            if (std::isfinite(s.value->numberValue()))
                check(worksheet_write_number(ws_, r, c, s.value->numberValue(), format(key)));
            else
                check(worksheet_write_blank(ws_, r, c, format(key)));
            break;
        case CellValue::Kind::Date:
        case CellValue::Kind::DateTime: {
            const QDateTime &d = s.value->dateValue();
            // Years outside 1900 to 9999 lie outside the dates Excel can hold, so only the date
            // part goes out as text, even for a DateTime.
            if (d.date().year() < 1900 || d.date().year() > 9999) {
                const QByteArray text = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                check(worksheet_write_string(ws_, r, c, text.constData(), format(key)));
                break;
            }
            key.num = kind == CellValue::Kind::Date ? NumFormat::Date : NumFormat::DateTime;
            const QTime t = d.time();
            // Milliseconds become fractional seconds: 12:30:15.250 gives 15.25.
            lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(), t.hour(), t.minute(),
                            t.second() + t.msec() / 1000.0};
            check(worksheet_write_datetime(ws_, r, c, &dt, format(key)));
            break;
        }
        }
    }

    lxw_workbook *book_;
    const Worksheet &sheet_;
    // Owned by writeXlsx and shared by every sheet's writer; the formats themselves belong to the
    // workbook.
    QHash<quint64, lxw_format *> &formats_;
    lxw_worksheet *ws_ = nullptr;
    // Several merges may end on the same row.
    std::multimap<int, CellRect> mergesByLastRow_;
    // Reused from row to row to keep the buffers from being reallocated.
    std::vector<const Worksheet::StyledRect *> active_;
    std::vector<Slot> slots_;
    std::vector<int> styledCols_;
};

}  // namespace

void writeXlsx(const Workbook &book, const QString &path) {
    lxw_workbook_options options{};
    // Constant-memory mode is why SheetWriter writes strictly row by row.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = path.toUtf8();
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    // workbook_new_opt returns null when the file cannot be created.
    if (!wb) throw SheetError(QStringLiteral("无法建立文件：%1").arg(path));
    QHash<quint64, lxw_format *> formats;
    try {
        for (int i = 0; i < book.Count(); ++i) SheetWriter(wb, book.sheet(i), formats).write();
    } catch (...) {
        // On any exception the workbook is freed without being closed, and the exception passes
        // on.
        lxw_workbook_free(wb);
        throw;
    }
    // workbook_close writes the file and frees the workbook whether it succeeds or not, so wb is
    // not freed again here.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw SheetError(QStringLiteral("文件 %1 保存失败：%2").arg(path, QString::fromUtf8(lxw_strerror(err))));
}
