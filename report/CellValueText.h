#pragma once
#include <QString>
#include <QVariant>

// The print text of a dataset field value: empty for Null, the date for a
// date, "T" or "F" for a Boolean, a number in its shortest general form (up
// to 15 significant digits), any other value as its text without leading and
// trailing blanks and control characters.
QString CellValueText(const QVariant &value);
