#pragma once
#include "BillQuery.h"
#include "StockFilter.h"

#include <QString>
#include <QVector>

// The conditions of a bill condition dialog as it shows them and remembers
// them in QueryCon.ini, under the section "imbill" (receipts) or "exbill"
// (issues). The periods chosen are not remembered.
struct BillConditions {
    bool bcheckcycle = false;
    QVector<qlonglong> pids;
    QString mname;
    QString mtype;
    QString billnum;
    bool bcheckdate = false;
    QString bdate;  // yyyy-MM-dd, or ""
    QString edate;
    int brecorded = 1;  // 0 unposted, 1 posted
    bool bcheckrevese = false;
    bool bchecktotal = false;
    // Receipts: the material source.
    bool bcheckcf = false;
    QString mcf;
    QString cfid;
    // Issues: the department and the project.
    bool bcheckdpt = false;
    QString dptname;
    qlonglong dptid = 0;
    bool bcheckpjt = false;
    QString pjtname;
    qlonglong pjtid = 0;
    // The material category.
    bool bcheckbalance = false;
    QString mbreed;
    QString bid;
};

// The file the query conditions are remembered in.
QString QueryConPath();

// The remembered conditions. A value that is not of its form (a number, a
// date yyyy-MM-dd, a code of digits) gives its default, as a missing one does;
// names and ids are read only while their box is checked.
BillConditions readbillconditions(bool receipt);
void writebillconditions(bool receipt, const BillConditions &conditions);

// The query the conditions ask for; texts as typed.
BillQuery billquery(const BillConditions &conditions, bool receipt);

// The conditions of the stock query's dialog, remembered under the section "srg".
struct SrgConditions {
    bool bcheckcycle = false;    // the period box
    qlonglong pid = 0;           // the period picked in its list; not remembered
    QString mname;
    QString mtype;
    bool bcheckbreed = false;    // by material source
    QString mcf;
    QString cfid;
    bool bcheckbalance = false;  // by category
    QString mbreed;
    QString bid;
};

SrgConditions readsrgconditions();
void writesrgconditions(const SrgConditions &conditions);

// The stock query the conditions ask for under a receipt bill style: lots by
// source, a closed period's stock or the current stock; texts trimmed.
StockFilter stockfilter(const SrgConditions &conditions, int imbilltype);
