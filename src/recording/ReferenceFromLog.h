#pragma once
// A reference trace from a log: the first screenful of one channel's pairs
// at the log's own time base and V/div, in volts, converted with the
// offsets the recording held (as the exports convert it).
#include <string>

#include "screen/ReferenceTrace.h"

namespace qv {

struct ReferenceLoad {
    ReferenceTrace trace;  // drawable when ok
    bool ok = false;
    std::string error;     // why not, for the user
};

// channel 0 CH1, 1 CH2. firmwareOfId gives the firmware version of the
// instrument that a log's identification text names (the device layer's
// rule), for the converter's centre.
ReferenceLoad ReferenceFromLog(const std::string& path, int channel, int (*firmwareOfId)(const char* idText));

}  // namespace qv
