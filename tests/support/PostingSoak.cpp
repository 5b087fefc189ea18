/*
 * Drives a soak across several processes: posting instances and one period closer run the
 * POSTING_PEER program against the same account set. Each instance is started with the
 * connection's worker arguments and environment, the account set name and its own arguments. Its
 * merged output is read once it ends. Afterwards the stock invariants are checked, every posted
 * bill of the current period is cancelled newest first, and the stock is compared with the
 * previous period's closing.
 */
#include "PostingSoak.h"

#include "RandomBills.h"
#include "StockInvariants.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <vector>

namespace {
// "60s" gives 60; a plain step count such as "500" gives 0, so it adds nothing to the timeout.
int seconds(const QString &steps) { return steps.endsWith('s') ? steps.chopped(1).toInt() : 0; }

std::unique_ptr<QProcess> start(const ConnectionSettings &s, const QStringList &arguments) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(workerEnvironment(s));
    // The channels are merged so the parsing below sees error output as well as normal output.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(POSTING_PEER, workerArguments(s) << accdbname << arguments);
    return p;
}

// What an instance printed once it has ended; empty when it did not end well.
QString finished(QProcess &p, int timeout, const QString &who, QStringList &failures) {
    if (!p.waitForFinished(timeout)) {
        // An instance that hangs is killed and waited for before the next one is read.
        p.kill();
        p.waitForFinished();
        failures << who + " did not finish";
        return {};
    }
    const QString said = QString::fromUtf8(p.readAll());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        failures << who + " failed: " + said.trimmed();
        return {};
    }
    return said;
}
}

void preparesoak(BillBook &book, TrmtDM &dm, unsigned seed, int bills) {
    if (!dm.execsql("insert into billtype (typename,code,ibnum,ebnum) values ('入库单','R1',1,1)"))
        throw std::runtime_error("bill type not written");
    QVector<BillLine> opening;
    for (const qlonglong mid : RandomBills::materials()) opening << line(mid, "200", "10");
    if (!book.post(book.receipt(opening, 2))) throw std::runtime_error("opening receipt not posted");
    RandomBills random(book, dm, seed);
    // Each round adds one receipt and one issue, so there are 2 × bills bills in all.
    for (int i = 0; i < bills; ++i) {
        random.receipt();
        random.issue();
    }
}

SoakResult runsoak(TrmtDM &dm, BillBook &book, const ConnectionSettings &settings, const SoakPlan &plan) {
    SoakResult result;
    std::vector<std::unique_ptr<QProcess>> posters;
    for (int i = 0; i < plan.posters; ++i)
        posters.push_back(start(settings, {QString::number(plan.seed + i + 1), plan.steps}));
    const auto closer = start(settings, {"0", plan.closings, "close:" + QString::number(plan.closerpause)});
    // The timeout is the longer timed run plus 180 s: with "60s" steps and closings, each instance
    // gets 240000 ms.
    const int timeout = (std::max(seconds(plan.steps), seconds(plan.closings)) + 180) * 1000;
    for (size_t i = 0; i < posters.size(); ++i) {
        const QString who = "poster " + QString::number(i + 1);
        const QString said = finished(*posters[i], timeout, who, result.failures);
        // An instance that failed or hung is already listed in failures.
        if (said.isEmpty()) continue;
        if (const auto outcome = PostingOutcome::parse(said)) result.postings += *outcome;
        else result.failures << who + " printed: " + said.trimmed();
        result.latencies << PostingLatency::parse(said);
    }
    const QString said = finished(*closer, timeout, "closer", result.failures);
    const QRegularExpressionMatch m = QRegularExpression("closed (\\d+) errors (\\d+)").match(said);
    if (m.hasMatch()) result.closed = m.captured(1).toInt();
    else if (!said.isEmpty()) result.failures << "closer printed: " + said.trimmed();
    // Error lines become failures; each "closing N" line adds one closing time.
    for (const QString &l : said.split('\n')) {
        if (l.startsWith("error: ")) result.failures << "closing failed: " + l.mid(7);
        if (l.startsWith("closing ")) result.closingtimes << l.mid(8).toLongLong();
    }

    result.violations << brokeninvariants(dm) << brokenclosedperiods(dm);
    // curpid is read again because the closings have moved the current period.
    curpid = int(dm.GetID("pid"));
    const QString current = QString::number(curpid);
    // Receipts are cancelled before issues, each newest fid first.
    for (const char *table : {"ibmaster", "ebmaster"})
        for (const PacketRow &r : dm.GetLargeData(QString("select fid from %1 where brecorded=1 and pid=%2 order by fid desc")
                                                      .arg(table, current), 0).rows) {
            const BillKind kind = QString(table) == "ibmaster" ? BillKind::Receipt : BillKind::Issue;
            if (book.cancel({kind, r.values[0].toLongLong()})) ++result.cancelled;
            else result.failures << "cancelling " + QString(table) + " " + r.values[0].toString() + ": " + dm.lastError();
        }
    // Once every bill is cancelled, the stock is checked against the closing of the period before
    // the current one.
    result.violations << brokeninvariants(dm) << stockunlikeclosing(dm, curpid - 1);
    return result;
}
