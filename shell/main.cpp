/*
 * Starts the program: builds the application with the program name alone, sets the program font
 * and installs the message-box service that showMessage uses. It then registers the shell windows
 * before the main window exists, shows that window and runs the event loop.
 */
#include "Application.h"
#include "BoxMessageService.h"
#include "CMainform.h"
#include "ProgramFont.h"
#include "ShellWindows.h"

int main(int, char **argv) {
    int programNameOnly = 1;  // the program reads no command-line argument
    Application app(programNameOnly, argv);
    useProgramFont();
    BoxMessageService boxes(QStringLiteral("澄岚"));
    setMessageService(&boxes);
    registerShellWindows();
    TCMainform CMainform;
    CMainform.show();
    return app.exec();
}
