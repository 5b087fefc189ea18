/*
 * Maps date field values to and from a QDateEdit, and uses the box's minimum date as its blank:
 * showDateBox shows it for an empty value, and dateBoxValue reads it back as null.
 */
#include "DateBox.h"

#include "DataPacket.h"

#include <QDateEdit>

namespace {
QDate dateOf(const QVariant &value) {
    return isNullValue(value) ? QDate() : toFieldType(value, FieldType::DateTime).toDateTime().date();
}
}

void setupDateBox(QDateEdit *box) {
    box->setDisplayFormat("yyyy-MM-dd");
    box->setCalendarPopup(true);
    // The least date stands for none and shows blank.
    box->setSpecialValueText(" ");
}

void showDateBox(QDateEdit *box, const QVariant &value) {
    const QDate d = dateOf(value);
    box->setDate(d.isValid() ? d : box->minimumDate());
}

QVariant dateBoxValue(const QDateEdit *box, const QVariant &held) {
    const QDate shown = box->date();
    if (shown == box->minimumDate()) return {};
    if (shown == dateOf(held)) return held;
    return QDateTime(shown, QTime(0, 0));
}
