/*
 * Builds one where-condition and its bound value for each column a save checks.
 */
#include "OldValues.h"

#include "DataPacket.h"
#include "Dialect.h"

const QString kChangedElsewhere = QStringLiteral("此记录已在别处修改！");

void holds(const Dialect &dialect, const QString &column, const QVariant &read, QStringList &conditions,
           QVariantList &params) {
    // "=?" never matches a null, so a null becomes "is null" and binds nothing.
    if (isNullValue(read)) {
        conditions << column + " is null";
        return;
    }
    conditions << (read.metaType().id() == QMetaType::QString ? dialect.exactText(column) : column) + "=?";
    params << read;
}
