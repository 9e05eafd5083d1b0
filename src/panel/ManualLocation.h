#pragma once
// Where the manual is looked for, and what the user is told when it is not
// there. Toolkit-free.
#include <string>
#include <vector>

namespace qv {

// The help project at the top of the manual's folder; the pages sit beside it.
extern const char* const kManualProject;   // "quarvix.hhp"
extern const char* const kManualContents;  // "index.html"

// The folders that may hold the manual of a program started from
// programDir, in the order they are tried:
//   programDir/manual                         a build folder, or a folder
//                                             unpacked with the manual beside
//                                             the program
//   programDir/../share/doc/quarvix/manual    installed under a prefix
std::vector<std::string> ManualFolders(const std::string& programDir);

// The first folder of `folders` that holds `entry` as a regular file, or ""
// when none does.
std::string FindManualFolder(const std::vector<std::string>& folders, const std::string& entry);

// The message box text when no folder holds the manual: what is missing,
// where it was looked for, and what brings it back.
std::string ManualMissingMessage(const std::vector<std::string>& folders);

// The message box text when the manual in `folder` is there but cannot be read.
std::string ManualUnreadableMessage(const std::string& folder);

}  // namespace qv
