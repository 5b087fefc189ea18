#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

class Dialect;

// The refusal of a save that finds a row changed or removed elsewhere since it was read.
extern const QString kChangedElsewhere;

// Adds the condition that a stored column still holds exactly the value read
// of it: a text compares case-sensitively also where the column ignores case,
// since a change of case is a change.
void holds(const Dialect &dialect, const QString &column, const QVariant &read, QStringList &conditions,
           QVariantList &params);
