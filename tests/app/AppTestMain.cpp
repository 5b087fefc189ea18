#include "Application.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The tests of this program run inside the program's own application object,
// whose guard catches what an event handler lets out.
int main(int argc, char **argv) {
    // Jobs reach only a print server a test starts, never the machine's own.
    qputenv("CUPS_SERVER", QFile::encodeName(QDir::temp().filePath("vellumark-no-print-server")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
