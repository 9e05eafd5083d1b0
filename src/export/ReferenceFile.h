#pragma once
// A reference trace from a file of ours: a log (its first screen, at its
// own scales), or an export read back (a CSV of quarvix-export's format, a
// NumPy array, a sigrok session) drawn at the scales its comment lines name
// ("time base: 1 ms/div", "CH1: ON, DC, 1 V/div"), else at ones that fit
// it. The file is told by its first bytes.
#include <string>

#include "recording/ReferenceFromLog.h"

namespace qv {

// channel 0 CH1, 1 CH2.
ReferenceLoad LoadReferenceFile(const std::string& path, int channel);

}  // namespace qv
