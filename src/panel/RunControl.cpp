/*
 * Decides what the time-out choice, the countdown button and its label do at Start, at Stop and on
 * a mode change. Each view function starts from a view that changes nothing and fills in only what
 * its transition touches, so the window must apply the fields one by one and skip Keep and a null
 * label.
 */
#include "panel/RunControl.h"

#include "model/Firmware.h"
#include "platform/Translation.h"

namespace qv {

bool IsTimedFirmware(int firmwareVersion) { return FirmwareOf(firmwareVersion).timedSingle; }

RunControlView ViewOnStart(RunMode runMode, int firmwareVersion) {
    RunControlView v;
    const bool timed = IsTimedFirmware(firmwareVersion);
    if (runMode == RunMode::Single) {
        v.timeoutChoice = Visibility::Hide;
        v.countdownButton = Visibility::Show;
        v.countdownLabel = timed ? QV_TEXT("Run") : QV_TEXT("Waiting");
    } else if (timed) {
        v.timeoutChoice = Visibility::Hide;
        // Normal mode on waiting firmware matches neither branch, so both controls stay as they
        // are.
        v.countdownButton = Visibility::Hide;
    }
    return v;
}

RunControlView ViewOnStop(RunMode runMode, int firmwareVersion) {
    RunControlView v;
    if (runMode == RunMode::Single) {
        v.timeoutChoice = IsTimedFirmware(firmwareVersion) ? Visibility::Show : Visibility::Hide;
        v.countdownButton = Visibility::Hide;
    }
    return v;
}

RunControlView ViewOnModeChange(RunMode newRunMode, int firmwareVersion) {
    RunControlView v;
    if (newRunMode == RunMode::Single)
        v.timeoutChoice = IsTimedFirmware(firmwareVersion) ? Visibility::Show : Visibility::Hide;
    else
        v.timeoutChoice = Visibility::Hide;
    v.countdownButton = Visibility::Hide;
    // Puts back the starting text, so that no old count or "Waiting" is left on the button.
    v.countdownLabel = "Run";
    return v;
}

// In Single mode exactly one of StopSendsAbort and CountsDown is true; otherwise neither is.
bool StopSendsAbort(RunMode runMode, int firmwareVersion) {
    return runMode == RunMode::Single && !IsTimedFirmware(firmwareVersion);
}

bool CountsDown(RunMode runMode, int firmwareVersion) {
    return runMode == RunMode::Single && IsTimedFirmware(firmwareVersion);
}

std::string CountdownLabel(int ticksLeft) {
    // 8 ticks left read "3", 5 read "0", and 4 or fewer read "---".
    if (ticksLeft >= kBlockGraceTicks) return std::to_string(ticksLeft - kBlockGraceTicks);
    return "---";
}

}  // namespace qv
