// A second program instance logged into an account set: it logs in as the
// login dialog does (the set current and held), prints "logged in" and stays
// until its standard input closes.
//   login_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME
// The connection comes as WorkerArguments.h says.
#include "DM.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        TrmtDM dm;
        rmtDM = &dm;
        dm.ADOCon.open(settingsFromWorkerArguments(args));
        accdbname = args.value(7);
        dm.OpenindicatinnDB(accdbname);
        dm.holdaccountset(accdbname);
        dm.loginended(accdbname, true);
        std::printf("logged in\n");
        std::fflush(stdout);
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        rmtDM = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
