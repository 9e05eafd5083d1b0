#include "app/StartPlan.h"

#include <string>

#include "device/Identification.h"
#include "device/PortNames.h"
#include "device/SerialPorts.h"
#include "dsp/Decoding.h"
#include "model/Firmware.h"
#include "panel/ZeroCalibration.h"
#include "platform/FileFolders.h"
#include "platform/RegularFile.h"
#include "platform/Translation.h"

namespace qv {

namespace {

// The demo instrument's calibration file, as its zero-level calibration
// would write it: each range's offset is what the decoder makes of a flat
// input at that raw offset. One the user's own calibration wrote stays.
void ProvideDemoCalibration(const std::string& dataFolder) {
    std::string name;
    if (!BuildCalFileName(kDemoCalibration.serial, kDemoCalibration.btAddress, name)) return;
    const std::string path = PathInFolder(dataFolder, name);
    if (std::FILE* existing = OpenRegularFileStream(path)) {
        std::fclose(existing);
        return;
    }
    const int firmware = FirmwareFromId(kDemoCalibration.firmware).code;
    const int centre = SampleCentre(firmware);
    const int* raw[kChannelCount] = {kDemoCalibration.ch1, kDemoCalibration.ch2};
    int offsets[kChannelCount][kZeroCalRanges] = {};
    const int none[kZeroOffsetCount] = {};
    for (int c = 0; c < kChannelCount; ++c)
        for (int range = 0; range < kZeroCalRanges; ++range) {
            const ChannelConversion conversion = MakeChannelConversion(range, firmware, none, false);
            offsets[c][range] = ConvertSample(conversion, static_cast<unsigned char>(centre + raw[c][range]));
        }
    WriteCalibrationFile(dataFolder, name, offsets[0], offsets[1]);
}

}  // namespace

bool PlanStart(const CommandLine& line, FrameStart& start, DemoLink& demo, std::string& problem) {
    if (line.port) {
        if (line.demo) {
            problem = Translate("--demo connects to the simulator; it cannot be combined with --port");
            return false;
        }
        if (MakeSystemSerialPorts()->PortNumberFromText(*line.port) == kInvalidPort) {
            problem = Translated("\"%s\" is not a serial port name; give a device path such as /dev/ttyUSB0, "
                                 "/dev/ttyACM0 or /dev/rfcomm0, or COMn",
                                 *line.port);
            return false;
        }
        start.port = *line.port;
    }
    if (line.log) {
        // Playback and live capture exclude each other.
        if (line.demo) {
            problem = Translate("a log is opened in playback; it cannot be combined with --demo");
            return false;
        }
        if (line.log->empty()) {
            problem = Translate("the log's name is empty");
            return false;
        }
        // Named from the folder the program was started in; whether it is a
        // log the window says once it shows, as Open Log would.
        start.openLog = AbsolutePath(*line.log);
    }
    std::optional<std::string> explicitFolder;
    if (line.dir) {
        if (line.dir->empty()) {
            problem = Translate("--dir needs a folder");
            return false;
        }
        explicitFolder = AbsolutePath(*line.dir);
    }
    start.folders = ChooseFileFolders(GatherFolderFacts(), explicitFolder);
    // A folder named by the user must work; the desktop's own folders are
    // made quietly, and a file that cannot be written there is not saved,
    // as anywhere else.
    if (explicitFolder && !MakeFolder(*explicitFolder)) {
        problem = Translated("cannot use the folder \"%s\" for the program's files", *explicitFolder);
        return false;
    }
    MakeFolder(start.folders.settings);
    MakeFolder(start.folders.data);
    if (line.demo) {
        // Last, so nothing above can fail after the simulator has started.
        demo = StartDemoLink();
        ProvideDemoCalibration(start.folders.data);
        // The demo's port is for this run only: it is not remembered, and
        // capturing starts as soon as its instrument has answered.
        start.port = demo.port;
        if (demo.builtIn) start.makePorts = [builtIn = demo.builtIn] { return DemoPorts(builtIn); };
        start.rememberPort = false;
        start.startCapture = true;
    }
    return true;
}

}  // namespace qv
