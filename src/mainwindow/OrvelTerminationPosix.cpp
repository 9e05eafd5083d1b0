#include "mainwindow/TerminationRequests.h"

#include <wx/app.h>

#include <csignal>
#include <initializer_list>

void OnTerminationRequests(void (*handler)(int)) {
    // A closed terminal or a logout (SIGHUP) and Ctrl-\ (SIGQUIT) end the
    // program as SIGTERM does: a recording is closed with every byte and the
    // instrument told to stop streaming, rather than killed mid-way.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) wxTheApp->SetSignalHandler(signal, handler);
    // A write to a pipe or socket whose reader has gone is an error to
    // report where it happens, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
}
