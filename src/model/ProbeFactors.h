#pragma once
// The probe factors a channel can be read at: the one table of them. The
// instrument knows nothing of probes; the program multiplies every voltage
// it shows or writes of a channel by its factor, so a x10 probe's tip reads
// as it is.
#include <array>
#include <string>

#include "model/FrontPanel.h"

namespace qv {

struct ProbeFactor {
    int factor;         // tip volts per volt at the input
    const char* label;  // the menu's and the readouts' name, "x10"
    const char* key;    // the files' and the command lines' spelling, "10"
};

constexpr int kProbeFactorCount = 3;
constexpr int kDefaultProbe = 1;

// Each channel's factor, as the view options, an export and the command
// line hold them.
using ProbeFactors = std::array<int, kChannelCount>;
constexpr ProbeFactors kNoProbes{kDefaultProbe, kDefaultProbe};

// The rows in order, x1 first.
const ProbeFactor& ProbeFactorAt(int row);
// Whether a factor is one of the table's.
bool IsProbeFactor(int factor);
// The factor itself, or x1 for one the table does not hold: how every
// reading takes a factor from outside.
int ProbeFactorOrOne(int factor);
// The factor a text names ("1", "10", "100", also with an "x" in front),
// 0 for any other text.
int ProbeFactorFromText(const std::string& text);

// The V/div label of a scale at a factor: the table's own at x1 ("2 V/div",
// "GND"), else its volts at the tip ("20 V/div" for "2 V/div" at x10).
std::string ProbeVoltsLabel(int voltsIndex, int factor);

// What an export's comment adds to a channel's settings for its probe:
// ", probe x10 (20 V/div at its tip)"; nothing at x1, at "GND" or for a
// factor the table does not hold.
std::string ProbeComment(int voltsIndex, int factor);

}  // namespace qv
