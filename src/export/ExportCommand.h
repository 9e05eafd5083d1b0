#pragma once
// The command line of quarvix-export: FILE.log with an option per format of
// the export table for its file (--csv OUT.csv, --wav OUT.wav), at least one,
// optionally --range START:END in seconds; --help (which lists the formats)
// and --version. Exit status 0 on success, 1 when the export fails (a bad log,
// an output that cannot be written), 2 for a command line it cannot use.
#include <ostream>

namespace qv {

constexpr int kExportExitOk = 0;
constexpr int kExportExitFailed = 1;
constexpr int kExportExitUsage = 2;

// argv[0] is the program's name; out takes help and version text, err the
// messages.
int RunExportCommand(int argc, const char* const* argv, const char* version, std::ostream& out,
                     std::ostream& err);

}  // namespace qv
