#include "Application.h"
#include "GuiTestEnvironment.h"

#include <gtest/gtest.h>

// The tests of this program run inside the program's own application object,
// whose guard catches what an event handler lets out.
int main(int argc, char **argv) {
    setGuiTestEnvironment();
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
