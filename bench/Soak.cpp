// Several program instances post and cancel bills on the same materials for a
// bounded time, on SQLite and (with VELLUMARK_TEST_PG) on PostgreSQL; then the
// stock records are checked, and must still hold after cancelling everything.
//   bench_soak [SECONDS] [PROCESSES]
#include "BenchAccountSet.h"
#include "RandomBills.h"
#include "StockInvariants.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>
#include <memory>

namespace {
int soak(Engine engine, int seconds, int processes) {
    BenchDatabase bench(engine, "soak", "soak");
    const char *name = bench.engineName();
    TrmtDM &dm = bench.dm;
    const FreshDatabase &database = bench.database;
    imbilltype = 3;
    BillBook book(dm);
    book.standardMasterData();
    QVector<BillLine> opening;
    for (const qlonglong mid : RandomBills::materials()) opening << line(mid, "200", "10");
    if (!book.post(book.receipt(opening, 2))) throw std::runtime_error("opening receipt not posted");
    RandomBills random(book, dm, 20261215);
    for (int i = 0; i < 20; ++i) {
        random.receipt();
        random.issue();
    }

    const ConnectionSettings &s = database.settings();
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < processes; ++i) {
        auto peer = std::make_unique<QProcess>();
        peer->setProcessEnvironment(workerEnvironment(s));
        peer->setProcessChannelMode(QProcess::MergedChannels);
        peer->start(POSTING_PEER, workerArguments(s) << accdbname << QString::number(i + 1) << QString::number(seconds) + "s");
        peers.push_back(std::move(peer));
    }
    int moved = 0, refused = 0, errors = 0;
    for (auto &peer : peers) {
        if (!peer->waitForFinished((seconds + 120) * 1000)) ++errors;
        const QString said = QString::fromUtf8(peer->readAll());
        const QRegularExpressionMatch m = QRegularExpression("moved (\\d+) refused (\\d+)").match(said);
        if (peer->exitCode() != 0 || !m.hasMatch()) {
            ++errors;
            std::fprintf(stderr, "%s peer: %s\n", name, qPrintable(said.trimmed()));
            continue;
        }
        moved += m.captured(1).toInt();
        refused += m.captured(2).toInt();
    }
    QStringList violations = brokeninvariants(dm);
    for (const char *table : {"ibmaster", "ebmaster"})
        for (const PacketRow &r : dm.GetLargeData(QString("select fid from %1 where brecorded=1 order by fid desc").arg(table), 0).rows)
            if (!book.cancel({QString(table) == "ibmaster" ? BillKind::Receipt : BillKind::Issue, r.values[0].toLongLong()}))
                ++errors;
    violations << brokeninvariants(dm) << nonzerorecords(dm);
    for (const QString &v : violations) std::fprintf(stderr, "%s: %s\n", name, qPrintable(v));
    std::printf("%-10s %d processes, %d s: bills moved %d, refused as already moved %d, errors %d (must be 0), "
                "invariant violations %d (must be 0)\n",
                name, processes, seconds, moved, refused, errors, int(violations.size()));
    return errors + int(violations.size());
}
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int seconds = app.arguments().value(1, "30").toInt();
    const int processes = app.arguments().value(2, "4").toInt();
    int bad = 0;
    try {
        for (const Engine e : availableEngines()) bad += soak(e, seconds, processes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "soak failed: %s\n", e.what());
        return 1;
    }
    return bad == 0 ? 0 : 1;
}
