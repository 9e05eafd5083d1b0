#pragma once
// Where the log analyser is started from: the folder of the running program
// first (a build folder holds both programs, and so does an installed bin
// folder that is not on the search path, and the Windows package), else its
// bare name, which the system's search for programs resolves. Toolkit-free;
// what counts as a program there is the platform's (platform/Platform.h).
#include <string>

namespace qv {

// The analyser's name without the platform's ending for programs.
extern const char* const kAnalyserProgram;  // "Quarvix_Data_Analizer"

// The program programName in programDir when it is there (a regular file,
// executable on POSIX, with ".exe" on Windows), else programName.
std::string AnalyserCommand(const std::string& programDir, const std::string& programName);

}  // namespace qv
