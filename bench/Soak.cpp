// Several program instances post and cancel bills on the same materials for a
// bounded time while another closes the period every two seconds, on SQLite
// and (with VELLUMARK_TEST_PG) on PostgreSQL. Races lost (a bill another
// instance moved first, a period closed meanwhile) are counted apart from
// errors; then the stock records and the closed periods are checked, and
// checked again after cancelling every posted bill of the current period.
//   bench_soak [SECONDS] [PROCESSES]
#include "BenchAccountSet.h"
#include "PostingSoak.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
const char *goal(bool met) { return met ? "met" : "missed"; }

int soak(Engine engine, int seconds, int processes) {
    BenchDatabase bench(engine, "soak", "soak");
    const char *name = bench.engineName();
    imbilltype = 3;
    BillBook book(bench.dm);
    book.standardMasterData();
    preparesoak(book, bench.dm, 20261215, 20);
    SoakPlan plan;
    plan.posters = processes;
    plan.steps = plan.closings = QString::number(seconds) + "s";
    plan.seed = 20261215;
    const SoakResult r = runsoak(bench.dm, book, bench.database.settings(), plan);
    for (const QString &e : r.postings.errors) std::fprintf(stderr, "%s error: %s\n", name, qPrintable(e));
    for (const QString &f : r.failures) std::fprintf(stderr, "%s error: %s\n", name, qPrintable(f));
    for (const QString &v : r.violations) std::fprintf(stderr, "%s violation: %s\n", name, qPrintable(v));
    std::printf("%-10s soak of %d posting instances and 1 closing instance for %d s: bills moved %d, edited %d; "
                "races: already moved %d, period closed %d, changed elsewhere %d; periods closed %d; posted bills "
                "of the current period cancelled afterwards %d\n",
                name, processes, seconds, r.postings.moved, r.postings.edited, r.postings.alreadymoved,
                r.postings.periodclosed, r.postings.changedelsewhere, r.closed, r.cancelled);
    std::printf("%-10s   errors %d (goal 0): %s; invariant violations %d (goal 0): %s\n", name, r.errors(),
                goal(r.errors() == 0), int(r.violations.size()), goal(r.violations.isEmpty()));
    return r.errors() + int(r.violations.size());
}
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int seconds = app.arguments().value(1, "60").toInt();
    const int processes = app.arguments().value(2, "4").toInt();
    int bad = 0;
    try {
        for (const Engine e : availableEngines()) bad += soak(e, seconds, processes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "soak failed: %s\n", e.what());
        return 1;
    }
    return bad == 0 ? 0 : 1;
}
