/*
 * Puts bound values into the forms both engines store and refuses those they cannot keep. Dates
 * and date-times become fixed text. A text holding a NUL character, or a decimal that
 * StoredDecimal refuses, throws DbError naming the value's place and the statement.
 */
#include "BoundValues.h"

#include "DbError.h"
#include "StoredDecimal.h"

#include <QDateTime>
#include <cstdio>

QByteArray storedDateTimeText(const QVariant &v) {
    // A plain QDate is taken at midnight. The format keeps whole seconds only, so any milliseconds
    // are dropped.
    const QDateTime d = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    const QDate day = d.date();
    const QTime time = d.time();
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", day.year(), day.month(),
                                day.day(), time.hour(), time.minute(), time.second());
    return QByteArray(buffer, n);
}

void checkBoundText(const QString &text, int place, const QString &sql) {
    if (text.contains(QChar(0)))
        throw DbError(QStringLiteral("第%1个值含有空字符，数据库不能保存！").arg(place), sql);
}

void checkBoundDecimal(const Decimal &value, int place, const QString &sql) {
    if (!StoredDecimal::holds(value))
        throw DbError(StoredDecimal::refusal(QStringLiteral("第%1个值").arg(place), value), sql);
}
