/*
 * Prints a bill from a ReportGrid template, one page per paintPage call. The constructor derives
 * the page count from the body line's rows per page and the body record count, and lists the body
 * columns that total cells sum. paintPage walks every line: each body line takes the next body
 * record, and each data, page-number, date and total cell gets its print text before it is painted
 * in the mode's way. Totals restart on each page and grow as body rows pass, so a total cell after
 * the body lines shows that page's sum. FRowCounter carries across pages, so pages must be painted
 * in order.
 */
#include "BillPrintRun.h"

#include "AmountToCapitals.h"
#include "BillFieldName.h"
#include "CellValueText.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "ReportGrid.h"

#include <QPainter>
#include <algorithm>

namespace {
constexpr int kHeadPart = 0;
constexpr int kBodyPart = 1;

// Line type 1 marks the body line, the same type the bill templates give it.
bool isBodyLine(const TReportLine *line) { return line->Linetype() == 1; }

// A column value as an exact number; false for a value that is none.
bool numberOf(const QVariant &value, Decimal &number) {
    // Null or invalid values add nothing to a total.
    if (value.isNull() || !value.isValid()) return false;
    if (value.metaType() == QMetaType::fromType<Decimal>()) {
        number = value.value<Decimal>();
        return true;
    }
    // Text is trimmed and parsed exactly; a parse failure leaves number untouched and returns
    // false.
    if (value.metaType().id() == QMetaType::QString) {
        const std::optional<Decimal> parsed = Decimal::parse(value.toString().trimmed());
        if (parsed) number = *parsed;
        return parsed.has_value();
    }
    // Any other type goes through its double value, such as an integer 3 giving 3.
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok) number = Decimal::fromDouble(d);
    return ok;
}
}

BillPrintRun::BillPrintRun(ReportGrid &grid, BillPrintMode mode, ClientDataSet *head, ClientDataSet *body)
    : FGrid(grid), FMode(mode), FHead(head), FBody(body) {
    // A blank form prints one page with no records and no totals.
    if (mode == BillPrintMode::BlankForm) {
        FPageCount = 1;
        return;
    }
    int rowsPerPage = 0;
    bool hasBody = false;
    // Only the first body line sets the rows per page, taken from its print-line count.
    for (int i = 0; i < grid.lineCount() && !hasBody; ++i)
        if (isBodyLine(grid.line(i))) {
            hasBody = true;
            rowsPerPage = grid.line(i)->prtlines();
        }
    for (int i = 0; i < grid.lineCount(); ++i) {
        const TReportLine *line = grid.line(i);
        for (int k = 0; k < line->cellCount(); ++k) {
            const TReportCell *cell = line->cell(k);
            // A Total cell counts only when it is marked with Isvarray, while a capitals cell
            // always counts; a placeholder naming no body column gives an empty name, which
            // nextBodyRow skips.
            if ((cell->varraytype() == VarrayType::Total && cell->Isvarray()) || cell->varraytype() == VarrayType::TotalInCapitals)
                FTotals.push_back({GetBillFieldName(cell->CellText(), grid.billtype(), kBodyPart), 0});
        }
    }
    FRecordCount = FBody && FBody->Active() ? FBody->RecordCount() : 0;
    // For example, 12 records at 5 rows per page give 12/5 = 2 full pages plus 1 for the
    // remainder, so 3 pages.
    if (!hasBody)
        FPageCount = 1;
    else if (rowsPerPage > 0)
        FPageCount = FRecordCount / rowsPerPage + (FRecordCount % rowsPerPage > 0 ? 1 : 0);
}

QString BillPrintRun::jobTitle(BillPrintMode mode) {
    switch (mode) {
    case BillPrintMode::FormAndData:
        return QStringLiteral("票据");
    case BillPrintMode::DataOnly:
        return QStringLiteral("单据内容");
    case BillPrintMode::BlankForm:
        return QStringLiteral("空单据");
    }
    return QString();
}

void BillPrintRun::paintPage(QPainter &painter, int page) {
    // Totals are per page, so each page starts from zero.
    for (TMyTotal &total : FTotals) total.value = Decimal();
    for (int i = 0; i < FGrid.lineCount(); ++i) {
        const TReportLine *line = FGrid.line(i);
        const bool bodyLine = isBodyLine(line);
        // The row advances before the line's cells are filled, so FRowCounter - 1 is the record
        // those cells show.
        if (bodyLine && FMode != BillPrintMode::BlankForm) nextBodyRow();
        for (int k = 0; k < line->cellCount(); ++k) {
            TReportCell *cell = line->cell(k);
            if (FMode != BillPrintMode::BlankForm) setPrintText(cell, bodyLine, page);
            // The print text is set on every cell, but cells with an owner cell are not painted
            // themselves.
            if (cell->OwnerCell()) continue;
            switch (FMode) {
            case BillPrintMode::FormAndData:
                cell->PaintCell(painter, true);
                break;
            case BillPrintMode::DataOnly:
                cell->Paintcellvarray(painter, true);
                break;
            case BillPrintMode::BlankForm:
                cell->PaintCellgrid(painter, true);
                break;
            }
        }
    }
}

void BillPrintRun::nextBodyRow() {
    ++FRowCounter;
    // Once past the last record the flag stays set: with 7 records at 5 rows per page, page 2
    // prints rows 6 and 7 and leaves rows 8 to 10 blank.
    if (FRowCounter > FRecordCount) FNoMoreRows = true;
    if (FNoMoreRows) return;
    for (TMyTotal &total : FTotals) {
        if (total.nametext.isEmpty()) continue;
        const int field = FBody->fieldIndex(total.nametext);
        Decimal number;
        // A missing column or a value that is not a number leaves the total unchanged.
        if (field >= 0 && numberOf(FBody->valueAt(FRowCounter - 1, field), number)) total.value += number;
    }
}

void BillPrintRun::setPrintText(TReportCell *cell, bool bodyLine, int page) const {
    const QString &text = cell->CellText();
    switch (VarrayType(cell->varraytype())) {
    case VarrayType::Data:
        cell->setcellvarraytext(dataValue(text, bodyLine));
        break;
    case VarrayType::PageNumbers:
        // Page 2 of 3 reads 第2页共3页.
        cell->setcellvarraytext(QStringLiteral("第%1页共%2页").arg(page).arg(FPageCount));
        break;
    case VarrayType::PrintDate:
        cell->setcellvarraytext(CellValueText(clockNow().date()));
        break;
    case VarrayType::Total:
        cell->setcellvarraytext(u'∑' + CellValueText(QVariant::fromValue(totalOf(text))));
        break;
    case VarrayType::TotalInCapitals:
        cell->setcellvarraytext(AmountToCapitals(totalOf(text)));
        break;
    default:
        break;
    }
}

// A column the dataset lacks prints nothing, as a placeholder naming no
// column does, so a template of the other bill type prints whole pages.
QString BillPrintRun::dataValue(const QString &text, bool bodyLine) const {
    if (text.isEmpty()) return QString();
    ClientDataSet *dataset = bodyLine ? FBody : FHead;
    if (!dataset || (bodyLine && FNoMoreRows)) return QString();
    const QString column = GetBillFieldName(text, FGrid.billtype(), bodyLine ? kBodyPart : kHeadPart);
    const int field = column.isEmpty() ? -1 : dataset->fieldIndex(column);
    if (field < 0) return QString();
    // Body cells read the record by row index; head and foot cells read the head dataset's current
    // record.
    return CellValueText(bodyLine ? dataset->valueAt(FRowCounter - 1, field) : dataset->Fields(field).Value());
}

Decimal BillPrintRun::totalOf(const QString &text) const {
    const QString column = GetBillFieldName(text, FGrid.billtype(), kBodyPart);
    const auto it = std::find_if(FTotals.begin(), FTotals.end(),
                                 [&](const TMyTotal &total) { return total.nametext == column; });
    // A column with no total entry prints as zero.
    return it == FTotals.end() ? Decimal() : it->value;
}

void BillPrintRun::finish() {
    // FRowCounter can run past the record count on blank trailing rows, so the position is
    // clamped; with no rows printed, or while the dataset is not browsing, it is not moved.
    const int last = std::min(FRowCounter, FRecordCount);
    if (last > 0 && FBody->state() == ClientDataSet::State::Browse) FBody->setRecNo(last);
}

void fitPageToArea(QPainter &painter, QSize pagePixels, QSize area) {
    if (pagePixels.isEmpty()) return;
    // For example, a 1000x600 page in a 500x500 area gives min(0.5, 0.833) = 0.5, so the width
    // fits and the height is left over; earlier transforms are discarded first.
    const double scale = std::min(double(area.width()) / pagePixels.width(), double(area.height()) / pagePixels.height());
    painter.resetTransform();
    painter.scale(scale, scale);
}
