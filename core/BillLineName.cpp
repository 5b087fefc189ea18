#include "BillLineName.h"

#include "ClientDataSet.h"

QString billlinename(const ClientDataSet &lines, int row) {
    const int mname = lines.fieldIndex("mname"), mid = lines.fieldIndex("mid");
    return billlinename(row, mname < 0 ? QString() : lines.valueAt(row, mname).toString(),
                        mid < 0 ? 0 : lines.valueAt(row, mid).toLongLong());
}

QString billlinename(int row, const QString &mname, qlonglong mid) {
    QString name = mname.trimmed();
    if (name.isEmpty()) name = QStringLiteral("材料") + QString::number(mid);
    return QStringLiteral("第%1行“%2”的").arg(row + 1).arg(name);
}
