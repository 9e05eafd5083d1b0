#pragma once
// Run control of the front panel: which of the single-mode time-out choice
// and the countdown button is on view in each run state, the countdown
// button's label, and when Stop must tell the instrument to give up a
// single capture. Two firmware groups behave differently, each release's
// row saying which it is in (model/Firmware.h): timed firmware is given a
// time-out and the program counts it down; waiting firmware (and an
// instrument not identified yet) waits for a trigger by itself.
#include <string>

#include "model/FrontPanel.h"

namespace qv {

bool IsTimedFirmware(int firmwareVersion);

// What a run-control transition does to the two controls that share the
// time-out choice's place. Keep leaves the control as it is.
enum class Visibility { Keep, Show, Hide };

struct RunControlView {
    Visibility timeoutChoice = Visibility::Keep;
    Visibility countdownButton = Visibility::Keep;
    const char* countdownLabel = nullptr;  // nullptr: label unchanged
};

// Start pressed with an instrument identified.
RunControlView ViewOnStart(RunMode runMode, int firmwareVersion);
// Stop pressed, and also the end of a single capture in Single mode.
RunControlView ViewOnStop(RunMode runMode, int firmwareVersion);
// The Normal/Single button, with the mode it has just switched to.
RunControlView ViewOnModeChange(RunMode newRunMode, int firmwareVersion);

// Stop in Single mode tells waiting firmware to stop waiting ("@@@").
bool StopSendsAbort(RunMode runMode, int firmwareVersion);

// The countdown is shown and counted only for timed firmware in Single mode.
bool CountsDown(RunMode runMode, int firmwareVersion);

// The countdown button's text for the ticks left in a single block read:
// the instrument's own time-out counted down to "0", then "---" during the
// five ticks of grace the program adds to it.
constexpr int kBlockGraceTicks = 5;
std::string CountdownLabel(int ticksLeft);

}  // namespace qv
