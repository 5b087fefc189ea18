// Figures of the statistics reports on a generated account set, on SQLite
// and, when VELLUMARK_TEST_PG names a server, on PostgreSQL: each report
// window's 统计 and its export for the current and for a closed period, and
// the thirteen statistics reads over the whole category tree, each the median
// of the repeats after a warm-up, with its goal met or missed.
//   bench_statistics [--materials N] [--lines N] [--categories N] [--repeats N] [--plans]
#include "BenchAccountSet.h"
#include "DataGrid.h"
#include "ExbillReport.h"
#include "MessageRecorder.h"
#include "StatisticsAccountSet.h"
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
#include <memory>

namespace {
struct Options {
    StatisticsSize size;
    int repeats = 5;
    bool plans = false;  // print the time and the engine's plan of each of the thirteen reads
};

double timed(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The median of the repeats, after one run that warms the caches.
double median(int repeats, const std::function<void()> &work) {
    work();
    std::vector<double> runs;
    for (int i = 0; i < repeats; ++i) runs.push_back(timed(work));
    std::sort(runs.begin(), runs.end());
    return runs.size() % 2 ? runs[runs.size() / 2] : (runs[runs.size() / 2 - 1] + runs[runs.size() / 2]) / 2;
}

void report(const QString &engine, const QString &name, double figure, const QString &unit, double goal) {
    std::printf("%-10s %-58s %8.3f %s  (goal < %g %s) %s\n", qPrintable(engine), qPrintable(name), figure,
                qPrintable(unit), goal, qPrintable(unit), figure < goal ? "met" : "missed");
    std::fflush(stdout);
}

void note(const QString &engine, const QString &name, double seconds) {
    std::printf("%-10s %-58s %8.3f s\n", qPrintable(engine), qPrintable(name), seconds);
    std::fflush(stdout);
}

void require(bool ok, const QString &what) {
    if (!ok) throw std::runtime_error(what.toStdString());
}

// The thirteen statistics reads of a period over every category and material.
void thirteenReads(TrmtDM &dm, const QStringList &codes, qlonglong p) {
    using Flow = TrmtDM::StatFlow;
    for (const Flow flow : {Flow::Opening, Flow::Closing, Flow::Receipts, Flow::Issues}) {
        dm.typesums(flow, codes, p);
        dm.mtrsums(flow, p);
    }
    dm.typesums(Flow::Receipts, codes, p, TrmtDM::StatBy::Source);
    dm.typesums(Flow::Issues, codes, p, TrmtDM::StatBy::Department);
    dm.typesums(Flow::Issues, codes, p, TrmtDM::StatBy::Project);
    dm.cylsums(p, false);
    dm.cylsums(p, true);
}

// The time and the engine's plan of each statement the thirteen reads run.
void printPlans(TrmtDM &dm, const QStringList &codes, qlonglong p) {
    QStringList statements;
    dm.ADOCon.setStatementObserver([&](const QString &sql) { statements << sql; });
    thirteenReads(dm, codes, p);
    dm.ADOCon.setStatementObserver({});
    const QString explain = dm.ADOCon.engine() == Engine::SQLite ? "explain query plan " : "explain ";
    for (const QString &sql : statements) {
        const double seconds = timed([&] { dm.ADOCon.select(sql); });
        std::printf("\n%.4f s  %s\n", seconds, qPrintable(sql.size() > 300 ? sql.left(150) + " ... " + sql.right(150) : sql));
        for (const PacketRow &row : dm.ADOCon.select(explain + sql).rows)
            std::printf("    %s\n", qPrintable(row.values.last().toString()));
    }
    std::printf("\n");
}

QStringList generate(BenchDatabase &db, const QString &engine, const StatisticsSize &size) {
    QStringList codes;
    const double seconds = timed([&] { codes = buildStatisticsAccountSet(db.dm, size, 20261215); });
    note(engine, QString("generate %1 categories, %2 materials, %3 bill lines").arg(size.categories)
                     .arg(size.materials).arg(size.lines), seconds);
    return codes;
}

// 统计 and the export of one window, for the current and for the last closed period.
void benchWindow(const QString &engine, const QString &title, Tfrmbasicreport &window, const Options &o,
                 const QString &dir) {
    MessageRecorder messages;
    window.show();
    const auto fill = [&] {
        window.ToolButton1->click();
        require(messages.shown.isEmpty(), title + ": " + (messages.shown.isEmpty() ? QString() : messages.shown[0].text));
    };
    const auto exported = [&] {
        Workbook book;
        window.fillsheets(book);
        book.save(dir + "/export.xlsx");
    };
    for (const bool closed : {false, true}) {
        if (closed) {
            window.CheckBox1->setChecked(true);
            const QAbstractItemModel *periods = window.DBGridEh1->model();
            window.DBGridEh1->setCurrentIndex(periods->index(periods->rowCount() - 1, 0));
            require(window.period() == curpid - 1, title + ": the last closed period is not chosen");
        }
        const QString period = closed ? "closed period" : "current period";
        report(engine, title + ", " + period, median(o.repeats, fill), "s", 1);
        report(engine, title + " export, " + period, median(o.repeats, exported), "s", 2);
    }
    window.close();
}

void benchEngine(Engine engine, const Options &o) {
    double reads = 0;
    QString name;
    {
        BenchDatabase db(engine, "stats", "bench");
        name = db.engineName();
        const QStringList codes = generate(db, name, o.size);
        QTemporaryDir dir;
        {
            TfrmimbillReport w;
            benchWindow(name, "receipt statistics", w, o, dir.path());
        }
        {
            TfrmExbillReport w;
            benchWindow(name, "issue statistics", w, o, dir.path());
        }
        {
            Tfrmmaterialreport w;
            benchWindow(name, "stock statistics", w, o, dir.path());
        }
        {
            Tfrmcylreport w;
            benchWindow(name, "turnover statistics", w, o, dir.path());
        }
        if (o.plans) printPlans(db.dm, codes, curpid - 1);
        reads = median(o.repeats, [&] { thirteenReads(db.dm, codes, curpid - 1); });
        report(name, QString("13 statistics reads, %1 categories, closed period").arg(codes.size()), reads, "s", 0.3);
    }
    // Half the materials with half the bill lines: the reads may take at most half as long.
    StatisticsSize half = o.size;
    half.materials /= 2;
    half.lines /= 2;
    BenchDatabase db(engine, "stats", "bench");
    const QStringList codes = generate(db, name, half);
    const double halfreads = median(o.repeats, [&] { thirteenReads(db.dm, codes, curpid - 1); });
    note(name, QString("13 statistics reads, %1 materials, closed period").arg(half.materials), halfreads);
    report(name, QString("13 reads: %1 materials against %2").arg(o.size.materials).arg(half.materials),
           reads / halfreads, "x", 2);
}

Options parse(const QStringList &args) {
    Options o;
    for (int i = 1; i < args.size(); i += 2) {
        if (args[i] == "--plans") {
            o.plans = true;
            --i;
            continue;
        }
        if (i + 1 == args.size()) throw std::invalid_argument(("no value for " + args[i]).toStdString());
        const int v = args[i + 1].toInt();
        if (args[i] == "--materials") o.size.materials = v;
        else if (args[i] == "--lines") o.size.lines = v;
        else if (args[i] == "--categories") o.size.categories = v;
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
