#pragma once
// Where the log analyser is started from: the folder of the running program
// first (a build folder holds both programs, and so does an installed bin
// folder that is not on the search path), else its bare name, which the
// system's search for programs resolves. Toolkit-free.
#include <string>

namespace qv {

// programDir/programName when that is an executable regular file, else
// programName.
std::string AnalyserCommand(const std::string& programDir, const std::string& programName);

}  // namespace qv
