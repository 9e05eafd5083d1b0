#pragma once
// The command line of quarvix-cli, read into what the run needs: the port
// (or the demo's simulator), the front panel set by the labels the window
// shows, and the one job (list the ports, identify, capture blocks, record a
// log). Nothing here touches a port or a file, so every mistake is found
// before the instrument is disturbed; a mistake is a sentence for the user
// and exit status 2.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/LogExport.h"
#include "model/FrontPanel.h"
#include "model/ProbeFactors.h"

namespace qv {

class SerialPorts;

// The program's exit statuses, as --help and the man page list them.
constexpr int kCliExitOk = 0;
constexpr int kCliExitFailed = 1;    // the device or a file
constexpr int kCliExitUsage = 2;     // the command line
constexpr int kCliExitLinkLost = 3;  // the instrument went away during the run

enum class CliJob { None, ListPorts, Identify, Capture, Record };

struct CliOptions {
    CliJob job = CliJob::None;
    std::optional<std::string> port;  // --port, as the window's port box takes it
    bool demo = false;                // --demo: the simulator the window's --demo starts
    std::optional<std::string> dir;   // --dir: the folder of the program's files
    FrontPanel panel;                 // the settings, the model's defaults where none is given
    // --probe1, --probe2: each channel's probe factor; the trigger level,
    // the CSV's volts and the measurements are at the probe's tip.
    ProbeFactors probes = kNoProbes;
    // Capture: blocks wanted and where they go ("-" is standard output;
    // empty: no CSV).
    std::uint64_t blocks = 0;
    std::string csvPath;
    bool measure = false;
    // The export table's other formats (--npy FILE, --sr FILE, ...), and the
    // choices of --separator, --decimal and --float32 (which the CSV takes
    // too).
    std::vector<ExportOutput> outputs;
    ExportOptions exportOptions;
    // Record: how long, and the log (ending in ".log").
    std::chrono::milliseconds recordFor{0};
    std::string logPath;
    // Said on standard error before the run (a trigger level the
    // instrument cannot take, moved to one it can).
    std::vector<std::string> notes;
};

struct CliCommand {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    CliOptions options;
    std::string message;  // Error: what is wrong, for "quarvix-cli: <message>"
};

// args without the program's name. ports reads a port text as the window
// does (null: any text with a device's number is taken, as on Linux).
CliCommand ReadCliCommand(const std::vector<std::string>& args, const SerialPorts* ports);

// The --help text; exit statuses included.
std::string CliHelpText();

// "60s", "2m", "500ms", "1.5h", "90" (seconds): false for anything else, and
// for a duration that is not above zero or is longer than a week.
bool ParseCliDuration(const std::string& text, std::chrono::milliseconds& duration);

// Volts as "0.5V", "-200mV", "1.2" (volts): false for anything else.
bool ParseCliVolts(const std::string& text, double& volts);

// The trigger level in screen pixels (model/FrontPanel.h's unit) the
// instrument takes for volts on a source at voltsIndex, read through a probe
// of this factor (volts at its tip): the nearest whole step, at most
// kTriggerMaxSteps either way. clamped is set when volts lay beyond them.
// False for a source at "GND" asked for a level other than 0. Its volts:
// TriggerVoltsOfLevel (model/SampleGeometry.h) times the factor.
bool TriggerLevelForVolts(double volts, int voltsIndex, int& level, bool& clamped, int probe = kDefaultProbe);

}  // namespace qv
