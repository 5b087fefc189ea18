#pragma once
#include <QDate>
#include <QString>
#include <QVector>

// What a bill query asks for: the quick filter of a query window or the
// conditions of its condition dialog. Every value reaches the statement as a
// bound value; texts match anywhere in the column, their % and _ as typed.
struct BillQuery {
    QString mname;            // material name contains; "" any
    QString mtype;            // type contains
    QString billnum;          // bill number contains
    QVector<qlonglong> pids;  // the bill's period is one of these; none any
    QDate fromdate;           // bills dated on or after; invalid: no start
    QDate todate;             // bills dated on or before; invalid: no end
    bool recorded = true;     // posted bills, or unposted ones
    bool reverse = false;     // reversal bills only
    // Receipts: the bill's source, or one below it; "" any.
    QString sourcecode;
    // Issues: the receiving department and the project; 0 any.
    qlonglong dptid = 0;
    qlonglong pjtid = 0;
    // The material's category, or one below it; "" any.
    QString categorycode;
};
