// The entry point: the command line is read before the toolkit starts, so
// --help and --version need no display and touch no file.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/OrvelApp.h"
#include "app/StartPlan.h"
#include "mainwindow/Translations.h"
#include "panel/ProgramVersion.h"

wxIMPLEMENT_APP_NO_MAIN(OrvelApp);

int main(int argc, char** argv) {
    // Before the command line is read: its help and its complaints are
    // shown in the user's language too.
    UseTranslations();
    const qv::CommandLine line = qv::ReadCommandLine(argc, argv);
    switch (line.action) {
        case qv::CommandLine::Action::Help:
            std::fputs(line.text.c_str(), stdout);
            return 0;
        case qv::CommandLine::Action::Version:
            std::printf("quarvix %s (built %s)\n", qv::ProgramVersion(), qv::BuildDate());
            return 0;
        case qv::CommandLine::Action::Error:
            std::fprintf(stderr, "quarvix: %s\nTry \"quarvix --help\".\n", line.text.c_str());
            return 2;
        case qv::CommandLine::Action::Run:
            break;
    }
    FrameStart start;
    qv::DemoLink demo;
    std::string problem;
    if (!qv::PlanStart(line, start, demo, problem)) {
        std::fprintf(stderr, "quarvix: %s\n", problem.c_str());
        return 2;
    }
    if (!demo.note.empty())
        std::fprintf(stderr, "quarvix: %s; the demo runs on the instrument built into the program\n",
                     demo.note.c_str());
    OrvelApp* app = new OrvelApp;
    app->SetStart(start);
    wxApp::SetInstance(app);
    const int status = wxEntry(argc, argv);
    demo = qv::DemoLink();  // the simulator ends with the program
    return status;
}
