// Posts one receipt bill of the current period as the bill window does and
// prints "posted" or "refused"; run as several processes at once on one
// account set.
//   return_worker ENGINE FOLDER HOST PORT DATABASE USER FID
#include "BillBook.h"
#include "DM.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TrmtDM dm;
    rmtDM = &dm;
    dm.ADOCon.open(settingsFromWorkerArguments(args));
    accdbname = "acc_test";
    BillBook::postingState("worker");
    BillBook book(dm);
    const bool posted = book.post({BillKind::Receipt, args.value(7).toLongLong()});
    std::printf("%s\n", posted ? "posted" : "refused");
    return 0;
}
