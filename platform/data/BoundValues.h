#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>

class Decimal;

// What both statement classes bind alike, whichever engine runs the statement.

// A date or a date-time as stored: "yyyy-MM-dd hh:mm:ss", a date at midnight.
QByteArray storedDateTimeText(const QVariant &dateOrDateTime);
// A text must be stored as given: one holding a NUL character, which
// PostgreSQL's texts cannot hold, throws DbError on both engines, naming the
// value by its place among the statement's values (from 1).
void checkBoundText(const QString &text, int place, const QString &sql);
// A decimal is bound only when both engines store it exactly (StoredDecimal):
// one outside throws DbError on both, naming its place as checkBoundText does.
void checkBoundDecimal(const Decimal &value, int place, const QString &sql);
