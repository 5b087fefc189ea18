#pragma once
#include "BillBook.h"
#include "DM.h"
#include "DbTest.h"

#include <QHash>

// The size of a generated account set.
struct BenchSize {
    int categories = 200;     // a tree under the six kinds of category
    int materials = 2000;
    int periods = 3;          // closed periods before the current one
    int billsPerPeriod = 10;  // half receipts, half issues, all posted
    int linesPerBill = 50;
    // First an opening receipt of 1000 of every material and an issue of one of
    // every turnover material to every department: the stock and holdings of
    // a set in use, whatever its number of periods.
    bool opening = false;
};

// Fills the current account set through the data module's own operations:
// categories of the three valuation modes and both kinds, sources,
// departments, projects, materials, and posted receipt and issue bills over
// closed periods. Gives the codes of the categories.
QStringList buildBenchAccountSet(TrmtDM &dm, BillBook &book, const BenchSize &size, unsigned seed);

// One period's bills of a generated set, posted: receipts and issues in turn
// over random materials of mids, dated on the days of the current period.
void postBenchBills(TrmtDM &dm, BillBook &book, const QVector<qlonglong> &mids, const BenchSize &size, unsigned seed);

// Closes the current period through the data module: a month from the day it
// opened (2026-01-01 for a first period without a date).
void closeBenchPeriod(TrmtDM &dm);

// An account set loaded for posting: six categories (the three valuation
// modes, each of ordinary and turnover materials), materials with stock (and
// their average prices, planned prices and turnover rows), price lots and
// their ledger rows over the materials priced by lot, a source, departments
// and a project.
struct LoadedSet {
    QVector<qlonglong> mids;           // bid = 2 + index % 6
    QHash<qlonglong, qlonglong> lotOf;  // a lot of each material priced by lot
};
LoadedSet buildLoadedAccountSet(TrmtDM &dm, BillBook &book, int materials, int lots);

// A fresh database on an engine in a temporary program folder, the data module
// connected to it as the program's, and a new account set made current, with
// the posting state of BillBook for the user.
class BenchDatabase {
public:
    BenchDatabase(Engine engine, const QString &accountset, const QString &user);
    ~BenchDatabase();
    const char *engineName() const;

    TempProgramFolder folder;
    FreshDatabase database;
    TrmtDM dm;

private:
    Engine engine_;
};

// The size of the account set the query benchmarks read.
struct QueryBenchSize {
    int materials = 2000;
    int periods = 24;          // closed periods, then the current one
    int lines = 200000;        // bill lines, half receipts, half issues
    int linesPerBill = 50;
    int ledgerRows = 5000;     // ledger rows of the one material the sub-ledger shows
};

// What a query benchmark reads: the material with the long ledger, the
// current period, a material name that a tenth of the lines carry.
struct QueryBenchBooks {
    qlonglong ledgerMid = 0;
    qlonglong currentPid = 0;
    QString commonName;
};

// Fills the current account set with rows as posting leaves them, written in
// bulk (posting 200 000 lines one by one would take the run's time): periods,
// categories, sources, materials, posted bill headers and lines, stock rows,
// closing stock, lots and ledger rows.
QueryBenchBooks buildQueryBenchAccountSet(TrmtDM &dm, const QueryBenchSize &size);
