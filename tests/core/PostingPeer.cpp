// A second program instance for the tests: posts and cancels the bills of an
// account set at random, and prints how many it moved and how many it found
// already moved by someone else.
//   posting_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME SEED STEPS
// STEPS is a number of steps, or a number of seconds followed by "s".
// The connection comes as WorkerArguments.h says.
#include "BillBook.h"
#include "DM.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <climits>
#include <random>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() != 10) {
        out << "usage: posting_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME SEED STEPS\n";
        return 2;
    }
    const ConnectionSettings settings = settingsFromWorkerArguments(args);
    try {
        TrmtDM dm;
        rmtDM = &dm;
        dm.ADOCon.open(settings);
        accdbname = args[7];
        curpid = 1;
        imbilltype = 3;
        spricedots = 2;
        username = "peer";
        BillBook book(dm);
        QVector<BillRef> bills;
        for (const PacketRow &r : dm.GetLargeData("select fid from ibmaster order by fid", 0).rows)
            bills << BillRef{BillKind::Receipt, r.values[0].toLongLong()};
        for (const PacketRow &r : dm.GetLargeData("select fid from ebmaster order by fid", 0).rows)
            bills << BillRef{BillKind::Issue, r.values[0].toLongLong()};
        std::mt19937 rng(args[8].toUInt());
        int moved = 0, refused = 0;
        const bool timed = args[9].endsWith('s');
        const int steps = timed ? INT_MAX : args[9].toInt();
        QElapsedTimer clock;
        clock.start();
        for (int step = 0; step < steps && !(timed && clock.elapsed() >= args[9].chopped(1).toLongLong() * 1000); ++step) {
            const BillRef b = bills[std::uniform_int_distribution<int>(0, int(bills.size()) - 1)(rng)];
            const bool ok = book.recorded(b) ? book.cancel(b) : book.post(b);
            ++(ok ? moved : refused);
        }
        out << "moved " << moved << " refused " << refused << "\n";
        rmtDM = nullptr;
        return 0;
    } catch (const std::exception &e) {
        out << "failed: " << e.what() << "\n";
        return 1;
    }
}
