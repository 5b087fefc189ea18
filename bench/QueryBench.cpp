// Figures of the query windows' reads and exports on a generated account set
// of 200 000 bill lines, on SQLite and, when VELLUMARK_TEST_PG names a server,
// on PostgreSQL; each goal is printed with its figure and whether it was met.
//   bench_queries [--lines N] [--plans]
#include "BenchTiming.h"
#include "AccountSet.h"
#include "BenchAccountSet.h"
#include "BillQuery.h"
#include "ClientDataSet.h"
#include "DataProcess.h"
#include "DbTest.h"
#include "ExcelExport.h"
#include "ExcelHeads.h"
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

// The engine's plan of a statement, one line a step; the statement's values
// are written into it, since a server does not prepare an explain.
void plan(TrmtDM &dm, Engine engine, const QString &what, QString sql, const QVariantList &params) {
    for (const QVariant &v : params) sql.replace(sql.indexOf('?'), 1, VarToSqlText(v));
    const DataPacket rows = dm.ADOCon.select((engine == Engine::SQLite ? "explain query plan " : "explain ") + sql);
    std::printf("  plan of %s:\n", qPrintable(what));
    const int detail = engine == Engine::SQLite ? rows.fieldIndex("detail") : 0;
    for (const PacketRow &r : rows.rows) std::printf("    %s\n", qPrintable(r.values[detail].toString()));
}

// Times a read, then prints its goal with the rows it gave.
void readgoal(const QString &engine, const QString &name, double limit, const char *unit,
              const std::function<DataPacket()> &read, DataPacket &rows) {
    const double seconds = timed([&] { rows = read(); });
    goal(engine, name, seconds, limit, QString("%1 %2").arg(rows.rowCount()).arg(unit));
}

// Prints a goal, or only the figure when there is no limit.
void goalorfigure(const QString &engine, const QString &name, double seconds, double limit, const QString &note) {
    if (limit > 0)
        goal(engine, name, seconds, limit, note);
    else
        figure(engine, name, seconds, note);
}

// Times a read of bill lines as the query windows run it: until its first
// page can be shown (a result of one page shows when it is read) and until
// the whole result is read; a limit of 0 sets no goal.
void linesgoal(TrmtDM &dm, const QString &engine, const QString &name, bool receipt, const BillQuery &query, int style,
               double firstlimit, double wholelimit, DataPacket &rows) {
    QElapsedTimer t;
    t.start();
    qint64 first = -1;
    rows = dm.getbilllines(receipt, query, style, [&](const DataPacket &) { first = t.nsecsElapsed(); });
    const qint64 whole = t.nsecsElapsed();
    goalorfigure(engine, name + ", first page shown", double(first < 0 ? whole : first) / 1e9, firstlimit,
                 first < 0 ? QString("one page") : QString("20 lines"));
    goalorfigure(engine, name + ", whole result", double(whole) / 1e9, wholelimit, QString("%1 lines").arg(rows.rowCount()));
}

double saving(Workbook &book, const std::function<void(Workbook &)> &fill) {
    QTemporaryDir dir;
    return timed([&] {
        fill(book);
        book.save(dir.filePath("bench.xlsx"));
    });
}

// The export of bill lines as the bill query windows write it, style 2 or 3.
void exportlines(const QString &engine, const QString &name, const DataPacket &rows, bool receipt, int style) {
    ClientDataSet shown;
    shown.setData(rows);
    Workbook book;
    goal(engine, name, saving(book, [&](Workbook &b) {
             Worksheet &sheet = b.Worksheets(1);
             if (receipt)
                 ExcelHeadReceiptDetail(style, sheet);
             else
                 ExcelHeadIssueDetail(style, sheet);
             DataSetToSheetNumbered(shown, sheet, 4, 1, 12);
         }),
         5);
}

// The bill queries: a name filter in the current period (期内查询) and over
// every period (综合查询), totals, and the export of the whole result.
void benchBills(TrmtDM &dm, const QString &name, const QueryBenchBooks &books, bool receipt) {
    const QString kind = receipt ? "receipt" : "issue";
    const int style = 2;
    BillQuery current;
    current.mname = books.commonName;
    current.pids = {books.currentPid};
    DataPacket rows;
    linesgoal(dm, name, QString("%1 query, name filter, current period").arg(kind), receipt, current, style, 0.2, 0, rows);
    BillQuery every;
    every.mname = books.commonName;
    linesgoal(dm, name, QString("%1 query, name filter, every period").arg(kind), receipt, every, style, 0.2, 0, rows);
    exportlines(name, QString("%1 query export of those lines").arg(kind), rows, receipt, style);
    BillQuery all;
    linesgoal(dm, name, QString("%1 query, every line of every period").arg(kind), receipt, all, style, 0, 5, rows);
    exportlines(name, QString("%1 query export of every line").arg(kind), rows, receipt, style);
    readgoal(name, QString("%1 totals, every period").arg(kind), 1, "materials",
             [&] { return dm.getbilltotals(receipt, all); }, rows);
    readgoal(name, QString("%1 totals, name filter, current period").arg(kind), 1, "materials",
             [&] { return dm.getbilltotals(receipt, current); }, rows);
}

void benchEngine(Engine engine, const Options &o) {
    BenchDatabase db(engine, "querybench", "bench");
    const QString name = db.engineName();
    QueryBenchBooks books;
    figure(name, QString("generate %1 bill lines, %2 periods").arg(o.size.lines).arg(o.size.periods + 1),
           timed([&] { books = buildQueryBenchAccountSet(db.dm, o.size); }));
    curpid = int(books.currentPid);
    imbilltype = 2;

    benchBills(db.dm, name, books, true);
    benchBills(db.dm, name, books, false);

    SubLedger ledger(db.dm);
    ledger.MID = books.ledgerMid;
    const double all = timed([&] { ledger.showmtrimexsrgall(books.ledgerMid); });
    goal(name, QString("sub-ledger, every period (%1 rows)").arg(ledger.cdsinfo.RecordCount()), all, 0.5);
    const double one = timed([&] { ledger.showMtrimexsrg(books.ledgerMid, books.currentPid / 2); });
    goal(name, QString("sub-ledger, one period (%1 rows)").arg(ledger.cdsinfo.RecordCount()), one, 0.5);
    ledger.showmtrimexsrgall(books.ledgerMid);
    Workbook ledgerbook;
    goal(name, "sub-ledger export, every period", saving(ledgerbook, [&](Workbook &b) { ledger.fillsheet(b); }), 5);

    ClientDataSet stock;
    DataPacket rows;
    readgoal(name, "stock quick query, whole tree", 1, "rows",
             [&] { return db.dm.getstoragelist("0", QString(), true, false); }, rows);
    stock.setData(rows);
    Workbook stockbook;
    goal(name, "stock list export",
         saving(stockbook, [&](Workbook &b) { StockQuerySheet(b, stock, StockResult::Stock, 0); }), 5);
    StockFilter lots;
    lots.kind = StockFilter::Kind::Lots;
    lots.cfcode = "0";
    lots.imbilltype = 2;
    readgoal(name, "stock lots of the source tree", 1, "rows", [&] { return db.dm.getstoragequery(lots); }, rows);
    stock.setData(rows);
    Workbook lotbook;
    goal(name, "stock lots export", saving(lotbook, [&](Workbook &b) { StockQuerySheet(b, stock, StockResult::Lots, 2); }),
         5);
    StockFilter closed;
    closed.kind = StockFilter::Kind::Closed;
    closed.pid = o.size.periods;
    closed.byperiod = true;
    readgoal(name, "stock at a period's close", 1, "rows", [&] { return db.dm.getstoragequery(closed); }, rows);

    if (o.plans) {
        plan(db.dm, engine, "the sub-ledger of one period", "select * from imexsrglist where mid=? and pid=? order by fid",
             {books.ledgerMid, books.currentPid / 2});
        plan(db.dm, engine, "the closed stock", "select a.mid,a.qty from premsrglist a,mtrlist b where a.mid=b.fid and a.pid=? order by a.mid",
             {o.size.periods});
    }
    if (o.plans) {
        const QString lines = "select a.bdate,b.mname,b.fid as lineid from vibmaster a,vibdetail b where a.fid=b.iid and "
                              "b.mid in (select m.fid from mtrlist m where 1=1 and m.mname like ? escape '!') and a.brecorded=?";
        const QVariantList values = {"%" + books.commonName + "%", 1};
        plan(db.dm, engine, "a receipt query's first page, every period",
             lines + " order by a.bdate nulls first,b.fid limit 21", values);
        plan(db.dm, engine, "a receipt query's whole result, every period", lines + " order by b.fid", values);
        plan(db.dm, engine, "receipt totals",
             "select b.mid,sum(b.qty) from vibmaster a,vibdetail b where a.fid=b.iid and a.brecorded=? group by b.mid", {1});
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
