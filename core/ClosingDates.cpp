/*
 * Checks a closing's dates in turn: first an end before a valid start, then a next start on or
 * before the end; only dates are compared, never times.
 */
#include "ClosingDates.h"

QString closingdaterefusal(const QDateTime &start, const QDateTime &end, const QDateTime &next) {
    const QString day = QStringLiteral("yyyy-MM-dd");
    if (start.isValid() && end.date() < start.date())
        return QStringLiteral("扎帐截止日期(") + end.toString(day) + QStringLiteral(")早于本期起始日期(")
            + start.toString(day) + QStringLiteral(")，不能扎帐！");
    if (next.date() <= end.date())
        return QStringLiteral("下期起始日期(") + next.toString(day) + QStringLiteral(")不在扎帐截止日期(")
            + end.toString(day) + QStringLiteral(")之后，不能扎帐！");
    return QString();
}
