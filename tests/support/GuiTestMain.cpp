/*
 * Sets the test environment before QApplication exists, then runs every test.
 */
#include "GuiTestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    setGuiTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
