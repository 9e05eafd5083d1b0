#pragma once
// The services the program takes from the operating system beside the
// serial ports (device/SerialPorts.h): one implementation per platform,
// linux/ or windows/, chosen by the build.
#include <string>

#include "platform/FileFolders.h"

namespace qv {

// "Linux" or "Windows", as the About box names the program's platform.
const char* PlatformName();

// The user's folders as this platform knows them; the working folder is
// looked at for the program's own files.
FolderFacts GatherFolderFacts();

// Creates the folder and any missing parents; true when it exists as a
// folder afterwards.
bool MakeFolder(const std::string& path);

// The folder of the running program's executable; empty when unknown.
std::string ExecutableFolder();

// The absolute form of a path given relative to the working folder.
std::string AbsolutePath(const std::string& path);

}  // namespace qv
