#pragma once
// The settings file: one settings record image, nothing else.
#include <optional>
#include <string>

#include "settings/SettingsRecord.h"

namespace qv {

// Relative: the file lives in the program's working directory.
constexpr const char* kSettingsFileName = "Quarvix.cfg";

// The record of a settings file. Nothing when the file cannot be read or is
// shorter than one record (then it is treated as missing). Bytes beyond the
// record are ignored. Temporary files that killed writes of it left beside
// it are removed first (RemoveStaleReplacements, platform/ReplaceFile.h).
std::optional<SettingsRecord> ReadSettingsFile(const std::string& path);

// Writes the record's image, replacing the file whole; false when it could
// not be written (the old file then stays as it was).
bool WriteSettingsFile(const std::string& path, const SettingsRecord& record);

}  // namespace qv
