/*
 * Turns dataset records and statistics-grid texts into typed spreadsheet cells, and writes them as
 * bordered blocks of size-10 text. Each copy routine first styles its whole target block through
 * styleblock. It then walks the records or grid rows in ascending order, setting the cells of one
 * row and then calling writeRowsBefore with that row's number. The styling has to come first
 * because the rows above the current one are handed off as the copy goes. A field value becomes a
 * cell through ExcelFieldValue, by field type, and ExcelFieldCell then adds decimal places chosen
 * by the field's name; grid texts go through ExcelGridValue, by column kind.
 */
#include "ExcelExport.h"

#include "ClientDataSet.h"

#include "FigureFormats.h"
#include "StatGrid.h"

#include <QDateTime>

namespace {

// Borders and font size 10 on a copied block, set before its rows are written.
void styleblock(Worksheet &sheet, int firstrow, int firstcol, int rowcount, int colcount) {
    // With no columns there is no block to style. Without this check the range would end left of
    // its start: colcount 0 from column 3 ends at column 2.
    if (colcount < 1) return;
    SheetRange block = sheet.Range(ExcelRangeText(firstrow, firstcol, rowcount, colcount));
    block.setBorders();
    block.setFontSize(10);
}

// Writes the records, each through put(record, sheet row), streaming the rows above.
template <class Put> void copyrecords(ClientDataSet &dataset, Worksheet &sheet, int firstrow, Put put) {
    // The record count is read once, and records are reached by index k through the put callback,
    // so rows come out in record order from firstrow on.
    const int n = dataset.RecordCount();
    for (int k = 0; k < n; ++k) {
        put(k, firstrow + k);
        // This is called only after every cell of the row is set, so the rows must be written in
        // ascending order.
        sheet.writeRowsBefore(firstrow + k);
    }
}

}  // namespace

void ExcelColName(int colnum, QString &colname) {
    // A number below 1 leaves the caller's text untouched rather than clearing it.
    if (colnum < 1) return;
    colname = columnLetters(colnum);
}

QString ExcelRangeText(int firstrow, int firstcol, int rowcount, int colcount) {
    // The last row and column are first + count - 1: (2, 3, 4, 2) gives C2:D5.
    return columnLetters(firstcol) + QString::number(firstrow) + ':' + columnLetters(firstcol + colcount - 1) +
           QString::number(firstrow + rowcount - 1);
}

CellValue ExcelFieldValue(const QVariant &value, FieldType fieldtype) {
    // Nullness is decided once, before the type switch, so that each branch can map a null to its
    // own empty form.
    const bool null = isNullValue(value);
    switch (fieldtype) {
    case FieldType::Text:
        return CellValue::text(null ? QString() : value.toString());
    case FieldType::Blob:
        return CellValue::text(null ? QString() : QString::fromUtf8(value.toByteArray()));
    case FieldType::DateTime:
        return null ? CellValue() : CellValue::date(value.toDateTime());
    case FieldType::Integer:
        return CellValue::number(null ? 0 : double(value.toLongLong()));
    case FieldType::Flag:
        return CellValue::number(null ? 0 : (value.toBool() ? 1 : 0));
    // Decimal breaks out to the shared number handling below, and so does any type value the
    // switch does not list.
    case FieldType::Decimal:
        break;
    }
    if (null) return CellValue::number(0);
    if (value.metaType() == QMetaType::fromType<Decimal>()) return CellValue::number(value.value<Decimal>().toDouble());
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) throw SheetError(QStringLiteral("“%1”不是数值").arg(value.toString()));
    return CellValue::number(number);
}

CellValue ExcelFieldCell(const QVariant &value, const FieldDef &field) {
    const CellValue cell = ExcelFieldValue(value, field.type);
    // A negative place count, or a cell that is not a number, leaves the cell as ExcelFieldValue
    // made it.
    const int places = figureplaces(figurekind(field.name));
    if (cell.kind() != CellValue::Kind::Number || places < 0) return cell;
    return CellValue::number(cell.numberValue(), places);
}

CellValue ExcelGridValue(const StatGrid &grid, int col, int row) {
    const QStringView text = grid.cellView(col, row);
    const StatGrid::Kind kind = grid.kind(col);
    // An empty text stays an empty text cell in every column kind, so an empty figure is never
    // written as 0.
    if (text.isEmpty() || kind == StatGrid::Kind::Text) return CellValue::text(text.toString());
    if (kind == StatGrid::Kind::Date) {
        // A date is tried first with its time, then as an ISO date taken at the start of the day;
        // text that neither reading accepts stays text.
        QDateTime date = QDateTime::fromString(text.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!date.isValid()) date = QDate::fromString(text, Qt::ISODate).startOfDay();
        return date.isValid() ? CellValue::date(date) : CellValue::text(text.toString());
    }
    // The remaining kinds are figures. Decimal::parse rejects a non-number, and that text stays a
    // text cell instead of throwing as ExcelFieldValue does.
    const std::optional<Decimal> number = Decimal::parse(text);
    if (!number) return CellValue::text(text.toString());
    return kind == StatGrid::Kind::Amount ? CellValue::number(number->toDouble(), amountplaces())
                                          : CellValue::number(number->toDouble());
}

void DataSetToSheet(ClientDataSet &dataset, Worksheet &sheet, int firstfield, int firstrow, int firstcol,
                    int fieldcount) {
    // A closed dataset writes nothing, not even the block styling.
    if (!dataset.Active()) return;
    styleblock(sheet, firstrow, firstcol, dataset.RecordCount(), fieldcount);
    const QVector<FieldDef> &fields = dataset.fields();
    copyrecords(dataset, sheet, firstrow, [&](int k, int row) {
        for (int i = 0; i < fieldcount; ++i) {
            const int f = firstfield + i;
            // A position outside the field list leaves its column empty but still inside the
            // styled block.
            if (f < 0 || f >= fields.size()) continue;
            sheet.setCell(row, firstcol + i, ExcelFieldCell(dataset.valueAt(k, f), fields[f]));
        }
    });
}

void DataSetToSheetNumbered(ClientDataSet &dataset, Worksheet &sheet, int firstrow, int coloffset, int fieldcount) {
    if (!dataset.Active()) return;
    // The block is fieldcount + 1 columns wide, counted from coloffset, so it covers columns
    // coloffset to coloffset + fieldcount.
    styleblock(sheet, firstrow, coloffset, dataset.RecordCount(), fieldcount + 1);
    const QVector<FieldDef> &fields = dataset.fields();
    copyrecords(dataset, sheet, firstrow, [&](int k, int row) {
        // The record number counts from 1 (k + 1) and always goes to column 1.
        sheet.setCell(row, 1, CellValue::number(k + 1));
        // Fields are taken from 0 on, capped by both fieldcount and the dataset's own field count.
        for (int i = 0; i < fieldcount && i < fields.size(); ++i)
            sheet.setCell(row, coloffset + 1 + i, ExcelFieldCell(dataset.valueAt(k, i), fields[i]));
    });
}

void DataSetFieldsToSheet(ClientDataSet &dataset, Worksheet &sheet, const QStringList &fields, int firstrow,
                          int firstcol, bool numbered) {
    if (!dataset.Active()) return;
    // A numbered copy ignores firstcol: the number goes in column 1 and the fields start at column
    // 2.
    const int first = numbered ? 2 : firstcol;
    styleblock(sheet, firstrow, numbered ? 1 : firstcol, dataset.RecordCount(), int(fields.size()) + (numbered ? 1 : 0));
    QVector<int> index;
    // Names are looked up once, before the copy. Any negative index is skipped in every row,
    // leaving that column empty.
    for (const QString &name : fields) index << dataset.fieldIndex(name);
    const QVector<FieldDef> &defs = dataset.fields();
    copyrecords(dataset, sheet, firstrow, [&](int k, int row) {
        if (numbered) sheet.setCell(row, 1, CellValue::number(k + 1));
        for (int i = 0; i < index.size(); ++i)
            if (index[i] >= 0)
                sheet.setCell(row, first + i, ExcelFieldCell(dataset.valueAt(k, index[i]), defs[index[i]]));
    });
}

void GridToSheet(const StatGrid &grid, Worksheet &sheet) {
    const int fixed = grid.FixedRows();
    // Only rows below the fixed rows are data. With 2 fixed rows, grid row 2 goes to sheet row 4
    // (fixed + 2 + 0), which leaves row 1 for the title and rows 2 and 3 for the head.
    const int datarows = grid.RowCount() - fixed;
    const int columns = grid.ColCount();
    styleblock(sheet, fixed + 2, 1, datarows, columns);
    for (int k = 0; k < datarows; ++k) {
        const int row = fixed + 2 + k;
        // Grid columns count from 0 and sheet columns from 1.
        for (int c = 0; c < columns; ++c) sheet.setCell(row, c + 1, ExcelGridValue(grid, c, fixed + k));
        sheet.writeRowsBefore(row);
    }
}
