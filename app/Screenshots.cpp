// Pictures of the program's windows on an account set restored from a backup:
//   vellumark_shots TEMPLATE BACKUP OUTDIR [WINDOW...]
// The account set is made from the template backup in a temporary program
// folder, the backup is restored over it and its manager is logged in; then
// every registered window (or the ones named) is created, shown and saved as
// OUTDIR/<window>.png. A bill window shows a new bill. Message boxes are
// answered with their default button and written to standard error.
#include "AccountSetAdmin.h"
#include "Application.h"
#include "BillWindow.h"
#include "DM.h"
#include "DataProcess.h"
#include "IniFile.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "ProgramFont.h"
#include "QueriesWindows.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "frmconst.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
class AnsweringService : public MessageService {
public:
    MsgButton show(MsgKind, const QString &caption, const QString &text, int, MsgButton defaultButton) override {
        std::fprintf(stderr, "  box: %s %s\n", qPrintable(caption), qPrintable(text));
        return defaultButton;
    }
};

const QString dbname = QStringLiteral("materialdbsample");

// Logs the account set's first manager in, as the login dialog does.
void logIn(TrmtDM &dm) {
    accdbname = dbname;
    dm.OpenindicatinnDB(dbname);
    const PacketRow manager = dm.GetLargeData("select uname from userpw where isadmin=1 order by fid", 1).rows.value(0);
    username = manager.values.value(0).toString();
    bmanager = true;
    accfid = 1;
    accname = QStringLiteral("样本帐套");
    imbilltype = dm.getsystemvalue("imbilltype");
    exbilltype = dm.getsystemvalue("exbilltype");
    monthid = dm.getsystemvalue("monthid");
    spricedots = dm.getsystemvalue("spricedots");
    dpricedots = dm.getsystemvalue("dpricedots");
    curpid = int(dm.GetID("pid"));
    const IniFile prints(GetAppSubDir("log") + "printsetting.ini");
    imbillprint = prints.ReadString(accdbname, "imbillprint", "");
    exbillprint = prints.ReadString(accdbname, "exbillprint", "");
    isloggedin = true;
}

// Shows the window a moment, then saves its picture.
bool shoot(const QString &name, const QString &file) {
    auto window = createWindow(name, nullptr);
    if (!window) return false;
    if (auto *bill = dynamic_cast<BillWindow *>(window.get())) bill->newbill();
    window->show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const bool saved = window->grab().save(file);
    window->close();
    return saved;
}
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: vellumark_shots TEMPLATE BACKUP OUTDIR [WINDOW...]\n");
        return 2;
    }
    useProgramFont();
    AnsweringService answers;
    setMessageService(&answers);
    registerShellWindows();
    registerStockWindows();
    registerQueriesWindows();

    QTemporaryDir folder;
    setProgramFolder(folder.path() + "/");
    IniFile settings(GetAppSubDir("log") + "adolinksetting.ini");
    settings.WriteString("Login", "Engine", "SQLite");
    settings.WriteString("Login", "ConnectTimeOut", "5");

    TrmtDM dm;
    rmtDM = &dm;
    int failures = 0;
    try {
        dm.DataModuleCreate();
        newAccountSet(dm.ADOCon, args[1], {"shots", "shots", QStringLiteral("样本帐套"), dbname, QString()});
        restoreAccountSetOver(dm.ADOCon, args[2], dbname);
        logIn(dm);
        QDir().mkpath(args[3]);
        const QStringList names = args.size() > 4 ? args.mid(4) : registeredWindows();
        for (const QString &name : names) {
            std::fprintf(stderr, "%s\n", qPrintable(name));
            if (!shoot(name, args[3] + "/" + name + ".png")) {
                std::fprintf(stderr, "  no picture of %s\n", qPrintable(name));
                ++failures;
            }
        }
    } catch (...) {
        showException(std::current_exception());
        failures = 1;
    }
    rmtDM = nullptr;
    return failures == 0 ? 0 : 1;
}
