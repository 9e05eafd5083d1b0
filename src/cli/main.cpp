// quarvix-cli: the oscilloscope from a shell or a script, without a window.
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/CliTerminal.h"
#include "platform/Translation.h"

int main(int argc, char** argv) {
    qv::UseCommandLineTranslations();
    qv::InstallStopSignals();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    qv::CliEnvironment environment;
    environment.stopRequested = qv::StopSignalled;
    environment.progress = qv::StandardErrorIsTerminal();
    return qv::RunCli(args, QUARVIX_VERSION, environment, std::cout, std::cerr);
}
