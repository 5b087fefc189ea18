// Figures of the statistics reports on generated account sets, on SQLite
// and, when VELLUMARK_TEST_PG names a server, on PostgreSQL, each the median
// of the repeats after a warm-up, with its goal met or missed:
// - each report window at N and at 4N materials: the fill (the grids grown
//   row by row and shown in the window) and the whole path of 统计 (reads,
//   fill and showing), the two sizes timed in turns, their growth from N to
//   4N, the whole path at 4N, and the export;
// - the thirteen statistics reads of a closed period over the whole category
//   tree, as the closing leaves the tables and after ANALYZE, with their goal
//   on every set of at least 20 000 materials (the 4N one by default); --plans adds
//   the time and plan of each statement and the time of each read.
//   bench_statistics [--materials N] [--lines-per-material N] [--categories N] [--repeats N] [--plans]
//                    [--reads-only]
#include "BenchTiming.h"
#include "BenchAccountSet.h"
#include "DataGrid.h"
#include "ExbillReport.h"
#include "MessageRecorder.h"
#include "ProgramFolder.h"
#include "StatisticsAccountSet.h"
#include "StatisticsReads.h"
#include "StatisticsReport.h"
#include "Workbook.h"
#include "cylreport.h"
#include "frmconst.h"
#include "imbillReport.h"
#include "materialreport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {
struct Options {
    int materials = 10000;       // N: the small set; the large one has 4N
    int linesPerMaterial = 10;   // posted bill lines over all periods
    int categories = 200;
    int repeats = 5;
    bool plans = false;  // print the time and the engine's plan of each of the thirteen reads
    bool readsOnly = false;  // only the thirteen reads, no windows
};

// The median of the repeats, after one run that warms the caches.
double median(int repeats, const std::function<void()> &work) {
    work();
    std::vector<double> runs;
    for (int i = 0; i < repeats; ++i) runs.push_back(timed(work));
    std::sort(runs.begin(), runs.end());
    return runs.size() % 2 ? runs[runs.size() / 2] : (runs[runs.size() / 2 - 1] + runs[runs.size() / 2]) / 2;
}

void report(const QString &engine, const QString &name, double figure, const QString &unit, double goal,
            bool atmost = false) {
    const bool met = atmost ? figure <= goal : figure < goal;
    std::printf("%-10s %-62s %8.3f %s  (goal %s %g %s) %s\n", qPrintable(engine), qPrintable(name), figure,
                qPrintable(unit), atmost ? "<=" : "<", goal, qPrintable(unit), met ? "met" : "missed");
    std::fflush(stdout);
}

void note(const QString &engine, const QString &name, double figure, const char *unit = "s") {
    std::printf("%-10s %-62s %8.3f %s\n", qPrintable(engine), qPrintable(name), figure, unit);
    std::fflush(stdout);
}

void require(bool ok, const QString &what) {
    if (!ok) throw std::runtime_error(what.toStdString());
}

// The mean time of each of the thirteen reads over the repeats.
void printReadTimes(const QString &engine, TrmtDM &dm, const QStringList &codes, qlonglong p, int repeats) {
    static const char *names[] = {"opening by category", "opening by material", "closing by category",
                                  "closing by material", "receipts by category", "receipts by material",
                                  "issues by category", "issues by material", "receipts by category and source",
                                  "issues by category and department", "issues by category and project",
                                  "turnover by material", "turnover by material and department"};
    std::vector<double> seconds(std::size(names));
    thirteenReads(dm, codes, p);
    for (int i = 0; i < repeats; ++i) thirteenReads(dm, codes, p, &seconds);
    for (size_t i = 0; i < seconds.size(); ++i)
        std::printf("%-10s   %2zu %-45s %8.4f s\n", qPrintable(engine), i + 1, names[i], seconds[i] / repeats);
}

// The time (median of the repeats) and the engine's plan of each statement the thirteen reads run.
void printPlans(TrmtDM &dm, const QStringList &codes, qlonglong p, int repeats) {
    QStringList statements;
    dm.ADOCon.setStatementObserver([&](const QString &sql) { statements << sql; });
    thirteenReads(dm, codes, p);
    dm.ADOCon.setStatementObserver({});
    const QString explain = dm.ADOCon.engine() == Engine::SQLite ? "explain query plan " : "explain ";
    for (const QString &sql : statements) {
        const double seconds = median(repeats, [&] { dm.ADOCon.select(sql); });
        std::printf("\n%.4f s  %s\n", seconds, qPrintable(sql.size() > 300 ? sql.left(150) + " ... " + sql.right(150) : sql));
        for (const PacketRow &row : dm.ADOCon.select(explain + sql).rows)
            std::printf("    %s\n", qPrintable(row.values.last().toString()));
    }
    std::printf("\n");
}

StatisticsSize sized(const Options &o, int materials) {
    StatisticsSize size;
    size.categories = o.categories;
    size.materials = materials;
    size.lines = materials * o.linesPerMaterial;
    return size;
}

QStringList generate(BenchDatabase &db, const QString &engine, const StatisticsSize &size) {
    QStringList codes;
    const double seconds = timed([&] { codes = buildStatisticsAccountSet(db.dm, size, 20261215); });
    note(engine, QString("generate %1 categories, %2 materials, %3 bill lines").arg(size.categories)
                     .arg(size.materials).arg(size.lines), seconds);
    return codes;
}

// The fill of a computed report: its grids grown row by row from empty, as
// the computation writes them, then shown in the window.
void refill(Tfrmbasicreport &window) {
    for (StatGrid *grid : window.report().grids) {
        const StatGrid copy = *grid;
        grid->setRowCount(0);
        for (int r = copy.FixedRows(); r < copy.RowCount(); ++r)
            for (int c = 0; c < copy.ColCount(); ++c) grid->setCellGrowing(c, r, copy.cellView(c, r));
    }
    window.showreport();
}

// A generated set and what switching to it sets: the data module the
// windows reach, the program folder and the current period.
struct SizedSet {
    std::unique_ptr<BenchDatabase> db;
    QStringList codes;
    int materials = 0;
    int currentPeriod = 0;
};

SizedSet makeSet(Engine engine, const Options &o, int materials) {
    SizedSet set;
    set.db = std::make_unique<BenchDatabase>(engine, "stats", "bench");
    set.codes = generate(*set.db, set.db->engineName(), sized(o, materials));
    set.materials = materials;
    set.currentPeriod = curpid;
    return set;
}

void use(const SizedSet &set) {
    rmtDM = &set.db->dm;
    setProgramFolder(set.db->folder.path());
    curpid = set.currentPeriod;
}

// The medians of two works timed in turns (ABBA), after one warm-up run of
// each: both sizes are timed as the machine is at the same moments, so a slow
// spell does not fall on one side of their ratio.
std::pair<double, double> medians(int repeats, const std::function<void()> &a, const std::function<void()> &b) {
    a();
    b();
    std::vector<double> as, bs;
    for (int i = 0; i < repeats; ++i) {
        if (i % 2 == 0) {
            as.push_back(timed(a));
            bs.push_back(timed(b));
        } else {
            bs.push_back(timed(b));
            as.push_back(timed(a));
        }
    }
    const auto mid = [](std::vector<double> &runs) {
        std::sort(runs.begin(), runs.end());
        return runs.size() % 2 ? runs[runs.size() / 2] : (runs[runs.size() / 2 - 1] + runs[runs.size() / 2]) / 2;
    };
    return {mid(as), mid(bs)};
}

// A report window of a set with the last closed period chosen.
template <class Window> std::unique_ptr<Window> openWindow(const SizedSet &set, const QString &title) {
    use(set);
    auto window = std::make_unique<Window>();
    window->show();
    window->CheckBox1->setChecked(true);
    const QAbstractItemModel *periods = window->DBGridEh1->model();
    window->DBGridEh1->setCurrentIndex(periods->index(periods->rowCount() - 1, 0));
    require(window->period() == set.currentPeriod - 1, title + ": the last closed period is not chosen");
    return window;
}

// 统计 and the fill of one window kind on both sets, timed in turns, their
// growth, the whole path on the large set, and the export on each.
template <class Window>
void benchWindow(const QString &engine, const QString &title, const Options &o, const QString &dir,
                 const SizedSet &small, const SizedSet &large) {
    MessageRecorder messages;
    const std::unique_ptr<Window> ws = openWindow<Window>(small, title), wl = openWindow<Window>(large, title);
    const auto whole = [&](const SizedSet &set, Window &window) {
        return [&] {
            use(set);
            window.ToolButton1->click();
            QApplication::processEvents();
            require(messages.shown.isEmpty(),
                    title + ": " + (messages.shown.isEmpty() ? QString() : messages.shown[0].text));
        };
    };
    const auto fill = [&](Window &window) {
        return [&] {
            refill(window);
            QApplication::processEvents();
        };
    };
    const auto [wholeSmall, wholeLarge] = medians(o.repeats, whole(small, *ws), whole(large, *wl));
    const auto [fillSmall, fillLarge] = medians(o.repeats, fill(*ws), fill(*wl));
    for (const auto &[set, w, f] : {std::tuple{&small, wholeSmall, fillSmall}, std::tuple{&large, wholeLarge, fillLarge}}) {
        const QString at = QString(", %1 materials").arg(set->materials);
        note(engine, title + " 统计" + at, w);
        note(engine, title + " fill" + at, f);
    }
    for (const auto &[set, window] : {std::pair{&small, ws.get()}, std::pair{&large, wl.get()}}) {
        use(*set);
        report(engine, title + QString(" export, %1 materials").arg(set->materials), median(o.repeats, [&] {
                   Workbook book;
                   window->fillsheets(book);
                   book.save(dir + "/export.xlsx");
               }), "s", 2);
    }
    const QString growth = QString(": %1 materials against %2").arg(large.materials).arg(small.materials);
    report(engine, title + " fill" + growth, fillLarge / fillSmall, "x", 4.4, true);
    report(engine, title + " 统计" + growth, wholeLarge / wholeSmall, "x", 4.4, true);
    report(engine, title + QString(" 统计, %1 materials").arg(large.materials), wholeLarge, "s", 2);
    ws->close();
    wl->close();
}

void benchWindows(const QString &engine, const Options &o, const SizedSet &small, const SizedSet &large) {
    QTemporaryDir dir;
    benchWindow<TfrmimbillReport>(engine, "receipt statistics", o, dir.path(), small, large);
    benchWindow<TfrmExbillReport>(engine, "issue statistics", o, dir.path(), small, large);
    benchWindow<Tfrmmaterialreport>(engine, "stock statistics", o, dir.path(), small, large);
    benchWindow<Tfrmcylreport>(engine, "turnover statistics", o, dir.path(), small, large);
}

// The goal of the thirteen reads holds on a generated set of at least this
// many materials; a smaller set is measured for the growth alone.
constexpr int kReadsGoalMaterials = 20000;

// The thirteen reads as the closing left the tables, then after ANALYZE.
double benchReads(const QString &engine, const SizedSet &set, const Options &o) {
    use(set);
    TrmtDM &dm = set.db->dm;
    const qlonglong closed = set.currentPeriod - 1;
    const auto reads = [&] { thirteenReads(dm, set.codes, closed); };
    const QString what = QString("13 statistics reads, %1 materials, closed period").arg(set.materials);
    const auto figure = [&](const QString &state, double seconds) {
        if (set.materials >= kReadsGoalMaterials) report(engine, what + state, seconds, "s", 0.2);
        else note(engine, what + state, seconds);
    };
    // The first run of the reads, as a clerk gets it after the closing.
    note(engine, what + ", first run", timed(reads));
    if (o.plans) printPlans(dm, set.codes, closed, o.repeats);
    if (o.plans) printReadTimes(engine, dm, set.codes, closed, o.repeats);
    const double asclosed = median(o.repeats, reads);
    figure(", as closed", asclosed);
    require(dm.execsql("ANALYZE"), "ANALYZE failed: " + dm.lastError());
    if (o.plans) printPlans(dm, set.codes, closed, o.repeats);
    if (o.plans) printReadTimes(engine, dm, set.codes, closed, o.repeats);
    const double analyzed = median(o.repeats, reads);
    figure(", after ANALYZE", analyzed);
    return std::max(asclosed, analyzed);
}

void benchEngine(Engine engine, const Options &o) {
    const SizedSet small = makeSet(engine, o, o.materials), large = makeSet(engine, o, 4 * o.materials);
    const QString name = small.db->engineName();
    if (!o.readsOnly) benchWindows(name, o, small, large);
    const double smallreads = benchReads(name, small, o), largereads = benchReads(name, large, o);
    note(name, QString("13 statistics reads: %1 materials against %2").arg(large.materials).arg(small.materials),
         largereads / smallreads, "x");
}

Options parse(const QStringList &args) {
    Options o;
    for (int i = 1; i < args.size(); i += 2) {
        if (args[i] == "--plans" || args[i] == "--reads-only") {
            (args[i] == "--plans" ? o.plans : o.readsOnly) = true;
            --i;
            continue;
        }
        if (i + 1 == args.size()) throw std::invalid_argument(("no value for " + args[i]).toStdString());
        const int v = args[i + 1].toInt();
        if (args[i] == "--materials") o.materials = std::max(1, v);
        else if (args[i] == "--lines-per-material") o.linesPerMaterial = std::max(1, v);
        else if (args[i] == "--categories") o.categories = std::max(7, v);
        else if (args[i] == "--repeats") o.repeats = std::max(1, v);
        else throw std::invalid_argument(("unknown option " + args[i]).toStdString());
    }
    return o;
}
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const Options o = parse(app.arguments());
        for (const Engine e : availableEngines()) benchEngine(e, o);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
