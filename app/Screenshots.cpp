// Pictures of the program's windows on an account set restored from a backup:
//   vellumark_shots TEMPLATE BACKUP OUTDIR [WINDOW...]
// The account set is made from the template backup in a temporary program
// folder, the backup is restored over it and its manager is logged in; then
// every registered window (or the ones named) is created, shown and saved as
// OUTDIR/<window>.png. A bill window shows a new bill. The template
// designer and the preview are also shown with a template, the first one
// the build wrote into vlmprt beside TEMPLATE's folder (a new table when
// there is none), as OUTDIR/<window>-template.png. Message boxes are
// answered with their default button and written to standard error.
#include "AccountSetAdmin.h"
#include "Application.h"
#include "BillWindow.h"
#include "DM.h"
#include "DataProcess.h"
#include "DesignerWindows.h"
#include "IniFile.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "PrintSet.h"
#include "ProgramFont.h"
#include "QueriesWindows.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "TReportControl.h"
#include "TableSettings.h"
#include "WindowRegistry.h"
#include "frmconst.h"
#include "reportview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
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
bool shootShown(QDialog &window, const QString &file) {
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const bool saved = window.grab().save(file);
    window.close();
    return saved;
}

bool shoot(const QString &name, const QString &file) {
    auto window = createWindow(name, nullptr);
    if (!window) return false;
    if (auto *bill = dynamic_cast<BillWindow *>(window.get())) bill->newbill();
    return shootShown(*window, file);
}

// The template to picture: the build's first one, or a new table saved.
QString pictureTemplate(const QString &builtFolder) {
    const QStringList built = QDir(builtFolder).entryList({"*.prt"}, QDir::Files, QDir::Name);
    if (!built.isEmpty()) return QDir(builtFolder).filePath(built.first());
    TfrmPrintSet maker;
    TableSettings().applyTo(*maker.ReportControl1);
    const QString file = GetAppSubDir("vlmprt") + "Printpage.prt";
    return maker.ReportControl1->SaveToFile(file) ? file : QString();
}

// The designer with the template open and the preview of it.
int shootTemplate(const QString &builtFolder, const QString &outdir) {
    const QString file = pictureTemplate(builtFolder);
    std::fprintf(stderr, "TfrmPrintSet and Tfrmreportview with %s\n", qPrintable(file));
    if (file.isEmpty()) return 2;
    TfrmPrintSet designer;
    designer.openTemplate(file);
    Tfrmreportview preview;
    preview.setfilename(file);
    return !shootShown(designer, outdir + "/TfrmPrintSet-template.png") +
           !shootShown(preview, outdir + "/Tfrmreportview-template.png");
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
    registerReportWindows();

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
        if (args.size() == 4 || names.contains("TfrmPrintSet") || names.contains("Tfrmreportview"))
            failures += shootTemplate(QFileInfo(args[1]).dir().filePath("../vlmprt"), args[3]);
    } catch (...) {
        showException(std::current_exception());
        failures = 1;
    }
    rmtDM = nullptr;
    return failures == 0 ? 0 : 1;
}
