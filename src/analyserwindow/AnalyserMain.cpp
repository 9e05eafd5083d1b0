// Quarvix_Data_Analizer: looks at, measures and exports the logs the
// oscilloscope program records. Started with no arguments (the analyser
// button of the main window) or with the log to open.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "analyserwindow/AnalyserFrame.h"
#include "mainwindow/TerminationRequests.h"
#include "mainwindow/Translations.h"

namespace {

const char kUsage[] = wxTRANSLATE(
    "Usage: Quarvix_Data_Analizer [FILE.log]\n"
    "Shows a Quarvix log: zoom and pan, two cursors, the measurements between\n"
    "them, CSV and WAV exports and a PNG picture of the view.\n"
    "Recent logs are kept in $XDG_CONFIG_HOME/quarvix/analyser.conf.\n"
    "FILE may also be a CSV, NumPy (.npy) or sigrok (.sr) file that Quarvix\n"
    "exported.\n");

void OnTerminationSignal(int);

class AnalyserApp : public wxApp {
public:
    explicit AnalyserApp(std::string log) : m_log(std::move(log)) {
        m_closeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CloseEverything(); });
    }

    // SIGTERM and SIGINT close the window as its close box does. A load
    // under way is cancelled (its worker ends within a read block and is
    // joined as OpenLog returns, which also removes the progress dialog). A
    // dialog (a message, a file dialog) is ended first, and the window
    // closed only once the dialog is gone: closing the window would destroy
    // a dialog that lives on its caller's stack.
    void CloseEverything() {
        if (auto* frame = dynamic_cast<AnalyserFrame*>(GetTopWindow())) frame->CancelLoad();
        bool dialogs = false;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<wxDialog*>(w)) {
                if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
                dialogs = true;
            }
        }
        if (dialogs) {
            // Again in a while: a CallAfter at once would keep the dialog's
            // loop too busy to return.
            m_closeTimer.StartOnce(50);
            return;
        }
        if (wxWindow* top = GetTopWindow())
            top->Close(true);
        else
            ExitMainLoop();
    }

    bool OnInit() override {
        wxInitAllImageHandlers();
        UseTranslations();  // with the toolkit's own catalog, now that there is an application
        OnTerminationRequests(OnTerminationSignal);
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
    wxTimer m_closeTimer;
};

void OnTerminationSignal(int) {
    if (auto* app = dynamic_cast<AnalyserApp*>(wxTheApp)) app->CallAfter([app] { app->CloseEverything(); });
    wxWakeUpIdle();
}

}  // namespace

int main(int argc, char** argv) {
    UseTranslations();
    const std::string usage(wxGetTranslation(kUsage).utf8_str());
    std::string log;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage.c_str(), stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Quarvix_Data_Analizer %s\n", QV_VERSION);
            return 0;
        }
        if (argv[i][0] == '-' || !log.empty()) {
            std::fputs(usage.c_str(), stderr);
            return 2;
        }
        log = argv[i];
    }
    wxApp::SetInstance(new AnalyserApp(log));
    int wxArgc = 1;
    return wxEntry(wxArgc, argv);
}
