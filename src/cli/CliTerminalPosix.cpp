#include "cli/CliTerminal.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

namespace qv {

namespace {

// Written from the handler: a lock-free atomic is async-signal-safe where a
// mutex or a stream would not be.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

extern "C" void NoteStopSignal(int) { g_stop.store(true); }

}  // namespace

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = NoteStopSignal;
    sigemptyset(&sa.sa_mask);
    // Reads and writes under way go on: the main thread looks at the flag
    // several times a second.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    // A closed standard output (a pipe into "head") is a write error the run
    // reports, not a death.
    signal(SIGPIPE, SIG_IGN);
}

bool StopSignalled() { return g_stop.load(); }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace qv
