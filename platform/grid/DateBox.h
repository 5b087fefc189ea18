#pragma once
#include <QVariant>

class QDateEdit;

// The date box of a date field, in the binders and in grid cells alike:
// "yyyy-MM-dd" with a calendar, blank for an empty date.
void setupDateBox(QDateEdit *box);
// Shows a field's value: its date, or blank when it is empty.
void showDateBox(QDateEdit *box, const QVariant &value);
// The field's value for what the box shows, given what the field holds: empty
// when blank; the field's own value while its date is the one shown (a date
// and time keeps its time); else the date shown at midnight.
QVariant dateBoxValue(const QDateEdit *box, const QVariant &held);
