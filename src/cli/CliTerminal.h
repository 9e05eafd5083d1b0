#pragma once
// What quarvix-cli takes from the terminal it runs in: the stop signals
// (Ctrl-C, SIGTERM, SIGHUP where the system has it), noted by a handler
// that only sets a flag, and whether standard error is a terminal (the
// progress line goes there only then). One source per platform.

namespace qv {

// Installs the handlers; call once, before the run.
void InstallStopSignals();
// True once a stop signal came; read by the main thread.
bool StopSignalled();
// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace qv
