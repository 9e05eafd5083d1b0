#pragma once
// The program's command line, read with the toolkit's parser before the
// toolkit opens the display, so that --help and --version work anywhere.
#include <optional>
#include <string>

namespace qv {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string text;                 // Help: the usage; Error: what is wrong
    std::optional<std::string> port;  // --port PORT
    std::optional<std::string> dir;   // --dir DIR
    bool demo = false;                // --demo
    std::optional<std::string> log;   // LOG: a log to open in playback
};

// Reads argv without printing anything and without touching any file.
CommandLine ReadCommandLine(int argc, char** argv);

// The usage text, as --help prints it.
std::string UsageText();

}  // namespace qv
