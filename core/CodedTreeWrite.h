#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// One node of a coded-tree save as the data module writes it: a new row with
// every column, the columns of a stored row, or a stored row removed with
// every row below it. A stored row is written only while it holds the values
// read of it; otherwise another workstation changed or removed it meanwhile.
struct CodedTreeWrite {
    enum class Kind { Insert, Update, Delete };
    using Columns = QList<QPair<QString, QVariant>>;
    Kind kind = Kind::Insert;
    qlonglong fid = 0;
    Columns columns;  // an insert's every column with fid and pfid; an update's columns set
    Columns read;     // an update's or a delete's stored columns as they were read
};
