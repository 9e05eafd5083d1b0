#pragma once
// Texts of the About box.
#include <string>
#include <vector>

namespace qv {

// The program's description shown beside the About picture: the platform
// ("Linux", "Windows"), the program's version and its build date.
std::string AboutDescription(const std::string& platform, const std::string& version,
                             const std::string& buildDate);

// "Quarvix ver X.YZ connected" for a known firmware version code, otherwise
// (no instrument identified, or a code outside the table) "Quarvix not
// connected".
const char* AboutVersionText(int firmwareVersion);
// Every text the version field can show (it is sized to hold the widest).
std::vector<const char*> AllAboutVersionTexts();

}  // namespace qv
