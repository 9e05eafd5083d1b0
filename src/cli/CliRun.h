#pragma once
// quarvix-cli's run: the command line read, the instrument reached (a port
// or the demo's simulator), identified, given the front panel, and the job
// done through the instrument session (session/Session.h) on this thread
// as its controller, with the session's pump running the cycles and a
// ticker thread counting the block reads' time-outs down once a second, as
// the window's timer does.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"

namespace qv {

struct CliEnvironment {
    // True once the run is asked to end (a stop signal); looked at several
    // times a second.
    std::function<bool()> stopRequested;
    // A progress line on err (standard error is a terminal).
    bool progress = false;
};

// The job of options; out takes the results (ports, identity, CSV on "-",
// JSON), err the messages. Returns the exit status.
int RunCliJob(const CliOptions& options, const CliEnvironment& environment, std::ostream& out, std::ostream& err);

// The whole program: args without the program's name.
int RunCli(const std::vector<std::string>& args, const char* version, const CliEnvironment& environment,
           std::ostream& out, std::ostream& err);

}  // namespace qv
