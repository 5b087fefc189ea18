// Several program instances post and cancel bills on the same materials for a
// bounded time while another closes the period every two seconds, on SQLite
// and (with VELLUMARK_TEST_PG) on PostgreSQL. Races lost (a bill another
// instance moved first, a period closed meanwhile) are counted apart from
// errors; then the stock records and the closed periods are checked, and
// checked again after cancelling every posted bill of the current period.
// Before that one instance posts alone on an account set of its own: the time
// of a posting among many, less its lock waits, is compared with that.
//   bench_soak [SECONDS] [PROCESSES]
#include "BenchAccountSet.h"
#include "PostingSoak.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {
const char *goal(bool met) { return met ? "met" : "missed"; }

// A closing must get through this soon after it is asked while postings go on.
constexpr qint64 kClosingGoalMs = 5000;
// A posting's work among many workstations, at most this many times its time alone.
constexpr double kCrowdGoal = 4;

// The value below which the share p of the values lie (nearest rank), in milliseconds.
double percentile(QVector<qint64> values, double p) {
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    const qsizetype rank = std::clamp<qsizetype>(qsizetype(std::ceil(p * double(values.size()))) - 1, 0, values.size() - 1);
    return double(values[rank]) / 1000;
}

struct Spread {
    double p50, p95, max;
};

Spread spread(const QVector<PostingLatency> &all, qint64 (*of)(const PostingLatency &)) {
    QVector<qint64> v;
    for (const PostingLatency &l : all) v << of(l);
    return {percentile(v, 0.5), percentile(v, 0.95), percentile(v, 1)};
}

qint64 workof(const PostingLatency &l) { return l.work(); }
qint64 waitof(const PostingLatency &l) { return l.waited; }
qint64 totalof(const PostingLatency &l) { return l.total; }

void printspread(const char *name, const char *what, const Spread &s) {
    std::printf("%-10s   %-28s p50 %8.1f ms  p95 %8.1f ms  max %8.1f ms\n", name, what, s.p50, s.p95, s.max);
}

SoakResult soakon(BenchDatabase &bench, int seconds, int posters, bool closing) {
    imbilltype = 3;
    if (!bench.dm.setsystemid("imbilltype", 3)) throw std::runtime_error("the receipt style not stored");
    BillBook book(bench.dm);
    book.standardMasterData();
    preparesoak(book, bench.dm, 20261215, 20);
    SoakPlan plan;
    plan.posters = posters;
    plan.steps = QString::number(seconds) + "s";
    plan.closings = closing ? plan.steps : QString("0");
    plan.seed = 20261215;
    return runsoak(bench.dm, book, bench.database.settings(), plan);
}

int report(const char *name, const SoakResult &r) {
    for (const QString &e : r.postings.errors) std::fprintf(stderr, "%s error: %s\n", name, qPrintable(e));
    for (const QString &f : r.failures) std::fprintf(stderr, "%s error: %s\n", name, qPrintable(f));
    for (const QString &v : r.violations) std::fprintf(stderr, "%s violation: %s\n", name, qPrintable(v));
    return r.errors() + int(r.violations.size());
}

int soak(Engine engine, int seconds, int processes) {
    const int aloneseconds = std::clamp(seconds / 4, 5, 15);
    SoakResult alone;
    const char *name = nullptr;
    int bad = 0;
    {
        BenchDatabase bench(engine, "soakalone", "soak");
        name = bench.engineName();
        alone = soakon(bench, aloneseconds, 1, false);
        bad += report(name, alone);
    }
    BenchDatabase bench(engine, "soak", "soak");
    const SoakResult r = soakon(bench, seconds, processes, true);
    bad += report(name, r);

    std::printf("%-10s one workstation alone for %d s: bills moved %zd\n", name, aloneseconds,
                size_t(alone.latencies.size()));
    printspread(name, "posting, work", spread(alone.latencies, workof));
    printspread(name, "posting, lock waits", spread(alone.latencies, waitof));
    std::printf("%-10s soak of %d posting instances and 1 closing instance for %d s: bills moved %d, edited %d; "
                "races: already moved %d, period closed %d, changed elsewhere %d, returned elsewhere %d; periods closed %d; posted bills "
                "of the current period cancelled afterwards %d\n",
                name, processes, seconds, r.postings.moved, r.postings.edited, r.postings.alreadymoved,
                r.postings.periodclosed, r.postings.changedelsewhere, r.postings.returnedelsewhere, r.closed, r.cancelled);
    printspread(name, "posting, work", spread(r.latencies, workof));
    printspread(name, "posting, lock waits", spread(r.latencies, waitof));
    printspread(name, "posting, all", spread(r.latencies, totalof));
    const double single = spread(alone.latencies, workof).p95;
    const double crowd = spread(r.latencies, workof).p95 / std::max(single, 0.001);
    std::printf("%-10s   posting p95 of work, %d workstations / one: %.2f (goal at most %.0f): %s\n", name, processes,
                crowd, kCrowdGoal, goal(!r.latencies.isEmpty() && !alone.latencies.isEmpty() && crowd <= kCrowdGoal));
    const qint64 longest = r.closingtimes.isEmpty() ? 0 : *std::max_element(r.closingtimes.begin(), r.closingtimes.end());
    const qsizetype late = std::count_if(r.closingtimes.begin(), r.closingtimes.end(),
                                         [](qint64 t) { return t > kClosingGoalMs; });
    std::printf("%-10s   closings asked every 2 s: %d closed, %zd later than %.0f s, longest %.2f s from asked to "
                "closed (goal every one within %.0f s): %s\n",
                name, r.closed, size_t(late), kClosingGoalMs / 1000.0, double(longest) / 1000, kClosingGoalMs / 1000.0,
                goal(r.closed > 0 && late == 0));
    std::printf("%-10s   errors %d (goal 0): %s; invariant violations %d (goal 0): %s\n", name,
                alone.errors() + r.errors(), goal(alone.errors() + r.errors() == 0),
                int(alone.violations.size() + r.violations.size()),
                goal(alone.violations.isEmpty() && r.violations.isEmpty()));
    return bad;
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
