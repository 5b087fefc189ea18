/*
 * Starts the installer: sets the application up with its font and locale, installs the box service
 * for showMessage, and runs the setup dialog until it closes.
 */
#include "BoxMessageService.h"
#include "ChineseLocale.h"
#include "ProgramFont.h"
#include "Vellumark_Setup.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("澄岚"));
    useProgramFont();
    useChineseLocale();
    BoxMessageService boxes(QStringLiteral("澄岚"));
    setMessageService(&boxes);
    TCSetup CSetup;
    CSetup.show();
    return app.exec();
}
