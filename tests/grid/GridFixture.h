/*
 * Builds a fixed packet of three bill lines for grid tests, numbered 1 to 3 and all priced 1.25;
 * the second has quantity -1 and its visibled flag false.
 */
#pragma once
#include "ClientDataSet.h"

// Three bill-like lines: fid, mname, qty, sprice, visibled.
inline DataPacket gridLines() {
    DataPacket p;
    p.fields = {{"fid", FieldType::Integer}, {"mname", FieldType::Text}, {"qty", FieldType::Decimal},
                {"sprice", FieldType::Decimal}, {"visibled", FieldType::Flag}};
    const char *names[] = {"钢筋", "水泥", "砂"};
    const int qty[] = {2, -1, 5};
    for (int i = 0; i < 3; ++i)
        p.rows.push_back({{qlonglong(i + 1), QString::fromUtf8(names[i]), QVariant::fromValue(Decimal(qty[i])),
                           QVariant::fromValue(*Decimal::parse("1.25")), i != 1},
                          {},
                          {}});
    return p;
}
