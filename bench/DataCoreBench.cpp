// Figures of the data core on SQLite and, when VELLUMARK_TEST_PG names a
// server, on PostgreSQL, each with a ratio measured in the same run.
//   bench_datacore [--materials N] [--periods N] [--bills N] [--lines N] [--closing N]
#include "AccountSet.h"
#include "BenchAccountSet.h"
#include "DbTest.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <map>

namespace {
struct Options {
    BenchSize size;
    int closing = 20000;
};

std::map<QString, double> figures;  // "engine/name" -> seconds

double timed(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

void report(const QString &engine, const QString &name, double seconds, const QString &comparison = {}) {
    figures[engine + "/" + name] = seconds;
    std::printf("%-10s %-44s %10.3f s  %s\n", qPrintable(engine), qPrintable(name), seconds, qPrintable(comparison));
    std::fflush(stdout);
}

QString ratio(const char *label, double value, const char *goal = "") {
    return QString("%1 %2 %3").arg(label).arg(value, 0, 'f', 2).arg(goal);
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

// Posting and cancelling 500-line bills against the same row writes done as
// plain statements in one transaction.
void benchPosting(TrmtDM &dm, const QString &engine) {
    newAccountSet(dm, "post500");
    BillBook book(dm);
    QVector<BillLine> lines;
    dm.BeginTrans();
    for (int kind = 0; kind < 3; ++kind) book.category(2 + kind, kind, 0);
    for (int i = 0; i < 500; ++i) {
        const qlonglong mid = 10 + i, bid = 2 + i % 3;
        book.material(mid, bid, "材料" + QString::number(mid));
        if (bid == 4) require(dm.addnewplanprice(mid, Decimal(10)), "plan price");
        lines << line(mid, "10", "10");
    }
    book.department(1, "单位");
    book.project(2, "项目");
    dm.CommitTrans();

    const BillRef receipt = book.receipt(lines);
    const double post = timed([&] { require(book.post(receipt), "post receipt"); });
    const double cancel = timed([&] { require(book.cancel(receipt), "cancel receipt"); });
    require(book.post(receipt), "post receipt again");
    QVector<BillLine> out = lines;
    for (BillLine &l : out) l.qty = Decimal(4), l.dprice = Decimal(40);
    const BillRef issue = book.issue(out, 1, 2);
    const double epost = timed([&] { require(book.post(issue), "post issue"); });
    const double ecancel = timed([&] { require(book.cancel(issue), "cancel issue"); });

    // The floor: per line a ledger row, a lot and the stock change, bound values, one transaction.
    const double floor = timed([&] {
        dm.ADOCon.beginTransaction();
        dm.ADOCon.setStatementSavepoints(false);
        for (const BillLine &l : lines) {
            dm.ADOCon.exec("insert into imexsrglist (pid,mid,iid,bdate,comment,iqty,isprice,idprice,srgqty,srgcost) "
                           "values (?,?,?,?,?,?,?,?,?,?)",
                           {1, l.mid, receipt.fid, QDateTime(QDate(2026, 1, 5), QTime(0, 0)), "入库", QVariant::fromValue(l.qty),
                            QVariant::fromValue(l.sprice), QVariant::fromValue(l.dprice), QVariant::fromValue(l.qty),
                            QVariant::fromValue(l.dprice)});
            dm.ADOCon.exec("insert into mrplist (mid,iid,orgqty,orgdprice,qty,sprice,dprice,pid) values (?,?,?,?,?,?,?,?)",
                           {l.mid, receipt.fid, QVariant::fromValue(l.qty), QVariant::fromValue(l.dprice),
                            QVariant::fromValue(l.qty), QVariant::fromValue(l.sprice), QVariant::fromValue(l.dprice), 1});
            dm.ADOCon.exec("update msrglist set qty=qty+?,cost=cost+? where mid=?",
                           {QVariant::fromValue(l.qty), QVariant::fromValue(l.dprice), l.mid});
        }
        dm.ADOCon.exec("update ibmaster set brecorded=1 where fid=?", {receipt.fid});
        dm.ADOCon.setStatementSavepoints(true);
        dm.ADOCon.rollback();
    });
    report(engine, "plain statements of a 500-line receipt (floor)", floor);
    report(engine, "post 500-line receipt", post, ratio("x floor", post / floor, "(goal <= 3, < 1 s)"));
    report(engine, "cancel 500-line receipt", cancel, ratio("x floor", cancel / floor, "(goal <= 3, < 1 s)"));
    report(engine, "post 500-line issue", epost, ratio("x floor", epost / floor, "(goal <= 3, < 1 s)"));
    report(engine, "cancel 500-line issue", ecancel, ratio("x floor", ecancel / floor, "(goal <= 3, < 1 s)"));
}

double closingOver(TrmtDM &dm, int materials) {
    newAccountSet(dm, "close" + QString::number(materials));
    dm.BeginTrans();
    require(dm.execsql("insert into billtype (typename,code) values ('入库单','R1')"), "bill type");
    for (int i = 0; i < materials; i += 500) {
        QStringList stock;
        for (int m = i; m < std::min(materials, i + 500); ++m)
            stock << QString("(%1,'%2','%3')").arg(m + 10).arg(m % 50 + 1).arg((m % 50 + 1) * 10);
        require(dm.execsql("insert into msrglist (mid,qty,cost) values " + stock.join(",")), "stock rows");
    }
    dm.CommitTrans();
    return timed([&] {
        require(dm.billbalance(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(0, 0)),
                               QDateTime(QDate(2026, 2, 1), QTime(0, 0))),
                "closing");
    });
}

void benchClosing(TrmtDM &dm, const QString &engine, int materials) {
    const double half = closingOver(dm, materials / 2);
    const double whole = closingOver(dm, materials);
    report(engine, QString("period closing over %1 materials").arg(materials / 2), half);
    report(engine, QString("period closing over %1 materials").arg(materials), whole,
           ratio("x half", whole / half, "(goal <= 2; < 5 s on SQLite for 20000)"));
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
    const double current = statisticsPass(dm, codes, mids, curpid);
    const double closed = statisticsPass(dm, codes, mids, 1);
    report(engine, QString("statistics, current period (%1 calls)").arg(ops), current,
           QString("%1 ms a call").arg(current * 1000 / ops, 0, 'f', 3));
    report(engine, QString("statistics, closed period (%1 calls)").arg(ops), closed,
           ratio("x current", closed / current));
}

void benchPagedReads(TrmtDM &dm, const QString &engine) {
    newAccountSet(dm, "paged");
    dm.BeginTrans();
    require(dm.execsql("create table pagerows (fid int primary key, name varchar(50), qty numeric(18,4))"), "table");
    for (int i = 0; i < 100000; i += 500) {
        QStringList rows;
        for (int r = i; r < i + 500; ++r) rows << QString("(%1,'名称%1','%2.5')").arg(r + 1).arg(r % 97);
        require(dm.execsql("insert into pagerows (fid,name,qty) values " + rows.join(",")), "rows");
    }
    dm.CommitTrans();
    int count = 0;
    const double plain = timed([&] { count = dm.GetLargeData("select * from pagerows where 1=1 order by fid", 0).rowCount(); });
    require(count == 100000, "plain read");
    report(engine, "one plain read of 100000 rows", plain);
    for (const int page : {20, 100, 1000}) {
        const double paged = timed([&] { count = dm.gettabledata("pagerows", "fid", "1=1", page).rowCount(); });
        require(count == 100000, "paged read");
        report(engine, QString("paged read of 100000 rows, page %1").arg(page), paged, ratio("x plain", paged / plain));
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
    benchPosting(dm, name);
    benchClosing(dm, name, o.closing);
    benchStatistics(dm, name, o);
    benchPagedReads(dm, name);
    benchCounters(dm, name);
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
