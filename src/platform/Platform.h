#pragma once
// The services the program takes from the operating system beside the
// serial ports (device/SerialPorts.h): one implementation per platform,
// linux/ or windows/, chosen by the build.
#include <cstddef>
#include <memory>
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

// A large buffer filled once and then read for long (a log's body): the
// hint that it is faulted in by large pages, which makes filling tens of
// megabytes of fresh memory markedly faster. Only a hint; nothing depends
// on it being honoured.
void AdviseLargeBuffer(void* data, std::size_t bytes);

}  // namespace qv

namespace qv {

// The instrument simulator for --demo: a child process that serves a
// pseudo-terminal as the instrument would serve its serial line. It is
// stopped when this object goes, and by the system should the program die
// first.
class DemoInstrument {
public:
    virtual ~DemoInstrument() = default;
    // The terminal to connect to (/dev/pts/N).
    virtual const std::string& DevicePath() const = 0;
    // The simulator's process id, for tests; 0 when none.
    virtual long ProcessId() const = 0;
};

constexpr const char* kSimulatorProgram = "quarvix-sim";

// The demo's instrument is a known one: who it says it is, and the zero
// offsets of its amplifiers (each V/div range, CH1 then CH2), which the
// simulator is told and the program is given as that instrument's
// calibration, so the demo shows a calibrated screen as a real instrument
// after its zero-level calibration does.
// The offsets are raw sample counts, as the amplifier adds them.
struct DemoCalibration {
    const char* firmware;  // the version "WHO" names
    const char* serial;
    const char* btAddress;
    int ch1[6];
    int ch2[6];
};
constexpr DemoCalibration kDemoCalibration{
    "2.01", "QV20417", "98D3-31-F5A2B4", {1, 1, 2, 2, 3, 4}, {-1, -1, -1, -2, -2, -3}};

// Starts kSimulatorProgram, found beside the executable first, then on the
// search path. Null, with a sentence for the user, when it cannot be found
// or does not come up; on Windows, which has no simulator program, null and
// no sentence (the demo then runs on the built-in instrument, device/DemoLink.h).
std::unique_ptr<DemoInstrument> StartDemoInstrument(std::string& problem);

// A program of the given name in exeFolder, else in the folders of
// pathValue (":"-separated, as PATH); empty when neither has it executable.
std::string FindCompanionProgram(const std::string& name, const std::string& exeFolder,
                                 const char* pathValue);

}  // namespace qv
