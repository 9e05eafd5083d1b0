// Quarvix_Data_Analizer: looks at, measures and exports the logs the
// oscilloscope program records. Started with no arguments (the analyser
// button of the main window) or with the log to open.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/AnalyserFrame.h"

namespace {

const char kUsage[] =
    "Usage: Quarvix_Data_Analizer [FILE.log]\n"
    "Shows a Quarvix log: zoom and pan, two cursors, the measurements between\n"
    "them, CSV and WAV exports and a PNG picture of the view.\n"
    "Recent logs are kept in $XDG_CONFIG_HOME/quarvix/analyser.conf.\n";

// SIGTERM and SIGINT close the window as its close box does. A modal dialog
// (a message, a file dialog) is ended first and the window closed only once
// its loop has returned, so nothing is destroyed under a dialog's caller.
void CloseEverything() {
    bool modal = false;
    for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(w);
        if (dialog && dialog->IsModal()) {
            dialog->EndModal(wxID_CANCEL);
            modal = true;
        }
    }
    wxApp* app = wxTheApp;
    if (modal) {
        app->CallAfter(CloseEverything);
        return;
    }
    if (wxWindow* top = app->GetTopWindow())
        top->Close(true);
    else
        app->ExitMainLoop();
}

void OnTerminationSignal(int) {
    if (wxApp* app = wxTheApp) app->CallAfter(CloseEverything);
    wxWakeUpIdle();
}

class AnalyserApp : public wxApp {
public:
    explicit AnalyserApp(std::string log) : m_log(std::move(log)) {}

    bool OnInit() override {
        wxInitAllImageHandlers();
        SetSignalHandler(SIGTERM, OnTerminationSignal);
        SetSignalHandler(SIGINT, OnTerminationSignal);
        wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);
        const wxString sep = wxFileName::GetPathSeparator();
        const wxString config = wxStandardPaths::Get().GetUserConfigDir() + sep + wxT("quarvix") + sep +
                                wxT("analyser.conf");
        auto* frame = new AnalyserFrame(config);
        frame->Show();
        SetTopWindow(frame);
        if (!m_log.empty()) {
            const wxString path(m_log.c_str(), *wxConvFileName);
            frame->CallAfter([frame, path] { frame->OpenLog(path); });
        }
        return true;
    }

private:
    std::string m_log;
};

}  // namespace

int main(int argc, char** argv) {
    std::string log;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quarvix_Data_Analizer %s\n", QV_VERSION);
            return 0;
        }
        if (argv[i][0] == '-' || !log.empty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        log = argv[i];
    }
    wxApp::SetInstance(new AnalyserApp(log));
    int wxArgc = 1;
    return wxEntry(wxArgc, argv);
}
