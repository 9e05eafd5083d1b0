// Entry point of every GUI test program: starts the toolkit, then runs the
// tests from inside its event loop so that dialogs, timers and CallAfter work
// as in the program.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/harness/GuiHarness.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        // Listing needs no display.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    }
    return qvtest::RunInsideEventLoop(argc, argv, [] { return RUN_ALL_TESTS(); });
}
