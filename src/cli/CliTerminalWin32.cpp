#include "cli/CliTerminal.h"

#include <io.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace qv {

namespace {

std::atomic<bool> g_stop{false};

// The C runtime calls it on Ctrl-C (on a thread of its own) and on SIGTERM;
// it must be installed again after each call.
extern "C" void NoteStopSignal(int sig) {
    g_stop.store(true);
    std::signal(sig, NoteStopSignal);
}

}  // namespace

void InstallStopSignals() {
    std::signal(SIGINT, NoteStopSignal);
    std::signal(SIGTERM, NoteStopSignal);
}

bool StopSignalled() { return g_stop.load(); }

bool StandardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace qv
