// Entry point of every GUI test program: starts the toolkit, then runs the
// tests from inside its event loop so that dialogs, timers and CallAfter work
// as in the program.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/harness/GuiHarness.h"

int main(int argc, char** argv) {
    // Listing needs no display. Looked for before InitGoogleTest, which
    // takes its own flags out of argv.
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();
    return qvtest::RunInsideEventLoop(argc, argv, [] { return RUN_ALL_TESTS(); });
}
