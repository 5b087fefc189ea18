#include "Application.h"
#include "BoxMessageService.h"
#include "ChineseLocale.h"
#include "CMainform.h"
#include "DM.h"
#include "DesignerWindows.h"
#include "ProgramFont.h"
#include "QueriesWindows.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "frmconst.h"

int main(int, char **argv) {
    int programNameOnly = 1;  // the program reads no command-line argument
    Application app(programNameOnly, argv);
    useChineseLocale();
    useProgramFont();
    BoxMessageService boxes(QStringLiteral("澄岚"));
    setMessageService(&boxes);
    registerShellWindows();
    registerStockWindows();
    registerQueriesWindows();
    registerReportWindows();

    TrmtDM dm;
    rmtDM = &dm;
    // A failure here is shown and start-up goes on: the main window runs
    // without a connection and the login tells so.
    try {
        dm.DataModuleCreate();
    } catch (...) {
        showException(std::current_exception());
    }

    TCMainform CMainform;
    CMainform.show();
    const int result = app.exec();
    rmtDM = nullptr;
    return result;
}
