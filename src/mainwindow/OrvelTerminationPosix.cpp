/*
 * Routes SIGTERM and SIGINT to one handler through wxTheApp, which must already exist.
 */
#include "mainwindow/TerminationRequests.h"

#include <wx/app.h>

#include <csignal>

void OnTerminationRequests(void (*handler)(int)) {
    wxTheApp->SetSignalHandler(SIGTERM, handler);
    wxTheApp->SetSignalHandler(SIGINT, handler);
}
