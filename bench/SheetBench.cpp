// Figures of the spreadsheet export and the opening-stock import, with ratios
// measured in the same run:
//   bench_sheet [--rows N] [--import N] [--runs N]
// The export of N rows of 20 columns against libxlsxwriter writing the same
// cells directly (medians of the runs), and the memory it adds; the import of
// pasted rows on SQLite and, when VELLUMARK_TEST_PG names a server, on
// PostgreSQL.
#include "BenchTiming.h"
#include "BenchAccountSet.h"
#include "ClientDataSet.h"
#include "DbTest.h"
#include "ExcelExport.h"
#include "ExcelHeads.h"
#include "OpeningStockText.h"
#include "frmconst.h"

#include <xlsxwriter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstring>

namespace {

// A line of /proc/self/status in megabytes ("VmRSS" now, "VmHWM" the peak).
double statusMegabytes(const char *key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Starts a new peak from the memory in use now.
void resetPeak() {
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

constexpr int kColumns = 20;

// A result of material lines: an id, a date, eight texts and ten figures.
void fillResult(ClientDataSet &ds, int rows) {
    QVector<FieldDef> fields = {{"fid", FieldType::Integer}, {"bdate", FieldType::DateTime}};
    for (int i = 0; i < 8; ++i) fields.push_back({QString("t%1").arg(i), FieldType::Text});
    for (int i = 0; i < 10; ++i) fields.push_back({QString("n%1").arg(i), FieldType::Decimal});
    ds.CreateDataSet(fields);
    const QDateTime day(QDate(2024, 1, 5), QTime(0, 0));
    for (int r = 0; r < rows; ++r) {
        ds.Append();
        ds.Fields(0).setValue(qlonglong(r + 1));
        ds.Fields(1).setValue(day.addDays(r % 300));
        for (int i = 0; i < 8; ++i) ds.Fields(2 + i).setValue(QStringLiteral("材料%1-%2").arg(r).arg(i));
        for (int i = 0; i < 10; ++i)
            ds.Fields(10 + i).setValue(QVariant::fromValue(Decimal::fromUnits(qint64(r) * 12345 + i)));
        ds.Post();
    }
}

// The same cells written straight with libxlsxwriter: the work an export cannot avoid.
void writeDirect(ClientDataSet &ds, const QString &path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *cell = workbook_add_format(wb);
    format_set_border(cell, LXW_BORDER_THIN);
    format_set_font_size(cell, 10);
    lxw_format *date = workbook_add_format(wb);
    format_set_border(date, LXW_BORDER_THIN);
    format_set_font_size(date, 10);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < ds.RecordCount(); ++r) {
        const lxw_row_t row = lxw_row_t(r + 2);
        worksheet_write_number(ws, row, 0, double(ds.valueAt(r, 0).toLongLong()), cell);
        const QDate d = ds.valueAt(r, 1).toDateTime().date();
        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(ws, row, 1, &dt, date);
        for (int i = 2; i < 10; ++i)
            worksheet_write_string(ws, row, lxw_col_t(i), ds.valueAt(r, i).toString().toUtf8().constData(), cell);
        for (int i = 10; i < kColumns; ++i)
            worksheet_write_number(ws, row, lxw_col_t(i), ds.valueAt(r, i).value<Decimal>().toDouble(), cell);
    }
    if (workbook_close(wb) != LXW_NO_ERROR) throw std::runtime_error("direct write failed");
}

const char *goal(bool met) { return met ? "met" : "missed"; }

double upperMedian(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void exportOurs(ClientDataSet &ds, const QString &path) {
    Workbook book;
    Worksheet &ws = book.Worksheets(1);
    ExcelHeadMaterialList(ws, QStringLiteral("材料库存统计表"));
    DataSetToSheet(ds, ws, 0, 3, 1, kColumns);
    book.save(path);
}

// Both sides write the same result in turns, after a smaller round of each,
// so that neither meets a colder cache or a busier machine than the other.
void benchExport(int rows, int runs) {
    QTemporaryDir dir;
    {
        ClientDataSet warm;
        fillResult(warm, std::min(rows, 10000));
        exportOurs(warm, dir.filePath("warm-ours.xlsx"));
        writeDirect(warm, dir.filePath("warm-direct.xlsx"));
    }
    ClientDataSet ds;
    fillResult(ds, rows);
    QVector<double> ours, direct;
    double added = 0;
    for (int i = 0; i < runs; ++i) {
        resetPeak();
        const double before = statusMegabytes("VmRSS:");
        ours << timed([&] { exportOurs(ds, dir.filePath("ours.xlsx")); });
        added = std::max(added, statusMegabytes("VmHWM:") - before);
        direct << timed([&] { writeDirect(ds, dir.filePath("direct.xlsx")); });
    }
    const double o = upperMedian(ours), d = upperMedian(direct);
    std::printf("export %d rows x %d columns     %8.3f s   (median of %d; goal under 5 s): %s\n", rows, kColumns, o,
                runs, goal(o < 5));
    std::printf("libxlsxwriter, same cells        %8.3f s   export / direct %.2f (goal at most 1.3): %s\n", d, o / d,
                goal(o / d <= 1.3));
    std::printf("memory the export added          %8.1f MB  (goal under 100 MB): %s\n", added, goal(added < 100));
}

QString pastedRows(int rows) {
    QString text;
    for (int r = 0; r < rows; ++r)
        text += QStringLiteral("材料%1\tΦ%2\t吨\t%3\t%4.5\t期初\r\n").arg(r).arg(r % 40).arg(r % 17 + 1).arg(r * 3);
    return text;
}

// Each run saves the rows again as new materials of the same category, after
// a smaller round that warms the connection's statements.
void benchImport(Engine engine, int rows, int runs) {
    BenchDatabase bench(engine, "import", "bench");
    TrmtDM &dm = bench.dm;
    BillBook(dm).category(2, 0, 0);
    const QString text = pastedRows(rows);
    const auto once = [&](const QString &pasted, int expected) {
        OpeningStockReading reading;
        const double read = timed([&] { reading = readopeningstock(pasted, false); });
        if (int(reading.rows.size()) != expected) throw std::runtime_error("reading stopped early");
        OpeningStockSave saved = OpeningStockSave::Failed;
        const double save = timed([&] { saved = saveopeningstock(dm, {2, "02", 0, 0}, reading.rows, false); });
        if (saved != OpeningStockSave::Saved) throw std::runtime_error("import not saved");
        return std::make_pair(read, save);
    };
    const int warm = std::min(rows, 1000);
    once(pastedRows(warm), warm);
    QVector<double> reads, saves, together;
    for (int i = 0; i < runs; ++i) {
        const auto [read, save] = once(text, rows);
        reads << read;
        saves << save;
        together << read + save;
    }
    const double t = upperMedian(together);
    std::printf("%-10s import %d pasted rows: read %6.3f s, save %6.3f s, together %6.3f s (medians of %d; goal under "
                "1 s): %s\n",
                bench.engineName(), rows, upperMedian(reads), upperMedian(saves), t, runs, goal(t < 1));
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rows = 100000;
    int imports = 10000;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--rows") rows = args[i + 1].toInt();
        else if (args[i] == "--import") imports = args[i + 1].toInt();
        else if (args[i] == "--runs") runs = std::max(1, args[i + 1].toInt());
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[i]));
            return 1;
        }
    }
    try {
        benchExport(rows, runs);
        for (const Engine e : testEngines()) benchImport(e, imports, runs);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
