/*
 * Converts values read from either database engine into the one representation each field type
 * uses, and turns them back into text. toFieldType does the converting: decimalof and valueText
 * call it, and for date-time text it calls parseStoredDateTime, which reads the single stored form
 * at fixed offsets through the digits helper. A text that is no value of the type throws
 * std::invalid_argument through notA. A null, meaning an invalid QVariant or one that is null,
 * comes back as an invalid QVariant from every conversion.
 */
#include "DataPacket.h"

#include "Decimal.h"

#include <QDateTime>
#include <cmath>
#include <stdexcept>

namespace {
[[noreturn]] void notA(const char *what, const QVariant &v) {
    throw std::invalid_argument((QStringLiteral("“") + v.toString() + QStringLiteral("”不是有效的")
                                 + QString::fromUtf8(what))
                                    .toStdString());
}

// Digits of a fixed width at p, or -1.
int digits(QStringView t, qsizetype p, int width) {
    // Checking the width first means a short text gives -1 instead of indexing past its end.
    if (p + width > t.size()) return -1;
    int n = 0;
    for (int i = 0; i < width; ++i) {
        const char16_t c = t[p + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}
}

// "yyyy-MM-dd", then optionally " hh:mm" (or with 'T'), ":ss" and a fraction:
// the one form both engines give, read at fixed places.
QDateTime parseStoredDateTime(QStringView text) {
    const QStringView t = text.trimmed();
    const int y = digits(t, 0, 4), mo = digits(t, 5, 2), d = digits(t, 8, 2);
    // The digits calls at offsets 5 and 8 already prove the text has at least 10 characters, so
    // reading t[4] and t[7] stays in range.
    if (y < 0 || mo < 0 || d < 0 || t[4] != u'-' || t[7] != u'-') return {};
    const QDate date(y, mo, d);
    if (!date.isValid()) return {};
    int h = 0, mi = 0, s = 0, ms = 0;
    qsizetype p = 10;
    if (p < t.size()) {
        // The hour digits prove a length of 13 and the size test proves 16 before t[p + 3] and the
        // minutes are read, so "2000-01-02 10" is refused rather than over-read.
        if ((t[p] != u' ' && t[p] != u'T') || (h = digits(t, p + 1, 2)) < 0 || t.size() < p + 6 || t[p + 3] != u':'
            || (mi = digits(t, p + 4, 2)) < 0)
            return {};
        p += 6;
        if (p < t.size()) {
            if (t[p] != u':' || (s = digits(t, p + 1, 2)) < 0) return {};
            p += 3;
        }
        if (p < t.size()) {
            // A trailing '.' with no digits after it is refused.
            if (t[p] != u'.' || p + 1 == t.size()) return {};
            // The fraction weighs its digits as 100, 10 and 1 milliseconds, and the scale then
            // stays 0, so ".1234" gives 123 ms and any further digits are only checked.
            int scale = 100;
            for (++p; p < t.size(); ++p, scale /= 10) {
                const char16_t c = t[p].unicode();
                if (c < u'0' || c > u'9') return {};
                ms += (c - u'0') * scale;
            }
        }
    }
    // QTime enforces the ranges, so an hour of 25 or a minute of 60 makes the whole text invalid.
    const QTime time(h, mi, s, ms);
    if (!time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

namespace {
// Only integer kinds count here; Double and Bool have their own cases in the Decimal conversion.
bool isNumber(int id) {
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong
        || id == QMetaType::Short || id == QMetaType::UShort;
}
}

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

QVariant toFieldType(const QVariant &v, FieldType type) {
    if (isNullValue(v)) return {};
    const int id = v.metaType().id();
    const bool decimal = v.metaType() == QMetaType::fromType<Decimal>();
    switch (type) {
    case FieldType::Integer: {
        if (id == QMetaType::LongLong) return v;
        if (id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::Short || id == QMetaType::UShort)
            return v.toLongLong();
        if (decimal) return qlonglong(v.value<Decimal>().rounded(0).units() / Decimal::kScale);
        // std::llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
        if (id == QMetaType::Double) return qlonglong(std::llround(v.toDouble()));
        if (id == QMetaType::Bool) return qlonglong(v.toBool() ? 1 : 0);
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) notA("整数", v);
        return n;
    }
    case FieldType::Decimal: {
        if (decimal) return v;
        if (id == QMetaType::Double) return QVariant::fromValue(Decimal::fromDouble(v.toDouble()));
        if (isNumber(id)) return QVariant::fromValue(Decimal(v.toLongLong()));
        if (id == QMetaType::Bool) return QVariant::fromValue(Decimal(v.toBool() ? 1 : 0));
        const auto d = Decimal::parse(v.toString());
        if (!d) notA("数字", v);
        return QVariant::fromValue(*d);
    }
    case FieldType::Flag:
        // After trimming and lower-casing, only "1" and "true" are true; any other text, "yes"
        // included, is false.
        if (id == QMetaType::QString) {
            const QString t = v.toString().trimmed().toLower();
            return t == "1" || t == "true";
        }
        if (decimal) return !v.value<Decimal>().isZero();
        return v.toBool();
    case FieldType::DateTime: {
        if (id == QMetaType::QDateTime) {
            const QDateTime d = v.toDateTime();
            // A date-time in another spec keeps its clock reading and is relabelled UTC, not
            // converted, which matches how stored values are held.
            return d.timeSpec() == Qt::UTC ? v : QVariant(QDateTime(d.date(), d.time(), Qt::UTC));
        }
        if (id == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
        const QDateTime d = parseStoredDateTime(v.toString());
        if (!d.isValid()) notA("日期", v);
        return d;
    }
    case FieldType::Text:
        if (decimal) return v.value<Decimal>().toString();
        return v.toString();
    case FieldType::Blob: return v.toByteArray();
    }
    return v;
}

Decimal decimalof(const QVariant &v) {
    return isNullValue(v) ? Decimal() : toFieldType(v, FieldType::Decimal).value<Decimal>();
}

bool sameValue(const QVariant &a, const QVariant &b) {
    const bool an = isNullValue(a), bn = isNullValue(b);
    // Null equals only null, and an invalid QVariant and a null one count as the same.
    if (an || bn) return an == bn;
    return a == b;
}

QString valueText(const QVariant &v, FieldType type) {
    if (isNullValue(v)) return QString();
    switch (type) {
    case FieldType::Decimal: return toFieldType(v, type).value<Decimal>().toString();
    case FieldType::Flag: return toFieldType(v, type).toBool() ? "True" : "False";
    case FieldType::DateTime: {
        const QDateTime d = v.toDateTime();
        // Midnight prints as the date alone, so a stored date-time at 00:00:00 and a plain date
        // read back as the same text.
        return d.time() == QTime(0, 0) ? d.toString("yyyy-MM-dd") : d.toString("yyyy-MM-dd hh:mm:ss");
    }
    default: return v.toString();
    }
}

int DataPacket::fieldIndex(const QString &name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

const QVariant &DataPacket::value(int row, const QString &field) const {
    const int f = fieldIndex(field);
    if (f < 0) throw std::invalid_argument(("field not found: " + field).toStdString());
    return rows.at(row).values.at(f);
}
