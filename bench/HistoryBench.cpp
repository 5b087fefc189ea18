// The cost of a long history: two account sets built alike through the data
// module, with the same stock and turnover holdings (an opening receipt of
// every material, an issue of every turnover material to every department),
// but for their closed periods (A a few, B years of them), timed in
// turns (A, B, B, A, ...) so that a slow spell of the machine falls on both
// sides, each figure B/A with its goal met or missed, on SQLite and, when
// VELLUMARK_TEST_PG names a server, on PostgreSQL:
// - posting and cancelling a 500-line receipt and issue in the open period;
// - the thirteen statistics reads of the latest closed period;
// - the first page of the receipt-line and issue-line queries over all periods;
// - the closing of a period of the same work.
//   bench_history [--materials N] [--categories N] [--bills N] [--lines N] [--new N] [--old N]
//                 [--repeats N] [--closings N]
#include "BenchTiming.h"
#include "AccountSet.h"
#include "BenchAccountSet.h"
#include "BillQuery.h"
#include "StatisticsReads.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
struct Options {
    BenchSize size;
    int fewPeriods = 2;    // closed periods of A
    int manyPeriods = 60;  // closed periods of B
    int repeats = 7;       // samples of each figure, after one round to warm up
    int closings = 3;      // timed closings of each set, after one to warm up
};

void require(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(what);
}

// One account set of the pair, with what its bills and reads need.
struct HistorySet {
    QString name;
    int periods = 0;
    std::unique_ptr<BillBook> book;
    QStringList codes;
    QVector<qlonglong> mids;
    unsigned bills = 0;  // seeds of the periods' bills posted so far
};

void enter(TrmtDM &dm, HistorySet &set) {
    accdbname = set.name;
    dm.OpenindicatinnDB(set.name);
    curpid = int(dm.GetID("pid"));
}

// Each timed piece on SQLite starts from an empty write-ahead log: the commit
// that finds it long copies it into the database and would pay for the
// pieces before it.
void emptyLog(TrmtDM &dm) {
    if (dm.ADOCon.dialect().engine() == Engine::SQLite) dm.ADOCon.select("PRAGMA wal_checkpoint(TRUNCATE)");
}

void build(TrmtDM &dm, const QString &engine, HistorySet &set, const Options &o) {
    createAccountSet(dm.ADOCon, set.name);
    accdbname = set.name;
    dm.OpenindicatinnDB(set.name);
    set.book = std::make_unique<BillBook>(dm);
    BenchSize size = o.size;
    size.periods = set.periods;
    size.opening = true;
    const double seconds = timed([&] { set.codes = buildBenchAccountSet(dm, *set.book, size, 20261216); });
    set.bills = 20261216 + unsigned(set.periods) + 1;
    for (const PacketRow &r : dm.GetLargeData("select fid from mtrlist order by fid", 0).rows)
        set.mids << r.values[0].toLongLong();
    std::printf("%-10s build %d materials, %d closed periods of %d bills x %d lines: %.1f s\n", qPrintable(engine),
                o.size.materials, set.periods, o.size.billsPerPeriod, o.size.linesPerBill, seconds);
    std::fflush(stdout);
}

// The figures of one set: one sample of each piece.
enum Piece { PostReceipt, PostIssue, CancelIssue, CancelReceipt, Statistics, ReceiptPage, IssuePage, PieceCount };
const char *const pieceNames[] = {"post a 500-line receipt",   "post a 500-line issue",
                                  "cancel a 500-line issue",   "cancel a 500-line receipt",
                                  "13 statistics reads, latest closed period",
                                  "receipt-line query, all periods, first page",
                                  "issue-line query, all periods, first page"};
const double pieceGoals[] = {1.3, 1.3, 1.3, 1.3, 1.5, 1.5, 1.5};

// Five hundred materials of every kind, spread over the list.
QVector<BillLine> lines(const HistorySet &set, const char *qty) {
    QVector<BillLine> out;
    const qsizetype step = std::max<qsizetype>(1, set.mids.size() / 500);
    for (qsizetype i = 0; i < 500 && i * step < set.mids.size(); ++i) out << line(set.mids[i * step], qty, "10");
    return out;
}

double firstPage(TrmtDM &dm, bool receipt) {
    QElapsedTimer t;
    t.start();
    double seconds = -1;
    dm.getbilllines(receipt, BillQuery{}, receipt ? 2 : 1, [&](const DataPacket &) { seconds = double(t.nsecsElapsed()) / 1e9; });
    require(seconds >= 0, "the query gave no more than a page");
    return seconds;
}

QVector<double> sample(TrmtDM &dm, HistorySet &set) {
    enter(dm, set);
    QVector<double> s(PieceCount);
    BillBook &book = *set.book;
    const BillRef in = book.receipt(lines(set, "10"), 2), out = book.issue(lines(set, "4"), 1, 2);
    const auto piece = [&](Piece p, const std::function<bool()> &work) {
        emptyLog(dm);
        bool ok = false;
        s[p] = timed([&] { ok = work(); });
        require(ok, pieceNames[p]);
    };
    piece(PostReceipt, [&] { return book.post(in); });
    piece(PostIssue, [&] { return book.post(out); });
    piece(CancelIssue, [&] { return book.cancel(out); });
    piece(CancelReceipt, [&] { return book.cancel(in); });
    s[Statistics] = timed([&] { thirteenReads(dm, set.codes, curpid - 1); });
    s[ReceiptPage] = firstPage(dm, true);
    s[IssuePage] = firstPage(dm, false);
    return s;
}

void verdict(const QString &engine, const QString &name, double a, double b, double goal) {
    const double ratio = b / a;
    std::printf("%-10s %-46s A %8.4f s  B %8.4f s  B/A %5.2f (goal <= %.1f) %s\n", qPrintable(engine), qPrintable(name), a,
                b, ratio, goal, ratio <= goal ? "met" : "missed");
    std::fflush(stdout);
}

// A period's work posted untimed, then its closing timed.
double closing(TrmtDM &dm, HistorySet &set, const Options &o) {
    enter(dm, set);
    postBenchBills(dm, *set.book, set.mids, o.size, set.bills++);
    emptyLog(dm);
    return timed([&] { closeBenchPeriod(dm); });
}

void benchEngine(Engine engine, const Options &o) {
    const QString name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    TempProgramFolder folder;
    FreshDatabase database(engine, folder.path());
    TrmtDM dm;
    rmtDM = &dm;
    dm.ADOCon.open(database.settings());
    HistorySet a, b;
    a.name = "historya";
    a.periods = o.fewPeriods;
    b.name = "historyb";
    b.periods = o.manyPeriods;
    build(dm, name, a, o);
    build(dm, name, b, o);

    QVector<QVector<double>> onA(PieceCount), onB(PieceCount);
    for (int i = 0; i <= o.repeats; ++i) {
        // A, B, B, A, ...: each set goes first as often as the other.
        const bool aFirst = i % 2 == 0;
        const QVector<double> first = sample(dm, aFirst ? a : b), second = sample(dm, aFirst ? b : a);
        if (i == 0) continue;  // the warm-up round
        for (int p = 0; p < PieceCount; ++p) {
            onA[p] << (aFirst ? first : second)[p];
            onB[p] << (aFirst ? second : first)[p];
        }
    }
    for (int p = 0; p < PieceCount; ++p) verdict(name, pieceNames[p], median(onA[p]), median(onB[p]), pieceGoals[p]);

    QVector<double> closeA, closeB;
    for (int i = 0; i <= o.closings; ++i) {
        const bool aFirst = i % 2 == 0;
        const double first = closing(dm, aFirst ? a : b, o), second = closing(dm, aFirst ? b : a, o);
        if (i == 0) continue;
        closeA << (aFirst ? first : second);
        closeB << (aFirst ? second : first);
    }
    verdict(name, "period closing", median(closeA), median(closeB), 1.5);
    rmtDM = nullptr;
}

Options parse(const QStringList &args) {
    Options o;
    o.size.materials = 5000;
    o.size.categories = 200;
    o.size.billsPerPeriod = 20;
    o.size.linesPerBill = 50;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int v = args[i + 1].toInt();
        if (args[i] == "--materials") o.size.materials = v;
        else if (args[i] == "--categories") o.size.categories = v;
        else if (args[i] == "--bills") o.size.billsPerPeriod = v;
        else if (args[i] == "--lines") o.size.linesPerBill = v;
        else if (args[i] == "--new") o.fewPeriods = v;
        else if (args[i] == "--old") o.manyPeriods = v;
        else if (args[i] == "--repeats") o.repeats = std::max(1, v);
        else if (args[i] == "--closings") o.closings = std::max(1, v);
        else throw std::invalid_argument(("unknown option " + args[i]).toStdString());
    }
    if (o.fewPeriods < 1 || o.manyPeriods <= o.fewPeriods) throw std::invalid_argument("--old must exceed --new >= 1");
    return o;
}
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    try {
        const Options o = parse(app.arguments());
        for (const Engine e : availableEngines()) benchEngine(e, o);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
