// Makes receipt bills as the receipt window does, each numbered from the pool
// column of type gancai and saved, printing each number; run as several
// processes at once on one account set.
#include "DM.h"
#include "Messages.h"
#include "ReceiptBill.h"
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
    curpid = 1;
    monthid = 3;
    imbilltype = 2;
    username = "worker";
    const int bills = args.value(7).toInt();
    for (int i = 0; i < bills; ++i) {
        ReceiptBill bill(dm);
        bill.newbill();
        if (!bill.choosebillcode("gancai", "钢材")) return 2;
        bill.setsource(2, "S1", "02");
        if (!bill.acSaveExecute()) return 3;
        std::printf("%s\n", bill.cdsmaster.FieldByName("billnum").AsString().toUtf8().constData());
    }
    return 0;
}
