// Figures of the bill queries on a generated account set, with the plain
// select of the same rows measured in the same run:
//   bench_billqueries [--lines N]
// The lines of a name filter, the totals per material of every line, and the
// export of every line to a workbook, on SQLite and, when VELLUMARK_TEST_PG
// names a server, on PostgreSQL.
#include "BenchAccountSet.h"
#include "BillQuery.h"
#include "ClientDataSet.h"
#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
constexpr int kMaterials = 2000;
constexpr int kLinesPerBill = 50;

double timed(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

void exec(TrmtDM &dm, const QString &sql) {
    if (!dm.execsql(sql)) throw std::runtime_error(("not written: " + dm.lastError()).toStdString());
}

// Materials 1 .. kMaterials in one category and posted receipt bills of the
// current period with lines that run through the materials.
void fill(TrmtDM &dm, int lines) {
    const int bills = lines / kLinesPerBill;
    exec(dm, "insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate) "
             "values (2,1,'02',1,0,'钢材',0,0,0)");
    // The recursive count yields fids 1 .. kMaterials, all in category 2 inserted just above. The
    // name and type each carry the fid.
    exec(dm, QString("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                     "insert into mtrlist (fid,bid,code,mname,mtype,munit) "
                     "select i,2,'02','材料'||i,'型'||i,'吨' from n")
                 .arg(kMaterials));
    // Headers 1 .. bills, all in period 1 and marked posted (brecorded=1), so the queries of the
    // current period find them.
    exec(dm, QString("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                     "insert into ibmaster (fid,pid,billnum,bdate,brecorded,breverse) "
                     "select i,1,'RK-'||i,'2026-01-05 00:00:00',1,0 from n")
                 .arg(bills));
    // Line i goes to bill i/50+1 and material i%2000+1. For example, i=2049 lands on bill 41,
    // material 50. So each material recurs once every 2000 lines.
    exec(dm, "with recursive n(i) as (select 0 union all select i+1 from n where i<"
                 + QString::number(bills * kLinesPerBill - 1)
                 + ") insert into ibdetail (iid,mid,qty,sprice,dprice,remark) select i/"
                 + QString::number(kLinesPerBill) + "+1,i%" + QString::number(kMaterials) + "+1,2,10,20,'' from n");
}

void bench(Engine engine, int lines) {
    BenchDatabase db(engine, "query", "bench");
    TrmtDM &dm = db.dm;
    // Period 1 is the one the headers were written in.
    curpid = 1;
    fill(dm, lines);
    const char *name = db.engineName();

    BillQuery named;
    // No other material number from 1 to 2000 contains 1234, so with 200000 lines the filter keeps
    // 100 lines (one in every 2000).
    named.mname = "材料1234";
    DataPacket rows;
    const double filtered = timed([&] { rows = dm.getbilllines(true, named, 1); });
    // The same rows through the views with no query layer, so both figures come from the same data
    // and the same run.
    const double plainfiltered = timed([&] {
        dm.GetLargeData("select a.bdate,b.mname,b.qty from vibmaster a,vibdetail b where a.fid=b.iid and "
                        "b.mname like '%材料1234%' order by b.fid",
                        0);
    });
    std::printf("%-10s name filter, %d of %d lines: %6.3f s (plain select %6.3f s, goal under 0.2 s)\n", name,
                rows.rowCount(), lines, filtered, plainfiltered);

    // An empty BillQuery applies no filter, so every line is summed into one row per material.
    const double totals = timed([&] { rows = dm.getbilltotals(true, BillQuery{}); });
    std::printf("%-10s totals of %d materials: %6.3f s (goal under 1 s)\n", name, rows.rowCount(), totals);

    QTemporaryDir dir;
    ClientDataSet result;
    // Filling the ClientDataSet counts as part of the read, since the export writes from it.
    const double read = timed([&] { result.setData(dm.getbilllines(true, BillQuery{}, 1)); });
    const double plain = timed([&] {
        dm.GetLargeData("select a.bdate,a.billnum,b.mname,b.mtype,b.munit,b.qty,b.sprice,b.dprice,b.remark,a.fid,"
                        "b.mid,b.fid from vibmaster a,vibdetail b where a.fid=b.iid order by b.fid",
                        0);
    });
    // The workbook's save to the temporary folder is inside the timed write.
    const double written = timed([&] {
        Workbook book;
        ExcelHeadReceiptDetail(1, book.Worksheets(1));
        DataSetToSheetNumbered(result, book.Worksheets(1), 3, 1, 9);
        book.save(dir.filePath("lines.xlsx"));
    });
    std::printf("%-10s export of %d lines: read %6.3f s (plain select %6.3f s), write %6.3f s, together %6.3f s "
                "(goal under 5 s)\n",
                name, result.RecordCount(), read, plain, written, read + written);
}
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int lines = 200000;
    const QStringList args = app.arguments();
    // Arguments are read in pairs. A trailing argument without a value is ignored, and a value
    // that is not a number reads as 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--lines") lines = args[i + 1].toInt();
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i]));
            return 1;
        }
    }
    try {
        // Each engine gets its own fresh database from BenchDatabase. An exception from exec on
        // any engine stops the run with status 1.
        for (const Engine e : testEngines()) bench(e, lines);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
