// Figures of the bill windows' own code path (the datasets a window fills, no
// painting) on SQLite and, when VELLUMARK_TEST_PG names a server, on
// PostgreSQL, each against the data module alone in the same run.
//   bench_billwindow
#include "AccountSet.h"
#include "BillBook.h"
#include "DbTest.h"
#include "IssueBill.h"
#include "ReceiptBill.h"
#include "ReportPrinter.h"
#include "TReportCell.h"
#include "TReportControl.h"
#include "TReportLine.h"
#include "frmconst.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <functional>

namespace {
const int kLines = 500;

double timed(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

void report(const QString &engine, const QString &name, double seconds, const QString &comparison = {}) {
    std::printf("%-10s %-48s %8.3f s  %s\n", qPrintable(engine), qPrintable(name), seconds, qPrintable(comparison));
    std::fflush(stdout);
}

void require(bool ok, const char *what) {
    if (!ok) throw std::runtime_error(what);
}

// 500 materials over the three valuation modes, a source, a department, a
// project and a bill type.
void masterdata(TrmtDM &dm, BillBook &book) {
    createAccountSet(dm.ADOCon, "bills500");
    accdbname = "bills500";
    dm.OpenindicatinnDB(accdbname);
    BillBook::postingState("bench");
    monthid = 1;
    dm.BeginTrans();
    for (int kind = 0; kind < 3; ++kind) book.category(2 + kind, kind, 0);
    for (int i = 0; i < kLines; ++i) {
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

// A receipt template: the number in the head line, a body line of 20 rows a
// page with name, quantity and amount, and a foot line of totals.
void writetemplate(const QString &file) {
    ReportGrid grid;
    grid.setpgwidth(210);
    grid.setpgheight(297);
    grid.NewTable(3, 3);
    const auto variable = [&](int line, int k, const QString &text, int type) {
        TReportCell *cell = grid.line(line)->cell(k);
        cell->setCellText(text);
        cell->setvarraytype(type);
        cell->setIsvarray(true);
    };
    variable(0, 0, QStringLiteral("#票据字号"), 1);
    variable(0, 1, QStringLiteral("共XX页 第XX页"), 2);
    variable(1, 0, QStringLiteral("#材料名称"), 1);
    variable(1, 1, QStringLiteral("#数量"), 1);
    variable(1, 2, QStringLiteral("#复价"), 1);
    variable(2, 2, QStringLiteral("#复价"), 4);
    grid.line(1)->setLinetype(1);
    grid.line(1)->setprtlines(20);
    grid.UpdateLines();
    require(grid.SaveToFile(file), "template");
}

// Printing the first 300 lines of the bill to a PDF file.
void benchPrint(const QString &engine, ReceiptBill &bill, const QString &folder) {
    while (bill.CDSdetail.RecordCount() > 300) {
        bill.CDSdetail.Last();
        bill.CDSdetail.Delete();
    }
    const QString file = folder + "/bill.prt", pdf = folder + "/bill.pdf";
    writetemplate(file);
    TReportControl control;
    require(control.LoadFromFileforprint(file), "load template");
    control.setheaddataset(&bill.cdsmaster);
    control.setbodydataset(&bill.CDSdetail);
    ReportPrinter::current().setOutputFile(pdf);
    const double print = timed([&] { control.PrintIt(); });
    require(QFileInfo(pdf).size() > 0, "pdf written");
    report(engine, "print 300-line bill to PDF", print, "(goal < 2 s)");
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

    // The data module alone: the same 500-line receipt written and posted.
    QVector<BillLine> lines;
    for (int i = 0; i < kLines; ++i) lines << line(10 + i, "10", "10");
    const BillRef alone = book.receipt(lines, 2);
    const double dmpost = timed([&] { require(book.post(alone), "post receipt alone"); });

    ReceiptBill receipt(dm);
    receipt.newbill();
    require(receipt.choosebillcode("g", "钢材"), "receipt number");
    receipt.setsource(2, "S1", "02");
    for (int i = 0; i < kLines; ++i) setline(receipt.CDSdetail, 10 + i, {{"qty", Decimal(10)}, {"rprice", Decimal(10)}});
    const double rsave = timed([&] { require(receipt.acSaveExecute(), "save receipt"); });
    const double rpost = timed([&] { require(receipt.acAuditingExecute(), "post receipt"); });
    report(name, "post 500-line receipt, data module alone", dmpost);
    report(name, "save + post 500-line receipt, bill window", rsave + rpost,
           QString("x alone %1 (goal <= 2, < 1 s); save %2 s, post %3 s")
               .arg((rsave + rpost) / dmpost, 0, 'f', 2)
               .arg(rsave, 0, 'f', 3)
               .arg(rpost, 0, 'f', 3));

    ReceiptBill opened(dm);
    const double open = timed([&] { opened.showbill(receipt.BillID); });
    require(opened.CDSdetail.RecordCount() == kLines, "opened lines");
    report(name, "open 500-line bill", open, "(goal < 0.3 s)");
    benchPrint(name, opened, folder.path());

    QVector<BillLine> out;
    for (int i = 0; i < kLines; ++i) out << line(10 + i, "4", "10");
    const BillRef issuealone = book.issue(out, 1, 2);
    const double dmissue = timed([&] { require(book.post(issuealone), "post issue alone"); });

    IssueBill issue(dm);
    issue.newbill();
    require(issue.choosebillcode("g", "钢材"), "issue number");
    issue.cdsmaster.FieldByName("dptid").setValue(1);
    issue.cdsmaster.FieldByName("pjtid").setValue(2);
    for (int i = 0; i < kLines; ++i)
        setline(issue.CDSdetail, 10 + i,
                {{"tempqty", Decimal(16)}, {"tempdprice", Decimal(160)}, {"sprice", Decimal(10)}, {"qty", Decimal(4)}});
    const double esave = timed([&] { require(issue.acSaveExecute(), "save issue"); });
    const double epost = timed([&] { require(issue.acAuditingExecute(), "post issue"); });
    report(name, "post 500-line issue, data module alone", dmissue);
    report(name, "save + post 500-line issue, bill window", esave + epost,
           QString("x alone %1 (goal <= 2, < 1 s); save %2 s, post %3 s")
               .arg((esave + epost) / dmissue, 0, 'f', 2)
               .arg(esave, 0, 'f', 3)
               .arg(epost, 0, 'f', 3));
    rmtDM = nullptr;
}
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        for (const Engine e : testEngines()) benchEngine(e);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
