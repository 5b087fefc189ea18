#pragma once
#include <QString>
#include <QVector>

// A column of a bill's lines grid: its field, its title ("group|column" for a
// title on two levels), width, alignment and footer (the text 合计 or the sum
// of the column).
struct BillColumn {
    enum class Footer { None, Total, Sum };
    QString field;
    QString title;
    int width = 80;
    bool centred = false;
    Footer footer = Footer::None;
    bool computed = false;  // follows from the line's rules only, never typed
};

// The lines of a receipt bill in its style (1 to 3) and of an issue bill in its
// style (1 or 2). An issue line's amounts are its rules' alone.
QVector<BillColumn> receiptcolumns(int style);
QVector<BillColumn> issuecolumns(int style);
