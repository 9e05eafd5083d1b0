#pragma once
// The program's version and build date, as the build stamps them.
namespace qv {

// The project's version, e.g. "1.0.0".
const char* ProgramVersion();
// The day the program was built, e.g. "21 Dec 2026".
const char* BuildDate();

}  // namespace qv
