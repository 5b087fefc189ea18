#pragma once
#include "DM.h"

#include <QStringList>

// The size of a generated account set for the statistics reports.
struct StatisticsSize {
    int categories = 200;  // below the root, materials on the leaves
    int materials = 4000;
    int sources = 20;
    int departments = 20;
    int projects = 20;
    int periods = 4;       // the last stays current
    int lines = 200000;    // posted bill lines over all periods, half receipts, half issues
    int linesPerBill = 100;
};

// Fills the current account set with the rows posting would leave: a
// category tree of stock and turnover categories, materials, sources,
// departments and projects with every one of them in the report item lists,
// posted receipts and issues with the stock, the turnover materials in use
// and their issue lines, each period but the last closed by the data module.
// Gives the codes of the categories, in id order.
QStringList buildStatisticsAccountSet(TrmtDM &dm, const StatisticsSize &size, unsigned seed);
