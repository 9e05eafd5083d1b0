#include "panel/AnalyserLaunch.h"

#include "platform/Platform.h"

namespace qv {

const char* const kAnalyserProgram = "Quarvix_Data_Analizer";

std::string AnalyserCommand(const std::string& programDir, const std::string& programName) {
    // The search path is left to the system's own search for the bare name.
    const std::string beside = FindCompanionProgram(programName, programDir, nullptr);
    return beside.empty() ? programName : beside;
}

}  // namespace qv
