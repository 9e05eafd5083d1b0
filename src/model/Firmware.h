#pragma once
// The instrument's firmware releases: the one table of everything the program
// does differently for each of them. Every rule that depends on the firmware
// reads its row here; nothing else names a version code.
#include <array>

namespace qv {

// What "SIN" carries after its three letters.
enum class SingleTimeoutRule {
    Seconds,  // the time-out choice in seconds: the instrument gives up by itself
    One,      // 1: the instrument waits for its trigger until told "@@@"
};

struct Firmware {
    int code;             // the version code (1.20: 120); -1: no instrument identified
    const char* idText;   // the version the "WHO" answer names ("1.20"); "" for none
    int centre;           // the raw sample byte of 0 V
    // Single is given a time-out the program counts down, and Stop cannot
    // call the capture off: it still comes down the line and is read away.
    // Otherwise the instrument waits for its trigger and Stop sends "@@@".
    bool timedSingle;
    SingleTimeoutRule singleTimeoutRule;
    const char* aboutText;  // the About box's version field
};

constexpr int kNoFirmware = -1;  // the code before an instrument is identified

constexpr int kKnownFirmwareCount = 7;
// The known releases, oldest first.
const std::array<Firmware, kKnownFirmwareCount>& KnownFirmware();

// The row of a version code. kNoFirmware has a row of its own: centre 112,
// Single waiting, "SIN" byte 1, "Quarvix not connected". A code no release
// has behaves as the release below it (a code below the oldest as the
// oldest; compared unsigned, so a negative code ranks above the newest),
// keeps its own code, names no version and has the About text of no
// instrument.
Firmware FirmwareOf(int code);

// The release whose version text the identification text holds, looked for
// oldest first; an answer that names none is taken for 1.10.
const Firmware& FirmwareFromId(const char* idText);

// Codes compared unsigned: kNoFirmware, and any negative code, ranks above
// every release.
bool FirmwareAbove(int code, unsigned than);

}  // namespace qv
