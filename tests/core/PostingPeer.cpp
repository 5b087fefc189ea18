// A second program instance for the tests and the soak. As a poster it posts
// and cancels the bills of its current period at random, now and then writing
// a new one or saving an unposted one with changed lines, and prints how many
// it moved and saved, how many another instance had moved first, how many were
// refused because the period had been closed meanwhile, and every other
// failure as an error, then the time of each bill it moved. As a closer it
// closes the current period every PAUSE milliseconds and prints how long each
// closing took from being asked.
//   posting_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME SEED STEPS [post | close:PAUSE]
// STEPS is a number of steps (of closings for a closer), or a number of
// seconds followed by "s". The connection comes as WorkerArguments.h says.
#include "BillBook.h"
#include "DM.h"
#include "PostingOutcome.h"
#include "RandomBills.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThread>
#include <climits>

namespace {
// The bounds of a run: a number of steps or a time.
class Run {
public:
    explicit Run(const QString &steps)
        : timed_(steps.endsWith('s')), limit_(timed_ ? steps.chopped(1).toLongLong() * 1000 : steps.toLongLong()) {
        clock_.start();
    }
    bool more(qlonglong step) const { return timed_ ? clock_.elapsed() < limit_ : step < limit_; }

private:
    bool timed_;
    qlonglong limit_;
    QElapsedTimer clock_;
};

// The bills of the program's current period, as a bill list window shows them.
QVector<BillRef> currentbills(TrmtDM &dm) {
    QVector<BillRef> bills;
    const QString pid = QString::number(curpid);
    for (const PacketRow &r : dm.GetLargeData("select fid from ibmaster where pid=" + pid + " order by fid", 0).rows)
        bills << BillRef{BillKind::Receipt, r.values[0].toLongLong()};
    for (const PacketRow &r : dm.GetLargeData("select fid from ebmaster where pid=" + pid + " order by fid", 0).rows)
        bills << BillRef{BillKind::Issue, r.values[0].toLongLong()};
    return bills;
}

int post(TrmtDM &dm, unsigned seed, const Run &run, QTextStream &out) {
    BillBook book(dm);
    RandomBills random(book, dm, seed);
    PostingOutcome outcome;
    QVector<PostingLatency> latencies;
    QVector<BillRef> bills;
    for (qlonglong step = 0; run.more(step); ++step) {
        try {
            if (step % 8 == 0) bills = currentbills(dm);
            if (bills.isEmpty() || random.below(5) == 0) {
                bills << (random.below(2) ? random.receipt() : random.issue());
                continue;
            }
            const BillRef b = bills[random.below(int(bills.size()))];
            const bool recorded = book.recorded(b);
            if (!recorded && random.below(4) == 0) {
                outcome.count(book.addone(b), dm.lastError());
                continue;
            }
            QElapsedTimer clock;
            clock.start();
            const qint64 waited = dm.lockwaited();
            const bool ok = recorded ? book.cancel(b) : book.post(b);
            if (ok) latencies << PostingLatency{clock.nsecsElapsed() / 1000, (dm.lockwaited() - waited) / 1000};
            outcome.count(ok, dm.lastError());
        } catch (const std::exception &e) {
            outcome.count(false, QString::fromUtf8(e.what()));
        }
    }
    out << outcome.text();
    for (const PostingLatency &l : latencies) out << l.text() << "\n";
    return 0;
}

int close(TrmtDM &dm, int pause, const Run &run, QTextStream &out) {
    curpid = int(dm.GetID("pid"));
    int closed = 0;
    QStringList errors;
    QVector<qint64> waits;  // milliseconds from asking to closed
    for (qlonglong step = 0; run.more(step); ++step) {
        QThread::msleep(pause);
        if (!run.more(step)) break;
        // The closing dialog's dates: from the period's start to the day picked.
        QDateTime start = dm.GetLargeData("select crtdate from currentpid", 0).rows.value(0).values.value(0).toDateTime();
        if (!start.isValid()) start = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        const QDateTime end = start.addDays(27);
        QElapsedTimer asked;
        asked.start();
        if (dm.billbalance(start, end, end.addDays(1))) {
            ++closed;
            waits << asked.elapsed();
        } else {
            errors << dm.lastError();
        }
    }
    out << "closed " << closed << " errors " << errors.size() << "\n";
    for (const qint64 w : waits) out << "closing " << w << "\n";
    for (const QString &e : errors) out << "error: " << e << "\n";
    return 0;
}
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    const QString role = args.value(10, "post");
    if ((args.size() != 10 && args.size() != 11) || !(role == "post" || role.startsWith("close:"))) {
        out << "usage: posting_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME SEED STEPS [post | close:PAUSE]\n";
        return 2;
    }
    const ConnectionSettings settings = settingsFromWorkerArguments(args);
    try {
        TrmtDM dm;
        rmtDM = &dm;
        dm.ADOCon.open(settings);
        accdbname = args[7];
        BillBook::postingState("peer");
        imbilltype = 3;
        curpid = int(dm.GetID("pid"));
        const Run run(args[9]);
        const int result = role == "post" ? post(dm, args[8].toUInt(), run, out)
                                          : close(dm, role.mid(6).toInt(), run, out);
        rmtDM = nullptr;
        return result;
    } catch (const std::exception &e) {
        out << "failed: " << e.what() << "\n";
        return 1;
    }
}
