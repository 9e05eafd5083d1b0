#pragma once
// Command-line options of quarvix-sim (GNU style) and its --help text.
#include <string>

#include "instrument/SimInstrument.h"

namespace qv::sim {

struct SimOptions {
    InstrumentConfig instrument;
    std::string linkPath;    // --link: symbolic link to the terminal
    std::string recordPath;  // --record: traffic record file
    // Seconds to wait for the program to open the line again after it
    // closed it; negative: wait for ever.
    double linger = 10.0;
    // --come-back: after a cut, the terminal reappears under the same name
    // this many seconds later, as a new instrument; negative: never.
    double comeBack = -1.0;
    bool verbose = false;
};

enum class OptionsOutcome { Run, Help, Version, Error };

// Parses argv into `out` (which starts from the defaults). On Error,
// `error` says what was wrong.
OptionsOutcome ParseOptions(int argc, char** argv, SimOptions& out, std::string& error);

// The defaults of a fresh SimOptions, as the simulator starts with them.
SimOptions DefaultOptions();

std::string HelpText();
std::string VersionText();

}  // namespace qv::sim
