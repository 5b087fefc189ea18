#include "ExcelExport.h"

#include "ClientDataSet.h"

#include <QAbstractItemModel>
#include <QRegularExpression>

namespace {

// Borders and font size 10 on a copied block, set before its rows are written.
void styleblock(Worksheet &sheet, int firstrow, int firstcol, int rowcount, int colcount) {
    if (colcount < 1) return;
    SheetRange block = sheet.Range(ExcelRangeText(firstrow, firstcol, rowcount, colcount));
    block.setBorders();
    block.setFontSize(10);
}

// Writes the records, each through put(record, sheet row), streaming the rows above.
template <class Put> void copyrecords(ClientDataSet &dataset, Worksheet &sheet, int firstrow, Put put) {
    const int n = dataset.RecordCount();
    for (int k = 0; k < n; ++k) {
        put(k, firstrow + k);
        sheet.writeRowsBefore(firstrow + k);
    }
}

}  // namespace

void ExcelColName(int colnum, QString &colname) {
    if (colnum < 1) return;
    colname = columnLetters(colnum);
}

QString ExcelRangeText(int firstrow, int firstcol, int rowcount, int colcount) {
    return columnLetters(firstcol) + QString::number(firstrow) + ':' + columnLetters(firstcol + colcount - 1) +
           QString::number(firstrow + rowcount - 1);
}

CellValue ExcelFieldValue(const QVariant &value, FieldType fieldtype) {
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

CellValue ExcelGridValue(const QVariant &value) {
    static const QRegularExpression plainnumber(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,15})?$"));
    if (isNullValue(value)) return CellValue::text(QString());
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return CellValue::number(value.toDouble());
    case QMetaType::QDate:
        return CellValue::date(value.toDate().startOfDay());
    case QMetaType::QDateTime:
        return CellValue::date(value.toDateTime());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>()) return CellValue::number(value.value<Decimal>().toDouble());
    const QString text = value.toString();
    if (plainnumber.match(text).hasMatch() && text != QStringLiteral("-0")) return CellValue::number(text.toDouble());
    return CellValue::text(text);
}

void DataSetToSheet(ClientDataSet &dataset, Worksheet &sheet, int firstfield, int firstrow, int firstcol,
                    int fieldcount) {
    if (!dataset.Active()) return;
    styleblock(sheet, firstrow, firstcol, dataset.RecordCount(), fieldcount);
    const QVector<FieldDef> &fields = dataset.fields();
    copyrecords(dataset, sheet, firstrow, [&](int k, int row) {
        for (int i = 0; i < fieldcount; ++i) {
            const int f = firstfield + i;
            if (f < 0 || f >= fields.size()) continue;
            sheet.setCell(row, firstcol + i, ExcelFieldValue(dataset.valueAt(k, f), fields[f].type));
        }
    });
}

void DataSetToSheetNumbered(ClientDataSet &dataset, Worksheet &sheet, int firstrow, int coloffset, int fieldcount) {
    if (!dataset.Active()) return;
    styleblock(sheet, firstrow, coloffset, dataset.RecordCount(), fieldcount + 1);
    const QVector<FieldDef> &fields = dataset.fields();
    copyrecords(dataset, sheet, firstrow, [&](int k, int row) {
        sheet.setCell(row, 1, CellValue::number(k + 1));
        for (int i = 0; i < fieldcount && i < fields.size(); ++i)
            sheet.setCell(row, coloffset + 1 + i, ExcelFieldValue(dataset.valueAt(k, i), fields[i].type));
    });
}

void DataSetFieldsToSheet(ClientDataSet &dataset, Worksheet &sheet, const QStringList &fields, int firstrow,
                          int firstcol, bool numbered) {
    if (!dataset.Active()) return;
    const int first = numbered ? 2 : firstcol;
    styleblock(sheet, firstrow, numbered ? 1 : firstcol, dataset.RecordCount(), int(fields.size()) + (numbered ? 1 : 0));
    QVector<int> index;
    for (const QString &name : fields) index << dataset.fieldIndex(name);
    const QVector<FieldDef> &defs = dataset.fields();
    copyrecords(dataset, sheet, firstrow, [&](int k, int row) {
        if (numbered) sheet.setCell(row, 1, CellValue::number(k + 1));
        for (int i = 0; i < index.size(); ++i)
            if (index[i] >= 0)
                sheet.setCell(row, first + i, ExcelFieldValue(dataset.valueAt(k, index[i]), defs[index[i]].type));
    });
}

void GridToSheet(const QAbstractItemModel &grid, int fixedrows, Worksheet &sheet, bool headinmodel) {
    const int skipped = headinmodel ? fixedrows : 0;
    const int datarows = std::max(0, grid.rowCount() - skipped);
    const int columns = grid.columnCount();
    styleblock(sheet, fixedrows + 2, 1, datarows, columns);
    for (int k = 0; k < datarows; ++k) {
        const int row = fixedrows + 2 + k;
        for (int c = 0; c < columns; ++c)
            sheet.setCell(row, c + 1, ExcelGridValue(grid.data(grid.index(skipped + k, c), Qt::DisplayRole)));
        sheet.writeRowsBefore(row);
    }
}
