#include "app/StartPlan.h"

#include "device/PortNames.h"
#include "device/SerialPorts.h"
#include "platform/Platform.h"

namespace qv {

bool PlanStart(const CommandLine& line, FrameStart& start, std::string& problem) {
    if (line.port) {
        if (line.demo) {
            problem = "--demo connects to the simulator; it cannot be combined with --port";
            return false;
        }
        if (MakeSystemSerialPorts()->PortNumberFromText(*line.port) == kInvalidPort) {
            problem = "\"" + *line.port +
                      "\" is not a serial port name; give a device path such as /dev/ttyUSB0, "
                      "/dev/ttyACM0 or /dev/rfcomm0, or COMn";
            return false;
        }
        start.port = *line.port;
    }
    std::optional<std::string> explicitFolder;
    if (line.dir) {
        if (line.dir->empty()) {
            problem = "--dir needs a folder";
            return false;
        }
        explicitFolder = AbsolutePath(*line.dir);
    }
    start.folders = ChooseFileFolders(GatherFolderFacts(), explicitFolder);
    // A folder named by the user must work; the desktop's own folders are
    // made quietly, and a file that cannot be written there is not saved,
    // as anywhere else.
    if (explicitFolder && !MakeFolder(*explicitFolder)) {
        problem = "cannot use the folder \"" + *explicitFolder + "\" for the program's files";
        return false;
    }
    MakeFolder(start.folders.settings);
    MakeFolder(start.folders.data);
    return true;
}

}  // namespace qv
