// A second program instance on the workstation.
//   login_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME
// logs into the account set DBNAME as the login dialog does (the set current
// and held), prints "logged in" and stays until its standard input closes.
// Each line it reads meanwhile is work of the instance, done with master
// current, as the menu of account sets does it, answered by "done" or
// "refused: " and the refusal:
//   new NAME TEMPLATE      makes the account set NAME from the backup TEMPLATE
//   backup NAME FILE       backs the set NAME up into FILE
//   restore NAME FILE      restores FILE over the set NAME
//   drop NAME              deletes the set NAME (its manager admin, password "pw")
//   trylogin NAME          a login to NAME that fails, as a wrong password's
//   login_peer ENGINE FOLDER HOST PORT DATABASE USER DBNAME restore FILE
// restores the backup FILE over DBNAME, prints "restored" and ends.
//   login_peer delay PROGRAMFOLDER
// prints the failed password checks of the workstation and the wait left in
// milliseconds, as an instance started in that program folder sees them.
//   login_peer failures PROGRAMFOLDER AT COUNT
//   login_peer tries PROGRAMFOLDER AT COUNT
// with the clock standing at AT ms since the epoch, once a line comes on its
// standard input: fails COUNT password checks, or asks COUNT times to check
// one as the login button does, each try admitted failing; prints how many
// failed.
// The connection comes as WorkerArguments.h says.
#include "AccountSetAdmin.h"
#include "AccountSetBackup.h"
#include "DM.h"
#include "LoginDelay.h"
#include "ProgramFolder.h"
#include "WorkerArguments.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.value(1) == "delay") {
            setProgramFolder(args.value(2));
            std::printf("%d %lld\n", workstationLoginDelay().failures(),
                        static_cast<long long>(workstationLoginDelay().remaining().count()));
            return 0;
        }
        if (args.value(1) == "failures" || args.value(1) == "tries") {
            setProgramFolder(args.value(2));
            const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(args.value(3).toLongLong()));
            LoginDelay delay([at] { return at; });
            char line[16];
            if (!std::fgets(line, sizeof line, stdin)) return 1;
            int failed = 0;
            for (int i = 0; i < args.value(4).toInt(); ++i) {
                if (args.value(1) == "tries" && delay.claim().count() > 0) continue;
                delay.failed();
                ++failed;
            }
            std::printf("%d\n", failed);
            return 0;
        }
        TrmtDM dm;
        rmtDM = &dm;
        dm.ADOCon.open(settingsFromWorkerArguments(args));
        accdbname = args.value(7);
        if (args.value(8) == "restore") {
            restoreAccountSetOver(dm.ADOCon, args.value(9), accdbname);
            std::printf("restored\n");
            rmtDM = nullptr;
            return 0;
        }
        dm.OpenindicatinnDB(accdbname);
        dm.holdaccountset(accdbname);
        dm.loginended(accdbname, true);
        std::printf("logged in\n");
        std::fflush(stdout);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            const QStringList work = QString::fromUtf8(buffer).trimmed().split(' ');
            const QString &name = work.value(1);
            try {
                dm.ADOCon.switchDatabase("");
                if (work[0] == "new") newAccountSet(dm.ADOCon, work.value(2), {"u", "p", "公司", name, "备注"});
                else if (work[0] == "backup") writeBackup(dm.ADOCon, name, work.value(2));
                else if (work[0] == "restore") restoreAccountSetOver(dm.ADOCon, work.value(2), name);
                else if (work[0] == "drop") dropAccountSet(dm.ADOCon, name, accdbname, "admin", "pw");
                else if (work[0] == "trylogin") {
                    dm.OpenindicatinnDB(name);
                    dm.holdaccountset(name);
                    dm.loginended(name, false);
                    dm.ADOCon.switchDatabase("");
                }
                std::printf("done\n");
            } catch (const std::exception &e) {
                std::printf("refused: %s\n", QString::fromUtf8(e.what()).simplified().toUtf8().constData());
            }
            std::fflush(stdout);
        }
        rmtDM = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
