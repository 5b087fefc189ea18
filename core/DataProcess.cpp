/*
 * Helpers shared by the program: SQL literal text for variant values, program sub-folders, today's
 * date, a numeric-text check, and formatting, rounding and proportional splitting of Decimal
 * values on their scaled integer units.
 */
#include "DataProcess.h"

#include "Clock.h"
#include "DataPacket.h"
#include "ProgramFolder.h"

#include <QDir>
#include <algorithm>
#include <stdexcept>

namespace {
// Inner single quotes are doubled, so it's becomes 'it''s'.
QString quoted(const QString &s) { return '\'' + QString(s).replace('\'', "''") + '\''; }
}

QString VarToSqlText(const QVariant &value) {
    if (isNullValue(value)) return "NULL";
    if (value.metaType() == QMetaType::fromType<Decimal>()) return quoted(value.value<Decimal>().toString());
    switch (value.metaType().id()) {
    case QMetaType::Bool: return value.toBool() ? "1" : "0";
    case QMetaType::QDateTime: return quoted(value.toDateTime().toString("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate: return quoted(value.toDate().toString("yyyy-MM-dd") + " 00:00:00");
    // A double goes through Decimal, so its literal has the same text form as a Decimal's.
    case QMetaType::Double: return quoted(Decimal::fromDouble(value.toDouble()).toString());
    default: return quoted(value.toString().trimmed());
    }
}

QString GetAppSubDir(const QString &name) {
    const QString base = programFolder();
    // Without a program folder the root "/" is returned and no folder is created.
    if (base.isEmpty()) return "/";
    // A folder there already is used whatever the case of its name.
    const QString dir = base + subFolderName(base, name) + "/";
    QDir().mkdir(dir);
    return dir;
}

QDate GetToday() { return clockNow().date(); }

QDateTime DateOnly(const QDateTime &value) { return QDateTime(value.date(), QTime(0, 0)); }

bool IsNumericStr(const QString &text) {
    int points = 0;
    for (const QChar c : text) {
        if (c == '.') ++points;
        else if (!(c.isDigit() && c.unicode() < 128)) return false;
    }
    // Only points are counted, so the empty text and "." both pass.
    return points < 2;
}

QString formatdots(const Decimal &value, int places) {
    QString s = value.toString(places);
    // "0.50" becomes ".50" and "-0.50" becomes "-.50".
    if (s.startsWith("0.")) s.remove(0, 1);
    else if (s.startsWith("-0.")) s.remove(1, 1);
    return s;
}

Decimal rounddots(const Decimal &value, int places) { return value.rounded(places); }

Decimal proportion(const Decimal &amount, const Decimal &part, const Decimal &whole, int places) {
    if (whole.isZero()) return Decimal();
    __int128 scale = 1;
    // Scale is 10^(kPlaces - places), so q counts units of the last kept decimal. Example: amount
    // 10, part 1, whole 3, places 2 gives q = 1000 / 3 = 333 with remainder 1, and 1 * 2 < 3 does
    // not round up, so the result is 3.33 before scaling back to units.
    for (int i = std::clamp(places, 0, Decimal::kPlaces); i < Decimal::kPlaces; ++i) scale *= 10;
    __int128 n = __int128(amount.units()) * part.units();
    __int128 d = __int128(whole.units()) * scale;
    const bool negative = (n < 0) != (d < 0);
    if (n < 0) n = -n;
    if (d < 0) d = -d;
    __int128 q = n / d;
    if ((n % d) * 2 >= d) ++q;
    const __int128 units = (negative ? -q : q) * scale;
    // Within the amount while the part is within the whole; beyond, refused as every operator refuses.
    if (units > INT64_MAX || units < INT64_MIN) throw std::overflow_error("数值超出范围");
    return Decimal::fromUnits(int64_t(units));
}
