#include "CellValue.h"

#include <algorithm>

CellValue CellValue::text(const QString &text) {
    CellValue v;
    v.kind_ = Kind::Text;
    v.text_ = text;
    return v;
}

CellValue CellValue::number(double value) {
    CellValue v;
    v.kind_ = Kind::Number;
    v.number_ = value;
    return v;
}

CellValue CellValue::number(double value, int places) {
    CellValue v = number(value);
    v.places_ = qint8(std::clamp(places, 0, 4));
    return v;
}

CellValue CellValue::date(const QDateTime &value) {
    CellValue v;
    if (!value.isValid()) return v;
    v.kind_ = value.time() == QTime(0, 0) ? Kind::Date : Kind::DateTime;
    v.date_ = value;
    return v;
}

bool CellValue::operator==(const CellValue &o) const {
    return kind_ == o.kind_ && places_ == o.places_ && number_ == o.number_ && text_ == o.text_ && date_ == o.date_;
}

QString columnLetters(int column) {
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}
