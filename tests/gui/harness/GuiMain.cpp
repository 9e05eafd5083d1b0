// Entry point of every GUI test program: starts the toolkit, then runs the
// tests from inside its event loop so that dialogs, timers and CallAfter work
// as in the program.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstring>

namespace {

int g_result = 1;

class TestApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        // Message boxes of the program must not wait for a user.
        wxLog::SetActiveTarget(new wxLogStderr);
        SetExitOnFrameDelete(false);
        CallAfter([this] {
            g_result = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        // Listing needs no display.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();
    }
    wxApp::SetInstance(new TestApp);
    wxEntry(argc, argv);
    return g_result;
}
