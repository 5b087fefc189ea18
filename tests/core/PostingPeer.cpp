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
// As a holder (hold:receipt:FID or hold:issue:FID, SEED and STEPS unused) it
// posts that one bill and, its transaction open with every lock taken, says
// "holding" and waits: on PostgreSQL until another session waits for a lock,
// on SQLite until a line comes on its input; then it commits and says
// "posted", or "refused: " and the reason.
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

// Returns once another session on this database waits for a lock (false after 30 s).
bool otherwaits(const ConnectionSettings &settings) {
    Connection watcher;
    watcher.open(settings);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const DataPacket p = watcher.select(
            "select count(*) from pg_stat_activity where datname=current_database() and wait_event_type='Lock'");
        if (p.rowCount() && p.rows[0].values[0].toLongLong() > 0) return true;
        QThread::msleep(5);
    }
    return false;
}

int hold(TrmtDM &dm, const ConnectionSettings &settings, const QString &bill, QTextStream &out) {
    const BillRef ref{bill.section(':', 1, 1) == "issue" ? BillKind::Issue : BillKind::Receipt,
                      bill.section(':', 2, 2).toLongLong()};
    bool held = false, waited = true;
    dm.ADOCon.setWriteObserver([&](const QString &sql, const QVariantList &) {
        // The last write of a posting: everything before it is done and locked.
        if (held || !sql.contains("assessor")) return;
        held = true;
        out << "holding" << Qt::endl;
        if (settings.engine == Engine::PostgreSQL) waited = otherwaits(settings);
        else QTextStream(stdin).readLine();
    });
    BillBook book(dm);
    const bool posted = book.post(ref);
    if (!held || !waited) out << "no other session waited\n";
    out << (posted ? QString("posted") : "refused: " + dm.lastError()) << Qt::endl;
    return held && waited ? 0 : 1;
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
    if ((args.size() != 10 && args.size() != 11)
        || !(role == "post" || role.startsWith("close:") || role.startsWith("hold:"))) {
        out << "usage: posting_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME SEED STEPS"
               " [post | close:PAUSE | hold:receipt:FID | hold:issue:FID]\n";
        return 2;
    }
    const ConnectionSettings settings = settingsFromWorkerArguments(args);
    try {
        TrmtDM dm;
        rmtDM = &dm;
        dm.ADOCon.open(settings);
        accdbname = args[7];
        BillBook::postingState("peer");
        if (role.startsWith("hold:")) {
            const int result = hold(dm, settings, role, out);
            rmtDM = nullptr;
            return result;
        }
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
