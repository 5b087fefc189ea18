// Figures of the data core on SQLite and, when VELLUMARK_TEST_PG names a
// server, on PostgreSQL, each the median of several runs after a warm-up, with
// its goal, the ratio the goal sets and whether it is met.
//   bench_datacore [--materials N] [--periods N] [--bills N] [--lines N] [--closing N]
//                  [--loaded N] [--lots N] [--repeats N]
//                  [--only posting|closing|statistics|paged|counters]
#include "BenchTiming.h"
#include "AccountSet.h"
#include "BenchAccountSet.h"
#include "ClientDataSet.h"
#include "DbTest.h"
#include "EngineFloor.h"
#include "References.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {
struct Options {
    BenchSize size;
    int closing = 40000;   // materials of the larger closing
    int loaded = 20000;    // materials of the loaded account set
    int lots = 200000;     // its price lots; the growth compares with a set a tenth the size
    int repeats = 9;       // runs a figure is the median of, after one to warm up
    QString only;          // one part of the benchmark: posting, closing, statistics, paged or counters
};

std::map<QString, double> figures;  // "engine/name" -> seconds

// One run to warm up, then the median of the repeats.
double medianOf(int repeats, const std::function<double()> &sample) {
    sample();
    QVector<double> samples;
    for (int i = 0; i < repeats; ++i) samples << sample();
    return median(samples);
}

void report(const QString &engine, const QString &name, double seconds, const QString &comparison = {}) {
    figures[engine + "/" + name] = seconds;
    std::printf("%-10s %-52s %10.3f s  %s\n", qPrintable(engine), qPrintable(name), seconds, qPrintable(comparison));
    std::fflush(stdout);
}

QString ratio(const char *label, double value, const char *goal = "") {
    return QString("%1 %2 %3").arg(label).arg(value, 0, 'f', 2).arg(goal);
}

// A figure with a goal: its ratio at most maxRatio and, when limit > 0, the
// figure itself under limit seconds.
void goal(const QString &engine, const QString &name, double seconds, const char *label, double value,
          double maxRatio, double limit = 0) {
    const bool met = value <= maxRatio && (limit <= 0 || seconds < limit);
    QString text = QString("%1 %2 (goal <= %3").arg(label).arg(value, 0, 'f', 2).arg(maxRatio);
    if (limit > 0) text += QString(", < %1 s").arg(limit);
    report(engine, name, seconds, text + ")  " + (met ? "met" : "missed"));
}

void require(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(what);
}

void newAccountSet(TrmtDM &dm, const QString &name) {
    createAccountSet(dm.ADOCon, name);
    accdbname = name;
    dm.OpenindicatinnDB(name);
    BillBook::postingState("bench");
}

// Each timed piece starts from an empty write-ahead log on SQLite: the engine
// copies the log into the database at the commit that finds it long, and that
// commit would pay for the pages of the pieces before it.
void emptyLog(TrmtDM &dm) {
    if (dm.ADOCon.dialect().engine() == Engine::SQLite) dm.ADOCon.select("PRAGMA wal_checkpoint(TRUNCATE)");
}

// The statements a piece of work ran to change rows, with their values.
struct Writes {
    EngineFloor::Writes statements;
};

double recorded(TrmtDM &dm, Writes &writes, const std::function<void()> &work) {
    writes.statements.clear();
    dm.ADOCon.setWriteObserver([&](const QString &sql, const QVariantList &params) { writes.statements.append({sql, params}); });
    emptyLog(dm);
    const double seconds = timed(work);
    dm.ADOCon.setWriteObserver({});
    return seconds;
}

// The floor of a piece of work: the very rows it wrote, written again by the
// floor's own code on the engine's C API. They write their rows once more
// (lots and ledger rows twice, stock moved twice), which the figures that
// follow only make slower.
double floorOf(EngineFloor &floor, const Writes &writes) {
    floor.emptyLog();
    return floor.run(writes.statements);
}

// A bill as its window holds it: the header and lines read from the views.
struct HeldBill {
    ClientDataSet head, lines;
    HeldBill(TrmtDM &dm, BillRef bill) {
        const bool receipt = bill.kind == BillKind::Receipt;
        const QString id = QString::number(bill.fid);
        head.setData(dm.GetLargeData(QString("select * from ") + (receipt ? "vibmaster" : "vebmaster") + " where fid=" + id, 0));
        lines.setData(dm.GetLargeData(QString("select * from ") + (receipt ? "vibdetail where iid=" : "vebdetail where eid=")
                                          + id + " order by fid",
                                      0));
    }
};

struct PostingSample {
    double post = 0, cancel = 0, postFloor = 0, cancelFloor = 0;
};

// Posting and cancelling one new bill, each against the floor of its own writes.
PostingSample postAndCancel(TrmtDM &dm, EngineFloor &floor, BillBook &book, BillKind kind,
                            const QVector<BillLine> &lines) {
    const BillRef bill = kind == BillKind::Receipt ? book.receipt(lines, 2) : book.issue(lines, 1, 2);
    const bool receipt = kind == BillKind::Receipt;
    PostingSample s;
    Writes writes;
    {
        HeldBill held(dm, bill);
        s.post = recorded(dm, writes, [&] {
            require(receipt ? dm.imbillrecord(held.head, held.lines) : dm.exbillrecord(held.head, held.lines), "post");
        });
    }
    s.postFloor = floorOf(floor, writes);
    {
        HeldBill held(dm, bill);
        s.cancel = recorded(dm, writes, [&] {
            require(receipt ? dm.imbillreverse(held.head, held.lines) : dm.exbillreverse(held.head, held.lines), "cancel");
        });
    }
    s.cancelFloor = floorOf(floor, writes);
    return s;
}

// An account set loaded with materials with stock and price lots, the floor
// of its own database, and the 500 lines of the bills posted on it.
struct PostingSet {
    QString name;
    std::unique_ptr<BillBook> book;
    std::unique_ptr<EngineFloor> floor;
    QVector<BillLine> in, out;
};

PostingSet postingSet(TrmtDM &dm, const QString &engine, const QString &name, int materials, int lots,
                      const QVector<qlonglong> &mids) {
    PostingSet p{name};
    newAccountSet(dm, name);
    p.book = std::make_unique<BillBook>(dm);
    LoadedSet set;
    const double loading = timed([&] { set = buildLoadedAccountSet(dm, *p.book, materials, lots); });
    report(engine, QString("load %1 materials with stock, %2 lots").arg(materials).arg(lots), loading);
    p.floor = std::make_unique<EngineFloor>(dm.ADOCon.settings(), name);
    const auto lines = [&](const QVector<qlonglong> &chosen) {
        for (const qlonglong mid : chosen) {
            p.in << line(mid, "10", "10");
            BillLine l = line(mid, "4", "10");
            l.link = set.lotOf.value(mid);
            p.out << l;
        }
    };
    if (!mids.isEmpty()) {
        lines(mids);
        return p;
    }
    QVector<qlonglong> chosen;
    const int step = std::max(1, int(set.mids.size()) / 500);
    for (int i = 0; i < 500 && i * step < set.mids.size(); ++i) chosen << set.mids[i * step];
    lines(chosen);
    return p;
}

// Switching sets forgets the statements the program prepared, while the
// floor keeps its own connection to each set: one untimed bill after the
// switch warms the program (and the floor) alike before the timed one.
PostingSample postOn(TrmtDM &dm, PostingSet &p, BillKind kind) {
    accdbname = p.name;
    dm.OpenindicatinnDB(p.name);
    const QVector<BillLine> &lines = kind == BillKind::Receipt ? p.in : p.out;
    postAndCancel(dm, *p.floor, *p.book, kind, lines);
    return postAndCancel(dm, *p.floor, *p.book, kind, lines);
}

double pick(const QVector<PostingSample> &samples, double PostingSample::*f) {
    QVector<double> v;
    for (const PostingSample &s : samples) v << s.*f;
    return median(v);
}

// 500-line receipts and issues over every kind of material (turnover ones
// included), posted and cancelled on an account set already holding many
// materials and lots, each against its floor; issue lines of materials priced
// by lot name a lot. The same bills are posted on a set a tenth the size, in
// turn with the large one, for the growth.
void benchPosting(TrmtDM &dm, const QString &engine, const Options &o) {
    PostingSet small = postingSet(dm, engine, "post1x", o.loaded / 10, o.lots / 10, {});
    QVector<qlonglong> mids;
    for (const BillLine &l : small.in) mids << l.mid;
    PostingSet large = postingSet(dm, engine, "post10x", o.loaded, o.lots, mids);
    for (const BillKind kind : {BillKind::Receipt, BillKind::Issue}) {
        const QString bill = kind == BillKind::Receipt ? "receipt" : "issue";
        QVector<PostingSample> onSmall, onLarge;
        postOn(dm, small, kind);
        postOn(dm, large, kind);
        for (int i = 0; i < o.repeats; ++i) {
            onSmall << postOn(dm, small, kind);
            onLarge << postOn(dm, large, kind);
        }
        const double post = pick(onLarge, &PostingSample::post), postFloor = pick(onLarge, &PostingSample::postFloor);
        const double cancel = pick(onLarge, &PostingSample::cancel);
        const double cancelFloor = pick(onLarge, &PostingSample::cancelFloor);
        const double postSmall = pick(onSmall, &PostingSample::post);
        report(engine, "floor: the row writes of posting a 500-line " + bill, postFloor);
        goal(engine, "post a 500-line " + bill, post, "x floor", post / postFloor, 1.5);
        report(engine, "floor: the row writes of cancelling a 500-line " + bill, cancelFloor);
        goal(engine, "cancel a 500-line " + bill, cancel, "x floor", cancel / cancelFloor, 1.5);
        report(engine, QString("post a 500-line %1 on %2 materials").arg(bill).arg(o.loaded / 10), postSmall);
        goal(engine, QString("post a 500-line %1 on %2 materials").arg(bill).arg(o.loaded), post, "x tenth",
             post / postSmall, 1.3);
    }
}

// A closing's time and the time of each of its statements, by the first three
// words of its text, each until the next statement starts (the last one holds
// the commit).
struct ClosingSample {
    double seconds = 0;
    std::map<QString, double> steps;
};

QString stepOf(const QString &sql) { return sql.simplified().section(' ', 0, 2); }

// An account set whose periods are closed one after the other: stock rows of
// its materials, one in ten of them a turnover material held by two
// departments, each with two issue lines in the first period.
struct ClosingSet {
    QString name;
    int materials = 0;
    QDate start{2026, 1, 1};
    QVector<ClosingSample> samples;
};

void insertInBatches(TrmtDM &dm, const QString &head, int count, const std::function<QString(int)> &row) {
    for (int i = 0; i < count; i += 500) {
        QStringList rows;
        for (int r = i; r < std::min(count, i + 500); ++r) rows << row(r);
        require(dm.execsql(head + rows.join(",")), qPrintable(head));
    }
}

ClosingSet closingSet(TrmtDM &dm, int materials, const QString &name = "close") {
    ClosingSet set{name + QString::number(materials), materials};
    newAccountSet(dm, set.name);
    const int turnover = materials / 10;
    const auto mid = [](int m) { return m + 10; };
    dm.BeginTrans();
    require(dm.execsql("insert into billtype (typename,code) values ('入库单','R1')"), "bill type");
    require(dm.execsql("insert into dptlist (dptname) values ('一队'),('二队')"), "departments");
    // The materials the stock rows name: the set keeps its references.
    insertInBatches(dm, "insert into mtrlist (fid,bid,code,mname,munit) values ", materials, [&](int m) {
        return QString("(%1,1,'M%1','材料%1','个')").arg(mid(m));
    });
    insertInBatches(dm, "insert into msrglist (mid,qty,cost) values ", materials, [&](int m) {
        return QString("(%1,'%2','%3')").arg(mid(m)).arg(m % 50 + 1).arg((m % 50 + 1) * 10);
    });
    insertInBatches(dm, "insert into cyldb (mid,qty,cost,srgqty,srgcost,eqty,ecost) values ", turnover, [&](int m) {
        return QString("(%1,'8','80','4','40','4','40')").arg(mid(m * 10));
    });
    insertInBatches(dm, "insert into cyldptlist (dptid,mid,qty,cost) values ", 2 * turnover, [&](int m) {
        return QString("(%1,%2,'2','20')").arg(m % 2 + 1).arg(mid(m / 2 * 10));
    });
    insertInBatches(dm, "insert into cyldetaillist (eid,pid,mid,dptid,crtdate,qty,cost,remark) values ", 4 * turnover,
                    [&](int m) {
                        return QString("(%1,%2,%3,%4,'2026-01-05 00:00:00','1','10','a')")
                            .arg(m + 1).arg(curpid).arg(mid(m / 4 * 10)).arg(m / 2 % 2 + 1);
                    });
    dm.CommitTrans();
    return set;
}

// The work of a period before its closing, untimed: a quarter of the
// materials move, and a quarter of the turnover ones get an issue line more.
void movePeriod(TrmtDM &dm) {
    const QString pid = QString::number(curpid);
    dm.BeginTrans();
    require(dm.execsql("update msrglist set qty=qty+1,cost=cost+10 where mid%4=0"), "stock moves");
    require(dm.execsql("insert into cyldetaillist (eid,pid,mid,dptid,crtdate,qty,cost,remark) select eid," + pid
                       + ",mid,dptid,crtdate,'1','10','b' from cyldetaillist where pid=" + pid + " and mid%40=10"),
            "issue lines");
    dm.CommitTrans();
}

// The next closing of an account set, timed statement by statement.
void closeNext(TrmtDM &dm, ClosingSet &set) {
    accdbname = set.name;
    dm.OpenindicatinnDB(set.name);
    curpid = int(dm.GetID("pid"));
    movePeriod(dm);
    const QDate end = set.start.addMonths(1).addDays(-1);
    ClosingSample s;
    QString step;
    QElapsedTimer t;
    const auto mark = [&](const QString &next) {
        if (!step.isEmpty()) s.steps[step] += double(t.nsecsElapsed()) / 1e9;
        step = next;
        t.start();
    };
    dm.ADOCon.setStatementObserver([&](const QString &sql) { mark(stepOf(sql)); });
    s.seconds = timed([&] {
        require(dm.billbalance(QDateTime(set.start, QTime(0, 0)), QDateTime(end, QTime(0, 0)),
                               QDateTime(end.addDays(1), QTime(0, 0))),
                "closing");
    });
    mark({});
    dm.ADOCon.setStatementObserver({});
    set.start = end.addDays(1);
    set.samples << s;
}

// The medians of a set's closings after its first, which warmed up.
ClosingSample medianClosing(const ClosingSet &set) {
    const QVector<ClosingSample> runs = set.samples.mid(1);
    ClosingSample m;
    QVector<double> totals;
    for (const ClosingSample &s : runs) totals << s.seconds;
    m.seconds = median(totals);
    for (const auto &[name, seconds] : runs.first().steps) {
        QVector<double> v;
        for (const ClosingSample &s : runs) v << (s.steps.count(name) ? s.steps.at(name) : 0.0);
        m.steps[name] = median(v);
    }
    return m;
}

// Both sizes are built alike and closed in turn, so that the load of the
// machine weighs on both alike; and a third set, the large one's like whose
// references no check keeps, for what the checks cost.
void benchClosing(TrmtDM &dm, const QString &engine, const Options &o) {
    ClosingSet small = closingSet(dm, o.closing / 2), large = closingSet(dm, o.closing);
    ClosingSet unchecked = closingSet(dm, o.closing, "unchecked");
    dm.OpenindicatinnDB(unchecked.name);
    dm.ADOCon.beginTransaction();
    dropReferenceChecks(dm.ADOCon);
    dm.ADOCon.commit();
    for (int i = 0; i <= o.repeats; ++i) {
        closeNext(dm, small);
        closeNext(dm, large);
        closeNext(dm, unchecked);
    }
    const ClosingSample half = medianClosing(small), whole = medianClosing(large), bare = medianClosing(unchecked);
    // Linear growth doubles the time; a tenth more is left for the noise of a
    // shared machine, over which a linear closing lands on either side of 2.
    report(engine, QString("period closing over %1 materials").arg(small.materials), half.seconds);
    goal(engine, QString("period closing over %1 materials").arg(large.materials), whole.seconds, "x half",
         whole.seconds / half.seconds, 2.2);
    report(engine, QString("period closing over %1, no reference checks").arg(large.materials), bare.seconds);
    goal(engine, QString("period closing over %1, reference checks").arg(large.materials), whole.seconds, "x none",
         whole.seconds / bare.seconds, 1.3);
    for (const auto &[name, seconds] : whole.steps)
        if (seconds >= whole.seconds / 50)
            std::printf("%-10s   step %-44s %10.3f s  x half %.2f  x none %.2f\n", qPrintable(engine), qPrintable(name),
                        seconds, half.steps.count(name) ? seconds / half.steps.at(name) : 0.0,
                        bare.steps.count(name) ? seconds / bare.steps.at(name) : 0.0);
}

double statisticsPass(TrmtDM &dm, const QStringList &codes, const QVector<qlonglong> &mids, qlonglong pid) {
    return timed([&] {
        Decimal n, c;
        for (const QString &code : codes) {
            dm.GetTypeinitnumcost(n, c, code, pid);
            dm.GetTypeendnumcost(n, c, code, pid);
            dm.GetTypeInnumcost(n, c, code, pid);
            dm.GetTypeexnumcost(n, c, code, pid);
            dm.getinnumcostbycf(n, c, code, 2, pid);
            dm.Getexnumcostbydpt(n, c, code, 1, pid);
            dm.GetExnumcostbypjt(n, c, code, 2, pid);
        }
        for (const qlonglong mid : mids) {
            dm.Getmtrinitnumcost(n, c, pid, mid);
            dm.Getmtrendnumcost(n, c, pid, mid);
            dm.Getmtrinnumcost(n, c, pid, mid);
            dm.Getmtrexnumcost(n, c, pid, mid);
            dm.getcyldptmuncostbymid(mid, 1, pid, n, c);
            dm.getcylmuncostbymid(mid, pid, n, c);
        }
    });
}

void benchStatistics(TrmtDM &dm, const QString &engine, const Options &o) {
    newAccountSet(dm, "generated");
    BillBook book(dm);
    QStringList codes;
    const double generated = timed([&] { codes = buildBenchAccountSet(dm, book, o.size, 20261215); });
    report(engine, QString("generate %1 materials, %2 periods of %3 bills x %4 lines")
                       .arg(o.size.materials).arg(o.size.periods + 1).arg(o.size.billsPerPeriod).arg(o.size.linesPerBill),
           generated);
    QVector<qlonglong> mids;
    for (const PacketRow &r : dm.GetLargeData("select fid from mtrlist order by fid", 200).rows) mids << r.values[0].toLongLong();
    const int ops = int(codes.size()) * 7 + int(mids.size()) * 6;
    const double current = medianOf(o.repeats, [&] { return statisticsPass(dm, codes, mids, curpid); });
    const double closed = medianOf(o.repeats, [&] { return statisticsPass(dm, codes, mids, 1); });
    report(engine, QString("statistics, current period (%1 calls)").arg(ops), current,
           QString("%1 ms a call").arg(current * 1000 / ops, 0, 'f', 3));
    report(engine, QString("statistics, closed period (%1 calls)").arg(ops), closed,
           ratio("x current", closed / current));
}

void benchPagedReads(TrmtDM &dm, const QString &engine, const Options &o) {
    newAccountSet(dm, "paged");
    dm.BeginTrans();
    require(dm.execsql("create table pagerows (fid int primary key, name varchar(50), qty numeric(18,4))"), "table");
    for (int i = 0; i < 100000; i += 500) {
        QStringList rows;
        for (int r = i; r < i + 500; ++r) rows << QString("(%1,'名称%1','%2.5')").arg(r + 1).arg(r % 97);
        require(dm.execsql("insert into pagerows (fid,name,qty) values " + rows.join(",")), "rows");
    }
    dm.CommitTrans();
    // The plain read and the paged ones take turns, so that the load of the
    // machine and the state of the heap weigh on all of them alike.
    const QVector<int> pages{0, 20, 100, 1000};  // 0: the plain read
    const auto read = [&](int page) {
        int count = 0;
        const double seconds = timed([&] {
            count = page ? dm.gettabledata("pagerows", "fid", "1=1", page).rowCount()
                         : dm.GetLargeData("select * from pagerows where 1=1 order by fid", 0).rowCount();
        });
        require(count == 100000, page ? "paged read" : "plain read");
        return seconds;
    };
    QVector<QVector<double>> samples(pages.size());
    for (int i = 0; i <= o.repeats; ++i)
        for (int k = 0; k < pages.size(); ++k) {
            const double seconds = read(pages[k]);
            if (i > 0) samples[k] << seconds;  // the first round warms up
        }
    const double plain = median(samples[0]);
    report(engine, "one plain read of 100000 rows", plain);
    for (int k = 1; k < pages.size(); ++k) {
        const double paged = median(samples[k]);
        const QString name = QString("paged read of 100000 rows, page %1").arg(pages[k]);
        if (pages[k] == 100) goal(engine, name, paged, "x plain", paged / plain, 1.3);
        else report(engine, name, paged, ratio("x plain", paged / plain));
    }
}

void benchCounters(TrmtDM &dm, const QString &engine) {
    newAccountSet(dm, "counters");
    const int n = 2000;
    const double draws = timed([&] {
        for (int i = 0; i < n; ++i) dm.GetnewID("MID");
    });
    require(dm.rebuildbilltypelist({"R1"}), "pool");
    const double takes = timed([&] {
        for (int i = 0; i < n; ++i)
            while (dm.getbillcodeid("imR1") == 0) require(dm.Addnewcodeidline("imR1"), "pool rows");
    });
    report(engine, QString("%1 id counter draws").arg(n), draws, QString("%1 a second").arg(n / draws, 0, 'f', 0));
    report(engine, QString("%1 pool slot takes").arg(n), takes, QString("%1 a second").arg(n / takes, 0, 'f', 0));
}

void benchEngine(Engine engine, const Options &o) {
    const QString name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    TempProgramFolder folder;
    FreshDatabase database(engine, folder.path());
    TrmtDM dm;
    rmtDM = &dm;
    dm.ADOCon.open(database.settings());
    const auto part = [&](const char *part) { return o.only.isEmpty() || o.only == part; };
    if (part("posting")) benchPosting(dm, name, o);
    if (part("closing")) benchClosing(dm, name, o);
    if (part("statistics")) benchStatistics(dm, name, o);
    if (part("paged")) benchPagedReads(dm, name, o);
    if (part("counters")) benchCounters(dm, name);
    rmtDM = nullptr;
}

Options parse(const QStringList &args) {
    Options o;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int v = args[i + 1].toInt();
        if (args[i] == "--materials") o.size.materials = v;
        else if (args[i] == "--periods") o.size.periods = v;
        else if (args[i] == "--bills") o.size.billsPerPeriod = v;
        else if (args[i] == "--lines") o.size.linesPerBill = v;
        else if (args[i] == "--closing") o.closing = v;
        else if (args[i] == "--loaded") o.loaded = v;
        else if (args[i] == "--lots") o.lots = v;
        else if (args[i] == "--repeats") o.repeats = std::max(1, v);
        else if (args[i] == "--only") o.only = args[i + 1];
        else throw std::invalid_argument(("unknown option " + args[i]).toStdString());
    }
    return o;
}
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    try {
        const Options o = parse(app.arguments());
        for (const Engine e : availableEngines()) benchEngine(e, o);
        if (availableEngines().size() == 2) {
            std::printf("\nPostgreSQL against SQLite, same run:\n");
            for (const auto &[key, seconds] : figures)
                if (key.startsWith("SQLite/")) {
                    const QString name = key.mid(7);
                    const auto pg = figures.find("PostgreSQL/" + name);
                    if (pg != figures.end() && seconds > 0)
                        std::printf("  %-52s %8.2f\n", qPrintable(name), pg->second / seconds);
                }
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
