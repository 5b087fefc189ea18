/*
 * Labels a line by its trimmed mname, or by mid when that is blank or absent; row 1 with mid 5 and
 * no name gives 第2行“材料5”的.
 */
#include "BillLineName.h"

#include "ClientDataSet.h"

QString billlinename(const ClientDataSet &lines, int row) {
    const int mname = lines.fieldIndex("mname"), mid = lines.fieldIndex("mid");
    QString name = mname < 0 ? QString() : lines.valueAt(row, mname).toString().trimmed();
    if (name.isEmpty()) name = QStringLiteral("材料") + QString::number(mid < 0 ? 0 : lines.valueAt(row, mid).toLongLong());
    return QStringLiteral("第%1行“%2”的").arg(row + 1).arg(name);
}
