#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>

// What every program of window tests sets before its application object is
// made: jobs reach only a print server a test starts, never the machine's
// own, and the windows are drawn off screen unless a platform is named.
inline void setGuiTestEnvironment() {
    qputenv("CUPS_SERVER", QFile::encodeName(QDir::temp().filePath("vellumark-no-print-server")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}
