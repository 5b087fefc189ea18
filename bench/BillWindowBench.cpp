// Figures of the bill windows' own code path (the datasets a window fills, no
// painting) on SQLite and, when VELLUMARK_TEST_PG names a server, on
// PostgreSQL, each against the data module alone in the same run, with each
// goal marked met or missed; the exit status is 2 when a goal is missed.
//   bench_billwindow
#include "BenchTiming.h"
#include "AccountSet.h"
#include "BillBook.h"
#include "DbTest.h"
#include "IssueBill.h"
#include "ReceiptBill.h"
#include "ReportPrinter.h"
#include "TReportControl.h"
#include "frmconst.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>

namespace {
const int kLines = 500;
// The bills of the window path take materials of their own, so both paths
// post into stock of the same state.
const qlonglong kWindowMaterials = 10 + kLines;

int missedGoals = 0;

void report(const QString &engine, const QString &name, double seconds, const QString &comparison = {}) {
    std::printf("%-10s %-48s %8.3f s  %s\n", qPrintable(engine), qPrintable(name), seconds, qPrintable(comparison));
    std::fflush(stdout);
}

// A figure against its goal: under a time and, when a base is given, within a
// ratio of that base.
void goal(const QString &engine, const QString &name, double seconds, double under, double base = 0, double ratio = 0) {
    const bool fast = seconds < under;
    const bool close = base <= 0 || seconds <= ratio * base;
    QString text = QString("(goal < %1 s").arg(under);
    if (base > 0) text += QString(", <= %1 x alone: x %2").arg(ratio).arg(seconds / base, 0, 'f', 2);
    text += fast && close ? ") met" : ") MISSED";
    if (!(fast && close)) ++missedGoals;
    report(engine, name, seconds, text);
}

void require(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(what);
}

// Twice 500 materials over the three valuation modes, a source, a department, a
// project and a bill type.
void masterdata(TrmtDM &dm, BillBook &book) {
    createAccountSet(dm.ADOCon, "bills500");
    accdbname = "bills500";
    dm.OpenindicatinnDB(accdbname);
    BillBook::postingState("bench");
    monthid = 1;
    dm.BeginTrans();
    for (int kind = 0; kind < 3; ++kind) book.category(2 + kind, kind, 0);
    for (int i = 0; i < 2 * kLines; ++i) {
        const qlonglong mid = 10 + i, bid = 2 + i % 3;
        book.material(mid, bid, "材料" + QString::number(mid));
        if (bid == 4) require(dm.addnewplanprice(mid, Decimal(10)), "plan price");
    }
    book.source(2, "S1", "02");
    book.department(1, "单位");
    book.project(2, "项目");
    require(dm.execsql("insert into billtype (typename,code,ibnum,ebnum) values ('钢材','g',1,1)"), "bill type");
    dm.CommitTrans();
    require(dm.rebuildbilltypelist({"g"}), "pool");
}

void setline(ClientDataSet &lines, qlonglong mid, const QList<std::pair<const char *, Decimal>> &values) {
    lines.Append();
    lines.FieldByName("mid").setValue(mid);
    for (const auto &[field, value] : values) lines.FieldByName(field).setValue(QVariant::fromValue(value));
    lines.Post();
}

// Printing the first 300 lines of the bill to a PDF file.
void benchPrint(const QString &engine, ReceiptBill &bill, const QString &folder) {
    while (bill.CDSdetail.RecordCount() > 300) {
        bill.CDSdetail.Last();
        bill.CDSdetail.Delete();
    }
    const QString pdf = folder + "/bill.pdf";
    TReportControl control;
    require(control.LoadFromFileforprint(QString::fromUtf8(VELLUMARK_RECEIPT_TEMPLATE)), "load template");
    control.setheaddataset(&bill.cdsmaster);
    control.setbodydataset(&bill.CDSdetail);
    ReportPrinter::current().setOutputFile(pdf);
    const double print = timed([&] { control.PrintIt(); });
    require(QFileInfo(pdf).size() > 0, "pdf written");
    goal(engine, "print 300-line bill to PDF", print, 2);
}

void benchEngine(Engine engine) {
    const QString name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    TempProgramFolder folder;
    FreshDatabase database(engine, folder.path());
    TrmtDM dm;
    rmtDM = &dm;
    dm.ADOCon.open(database.settings());
    BillBook book(dm);
    masterdata(dm, book);

    // The data module alone: the same 500-line receipt written and posted,
    // after one posted untimed, as the window's posting comes after this one.
    QVector<BillLine> lines;
    for (int i = 0; i < kLines; ++i) lines << line(10 + i, "10", "10");
    require(book.post(book.receipt(lines, 2)), "post receipt to warm up");
    const BillRef alone = book.receipt(lines, 2);
    const double dmpost = timed([&] { require(book.post(alone), "post receipt alone"); });

    ReceiptBill receipt(dm);
    receipt.newbill();
    require(receipt.choosebillcode("g", "钢材"), "receipt number");
    receipt.setsource(2, "S1", "02");
    for (int i = 0; i < kLines; ++i) setline(receipt.CDSdetail, kWindowMaterials + i, {{"qty", Decimal(10)}, {"rprice", Decimal(10)}});
    const double rsave = timed([&] { require(receipt.acSaveExecute(), "save receipt"); });
    const double rpost = timed([&] { require(receipt.acAuditingExecute(), "post receipt"); });
    report(name, "post 500-line receipt, data module alone", dmpost);
    report(name, "  save 500-line receipt, bill window", rsave);
    report(name, "  post 500-line receipt, bill window", rpost);
    goal(name, "save + post 500-line receipt, bill window", rsave + rpost, 1, dmpost, 2);

    ReceiptBill opened(dm);
    const double open = timed([&] { opened.showbill(receipt.BillID); });
    require(opened.CDSdetail.RecordCount() == kLines, "opened lines");
    goal(name, "open 500-line bill", open, 0.3);
    benchPrint(name, opened, folder.path());

    QVector<BillLine> out;
    for (int i = 0; i < kLines; ++i) out << line(10 + i, "4", "10");
    require(book.post(book.issue(out, 1, 2)), "post issue to warm up");
    const BillRef issuealone = book.issue(out, 1, 2);
    const double dmissue = timed([&] { require(book.post(issuealone), "post issue alone"); });

    IssueBill issue(dm);
    issue.newbill();
    require(issue.choosebillcode("g", "钢材"), "issue number");
    issue.cdsmaster.FieldByName("dptid").setValue(1);
    issue.cdsmaster.FieldByName("pjtid").setValue(2);
    for (int i = 0; i < kLines; ++i)
        setline(issue.CDSdetail, kWindowMaterials + i,
                {{"tempqty", Decimal(16)}, {"tempdprice", Decimal(160)}, {"sprice", Decimal(10)}, {"qty", Decimal(4)}});
    const double esave = timed([&] { require(issue.acSaveExecute(), "save issue"); });
    const double epost = timed([&] { require(issue.acAuditingExecute(), "post issue"); });
    report(name, "post 500-line issue, data module alone", dmissue);
    report(name, "  save 500-line issue, bill window", esave);
    report(name, "  post 500-line issue, bill window", epost);
    goal(name, "save + post 500-line issue, bill window", esave + epost, 1, dmissue, 2);
    rmtDM = nullptr;
}
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        for (const Engine e : testEngines()) benchEngine(e);
        std::printf("%d goal(s) missed\n", missedGoals);
        return missedGoals == 0 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
