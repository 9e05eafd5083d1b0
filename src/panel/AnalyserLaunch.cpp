#include "panel/AnalyserLaunch.h"

#include <sys/stat.h>

namespace qv {

std::string AnalyserCommand(const std::string& programDir, const std::string& programName) {
    if (programDir.empty()) return programName;
    const std::string beside = programDir + "/" + programName;
    struct stat st {};
    // The owner's execute bit: on Windows the C library sets it for programs
    // (".exe"), where access() has no execute test.
    if (::stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) != 0) return beside;
    return programName;
}

}  // namespace qv
