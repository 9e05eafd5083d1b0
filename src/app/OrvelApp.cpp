#include "app/OrvelApp.h"

#include <wx/image.h>

#include "mainwindow/OrvelFrame.h"
#include "mainwindow/TerminationRequests.h"
#include "mainwindow/Translations.h"

namespace {

// SIGTERM and SIGINT close the window the way its close box does, so both
// worker threads are stopped and joined before the program ends.
void OnTerminationSignal(int) {
    wxApp* app = wxTheApp;
    if (!app) return;
    app->CallAfter([app] {
        if (wxWindow* top = app->GetTopWindow()) top->Close(true);
        else app->ExitMainLoop();
    });
    wxWakeUpIdle();
}

}  // namespace

bool OrvelApp::OnInit() {
    // The base OnInit is not called: main() has read the command line.
    wxInitAllImageHandlers();
    // Again, now with the toolkit's own catalog (its standard buttons).
    UseTranslations();
    OnTerminationRequests(OnTerminationSignal);
    OrvelFrame* frame = new OrvelFrame(nullptr, -1, m_start);
    frame->Show();
    SetTopWindow(frame);
    return true;
}
