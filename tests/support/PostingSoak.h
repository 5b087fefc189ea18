#pragma once
#include "BillBook.h"
#include "Connection.h"
#include "PostingOutcome.h"

// Program instances that post and cancel bills of the same materials while
// another closes periods, as on several workstations at once.
struct SoakPlan {
    int posters = 4;
    QString steps = "60s";  // each poster's steps, or seconds followed by "s"
    QString closings = "60s";  // the closer's closings, or seconds followed by "s"
    int closerpause = 2000;  // milliseconds between closings
    unsigned seed = 1;
};

struct SoakResult {
    PostingOutcome postings;      // of all posters together
    int closed = 0;               // periods closed
    QVector<PostingLatency> latencies;  // of every bill the posters moved
    QVector<qint64> closingtimes;  // milliseconds from asking to closed, of each closing
    QStringList failures;         // closings that failed, instances that crashed, hung or printed nothing
    int cancelled = 0;            // posted bills of the current period cancelled afterwards
    QStringList violations;       // broken invariants, after the soak and after cancelling
    int errors() const { return int(postings.errors.size() + failures.size()); }
};

// A bill type (for the closings), an opening receipt of every material and
// some unposted bills of the current period.
void preparesoak(BillBook &book, TrmtDM &dm, unsigned seed, int bills);

// Runs the instances of the plan against the account set, then checks the
// stock records and the closed periods, cancels every posted bill of the
// current period and checks again: the stock is then the last closed
// period's closing stock.
SoakResult runsoak(TrmtDM &dm, BillBook &book, const ConnectionSettings &settings, const SoakPlan &plan);
