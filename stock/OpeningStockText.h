#pragma once
#include "OpeningStock.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The cells of tab-separated text as a spreadsheet program copies them: rows
// end in a line break, cells are separated by tabs, and a cell holding a tab,
// a line break or a quote is quoted, its quotes doubled.
QVector<QStringList> readtabbedtext(const QString &text);

// Rows read from pasted cells, and the message that ended the reading.
struct OpeningStockReading {
    QVector<OpeningStockRow> rows;
    QString message;
    bool complete = false;  // ended at the first empty row, not at a bad one
};

// Reads material rows from the top: columns 1 to 3 (name, type, unit), and
// with stock 4 to 6 (quantity, amount, remark). The first row whose name or
// unit (or, with stock, quantity) is empty ends the reading with "倒入完成"; a
// quantity that is no plain number or is 0, an amount that is no plain number
// (an empty one is 0) or a text too long for its column ends it with a
// message naming the row. The rows before the end are kept.
OpeningStockReading readopeningstock(const QString &text, bool listonly);
