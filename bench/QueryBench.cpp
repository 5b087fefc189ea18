// Figures of the query windows' reads and exports on a generated account set
// of 200 000 bill lines, on SQLite and, when VELLUMARK_TEST_PG names a server,
// on PostgreSQL; each goal is printed with its figure and whether it was met.
//   bench_queries [--lines N] [--plans]
#include "AccountSet.h"
#include "BenchAccountSet.h"
#include "DbTest.h"
#include "StockQuery.h"
#include "SubLedger.h"
#include "Workbook.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
struct Options {
    QueryBenchSize size;
    bool plans = false;
};

double timed(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

int missed = 0;

void goal(const QString &engine, const QString &name, double seconds, double limit, const QString &note = {}) {
    const bool met = seconds < limit;
    if (!met) ++missed;
    std::printf("%-10s %-58s %8.3f s  goal < %.1f s  %s  %s\n", qPrintable(engine), qPrintable(name), seconds, limit,
                met ? "met" : "MISSED", qPrintable(note));
    std::fflush(stdout);
}

void figure(const QString &engine, const QString &name, double seconds, const QString &note = {}) {
    std::printf("%-10s %-58s %8.3f s  %s\n", qPrintable(engine), qPrintable(name), seconds, qPrintable(note));
    std::fflush(stdout);
}

// The engine's plan of a statement, one line a step.
void plan(TrmtDM &dm, Engine engine, const QString &what, const QString &sql, const QVariantList &params) {
    const DataPacket rows = dm.ADOCon.select((engine == Engine::SQLite ? "explain query plan " : "explain ") + sql, params);
    std::printf("  plan of %s:\n", qPrintable(what));
    const int detail = engine == Engine::SQLite ? rows.fieldIndex("detail") : 0;
    for (const PacketRow &r : rows.rows) std::printf("    %s\n", qPrintable(r.values[detail].toString()));
}

double saving(Workbook &book, const std::function<void(Workbook &)> &fill) {
    QTemporaryDir dir;
    return timed([&] {
        fill(book);
        book.save(dir.filePath("bench.xlsx"));
    });
}

void benchEngine(Engine engine, const Options &o) {
    BenchDatabase db(engine, "querybench", "bench");
    const QString name = db.engineName();
    QueryBenchBooks books;
    figure(name, QString("generate %1 bill lines, %2 periods").arg(o.size.lines).arg(o.size.periods + 1),
           timed([&] { books = buildQueryBenchAccountSet(db.dm, o.size); }));
    curpid = int(books.currentPid);
    imbilltype = 2;

    SubLedger ledger(db.dm);
    ledger.MID = books.ledgerMid;
    const double all = timed([&] { ledger.showmtrimexsrgall(books.ledgerMid); });
    goal(name, QString("sub-ledger, every period (%1 rows)").arg(ledger.cdsinfo.RecordCount()), all, 0.5);
    const double one = timed([&] { ledger.showMtrimexsrg(books.ledgerMid, books.currentPid / 2); });
    goal(name, QString("sub-ledger, one period (%1 rows)").arg(ledger.cdsinfo.RecordCount()), one, 0.5);
    ledger.showmtrimexsrgall(books.ledgerMid);
    Workbook ledgerbook;
    goal(name, "sub-ledger export, every period", saving(ledgerbook, [&](Workbook &b) { ledger.fillsheet(b); }), 5);

    StockQuery stock(db.dm);
    const double quick = timed([&] { stock.quickquery("0", QString(), true, false); });
    goal(name, QString("stock quick query, whole tree (%1 rows)").arg(stock.cdsdetail.RecordCount()), quick, 1);
    Workbook stockbook;
    goal(name, "stock list export", saving(stockbook, [&](Workbook &b) { stock.fillsheet(b); }), 5);
    StockFilter lots;
    lots.kind = StockFilter::Kind::Lots;
    lots.cfcode = "0";
    lots.imbilltype = 2;
    const double lotread = timed([&] { stock.query(lots); });
    goal(name, QString("stock lots of the source tree (%1 rows)").arg(stock.cdsdetail.RecordCount()), lotread, 1);
    Workbook lotbook;
    goal(name, "stock lots export", saving(lotbook, [&](Workbook &b) { stock.fillsheet(b); }), 5);
    StockFilter closed;
    closed.kind = StockFilter::Kind::Closed;
    closed.pid = o.size.periods;
    closed.byperiod = true;
    const double closedread = timed([&] { stock.query(closed); });
    goal(name, QString("stock at a period's close (%1 rows)").arg(stock.cdsdetail.RecordCount()), closedread, 1);

    if (o.plans) {
        plan(db.dm, engine, "the sub-ledger of one period", "select * from imexsrglist where mid=? and pid=? order by fid",
             {books.ledgerMid, books.currentPid / 2});
        plan(db.dm, engine, "the closed stock", "select a.mid,a.qty from premsrglist a,mtrlist b where a.mid=b.fid and a.pid=? order by a.mid",
             {o.size.periods});
    }
    curpid = 0;
    imbilltype = 0;
}
}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--lines" && i + 1 < args.size()) o.size.lines = args[++i].toInt();
        else if (args[i] == "--plans") o.plans = true;
    }
    for (const Engine engine : availableEngines()) benchEngine(engine, o);
    std::printf("%d goal(s) missed\n", missed);
    return 0;
}
