// quarvix-sim: an emulated Quarvix oscilloscope on a pseudo-terminal.
#include <cstdio>

#include "SimOptions.h"
#include "SimRunner.h"

// Parsing starts from the defaults and fills `options` in place. Help and version go to stdout
// with status 0, a bad command line goes to stderr with status 2, and a normal run returns
// whatever RunSimulator gives.
int main(int argc, char** argv) {
    qv::sim::SimOptions options = qv::sim::DefaultOptions();
    std::string error;
    switch (qv::sim::ParseOptions(argc, argv, options, error)) {
    case qv::sim::OptionsOutcome::Help: std::fputs(qv::sim::HelpText().c_str(), stdout); return 0;
    case qv::sim::OptionsOutcome::Version:
        std::fputs(qv::sim::VersionText().c_str(), stdout);
        return 0;
    case qv::sim::OptionsOutcome::Error:
        std::fprintf(stderr, "quarvix-sim: %s\nTry 'quarvix-sim --help' for more information.\n",
                     error.c_str());
        return 2;
    case qv::sim::OptionsOutcome::Run: break;
    }
    return qv::sim::RunSimulator(options, stdout);
}
