#include "panel/AnalyserLaunch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qv {

std::string AnalyserCommand(const std::string& programDir, const std::string& programName) {
    if (programDir.empty()) return programName;
    const std::string beside = programDir + "/" + programName;
    struct stat st {};
    if (::stat(beside.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(beside.c_str(), X_OK) == 0)
        return beside;
    return programName;
}

}  // namespace qv
