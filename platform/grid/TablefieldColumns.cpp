/*
 * Applies the rows of a field description table to grid columns, matching field names by trimmed,
 * upper-case text: title, width, alignment, text length and visibility.
 */
#include "TablefieldColumns.h"

namespace {
// Example: " qty " and "QTY" both give "QTY".
QString key(const QString &name) { return name.trimmed().toUpper(); }

bool isNumberType(const QString &type) {
    return type == "int" || type == "bit" || type == "datetime" || type == "numeric";
}

int intValue(const DataPacket &rows, int row, int field) {
    if (field < 0) return 0;
    const QVariant v = rows.rows[row].values[field];
    return isNullValue(v) ? 0 : v.toInt();
}
}

// Every column is compared with every row and nothing breaks out, so when several rows name the
// same field the last one decides. Without a fieldname column nothing changes.
void applyTablefield(QVector<GridColumn> &columns, const DataPacket &rows) {
    const int name = rows.fieldIndex("fieldname"), desc = rows.fieldIndex("fdesc"), type = rows.fieldIndex("ftype"),
              length = rows.fieldIndex("flength"), visible = rows.fieldIndex("fisVisible");
    if (name < 0) return;
    for (GridColumn &column : columns) {
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString fieldname = rows.rows[r].values[name].toString();
            // A blank field name matches no column.
            if (key(fieldname).isEmpty() || key(fieldname) != key(column.field)) continue;
            if (desc >= 0) column.title = rows.rows[r].values[desc].toString();
            const int flength = intValue(rows, r, length);
            // Example: a numeric field of length 40 gets width 10 and is right-aligned; a text
            // field of length 40 gets width 40 and a 40-character limit.
            if (type >= 0 && isNumberType(rows.rows[r].values[type].toString())) {
                column.width = flength / 4;
                column.alignment = Qt::AlignRight | Qt::AlignVCenter;
            } else {
                column.width = flength;
                column.alignment = Qt::AlignLeft | Qt::AlignVCenter;
                column.maxLength = flength;
            }
            if (visible >= 0) {
                const QVariant v = rows.rows[r].values[visible];
                // Only a value that is present and false hides the column; a null leaves its
                // visibility as it was.
                if (!isNullValue(v) && !toFieldType(v, FieldType::Flag).toBool()) column.visible = false;
            }
        }
    }
}

// The length of the last row naming the field; 0 when none does, when the table has no fieldname
// column or when the field is blank.
int tablefieldLength(const DataPacket &rows, const QString &field) {
    const int name = rows.fieldIndex("fieldname"), length = rows.fieldIndex("flength");
    int found = 0;
    for (int r = 0; name >= 0 && r < rows.rowCount(); ++r)
        if (!key(field).isEmpty() && key(rows.rows[r].values[name].toString()) == key(field))
            found = intValue(rows, r, length);
    return found;
}
