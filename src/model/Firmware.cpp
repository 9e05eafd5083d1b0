#include "model/Firmware.h"

#include <cstring>

namespace qv {
namespace {

constexpr SingleTimeoutRule kSeconds = SingleTimeoutRule::Seconds;
constexpr SingleTimeoutRule kOne = SingleTimeoutRule::One;

// Releases before 1.10 send their samples around 64; 2.01 is the first to
// wait for a single capture's trigger by itself.
const std::array<Firmware, kKnownFirmwareCount> kFirmware = {{
    // code id      centre timed  "SIN"     About
    {100, "1.00", 64,  true,  kSeconds, "Quarvix ver 1.00 connected"},
    {101, "1.01", 64,  true,  kSeconds, "Quarvix ver 1.01 connected"},
    {110, "1.10", 112, true,  kSeconds, "Quarvix ver 1.10 connected"},
    {120, "1.20", 112, true,  kSeconds, "Quarvix ver 1.20 connected"},
    {200, "2.00", 112, true,  kSeconds, "Quarvix ver 2.00 connected"},
    {201, "2.01", 112, false, kOne,     "Quarvix ver 2.01 connected"},
    {210, "2.10", 112, false, kOne,     "Quarvix ver 2.10 connected"},
}};

// No instrument yet: taken for the newer kind of release, so a log played
// back before any connection is centred at 112 and Single shows no time-out
// choice.
constexpr Firmware kNotIdentified = {kNoFirmware, "", 112, false, kOne, "Quarvix not connected"};

// Instruments whose answer names no version are 1.10s.
constexpr int kUnnamedFirmwareCode = 110;

}  // namespace

const std::array<Firmware, kKnownFirmwareCount>& KnownFirmware() { return kFirmware; }

bool FirmwareAbove(int code, unsigned than) { return static_cast<unsigned>(code) > than; }

Firmware FirmwareOf(int code) {
    if (code == kNoFirmware) return kNotIdentified;
    const Firmware* below = &kFirmware.front();
    for (const Firmware& f : kFirmware) {
        if (f.code == code) return f;
        if (!FirmwareAbove(f.code, static_cast<unsigned>(code))) below = &f;
    }
    Firmware unknown = *below;
    unknown.code = code;
    unknown.idText = "";
    unknown.aboutText = kNotIdentified.aboutText;
    return unknown;
}

const Firmware& FirmwareFromId(const char* idText) {
    for (const Firmware& f : kFirmware)
        if (std::strstr(idText, f.idText)) return f;
    for (const Firmware& f : kFirmware)
        if (f.code == kUnnamedFirmwareCode) return f;
    return kFirmware.front();
}

}  // namespace qv
