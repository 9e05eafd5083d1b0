#include "panel/RunControl.h"

#include "device/Protocol.h"

namespace qv {

bool IsTimedFirmware(int firmwareVersion) { return !FirmwareAbove(firmwareVersion, 200); }

RunControlView ViewOnStart(int runMode, int firmwareVersion) {
    RunControlView v;
    const bool timed = IsTimedFirmware(firmwareVersion);
    if (runMode == kRunModeSingle) {
        v.timeoutChoice = Visibility::Hide;
        v.countdownButton = Visibility::Show;
        v.countdownLabel = timed ? "Run" : "Waiting";
    } else if (timed) {
        v.timeoutChoice = Visibility::Hide;
        v.countdownButton = Visibility::Hide;
    }
    return v;
}

RunControlView ViewOnStop(int runMode, int firmwareVersion) {
    RunControlView v;
    if (runMode == kRunModeSingle) {
        v.timeoutChoice = IsTimedFirmware(firmwareVersion) ? Visibility::Show : Visibility::Hide;
        v.countdownButton = Visibility::Hide;
    }
    return v;
}

RunControlView ViewOnModeChange(int newRunMode, int firmwareVersion) {
    RunControlView v;
    if (newRunMode == kRunModeSingle)
        v.timeoutChoice = IsTimedFirmware(firmwareVersion) ? Visibility::Show : Visibility::Hide;
    else
        v.timeoutChoice = Visibility::Hide;
    v.countdownButton = Visibility::Hide;
    v.countdownLabel = "Run";
    return v;
}

bool StopSendsAbort(int runMode, int firmwareVersion) {
    return runMode == kRunModeSingle && !IsTimedFirmware(firmwareVersion);
}

bool CountsDown(int runMode, int firmwareVersion) {
    return runMode == kRunModeSingle && IsTimedFirmware(firmwareVersion);
}

std::string CountdownLabel(int ticksLeft) {
    if (ticksLeft >= kBlockGraceTicks) return std::to_string(ticksLeft - kBlockGraceTicks);
    return "---";
}

}  // namespace qv
