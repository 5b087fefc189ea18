// Draws ids from counter IID and takes slots of pool column imr1, printing
// each; run as several processes at once on one account set.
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
    const int draws = args.value(7).toInt();
    for (int i = 0; i < draws; ++i) {
        std::printf("id %lld\n", dm.GetnewID("IID"));
        qlonglong slot;
        while ((slot = dm.getbillcodeid("imr1")) == 0)
            if (!dm.Addnewcodeidline("imr1")) return 1;
        std::printf("slot %lld\n", slot);
    }
    return 0;
}
