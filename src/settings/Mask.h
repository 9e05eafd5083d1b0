#pragma once
// The pass/fail mask: for each channel it holds, a band of volts per sample
// of a block at one time base, made from a trace with a tolerance around
// it (volts, or screen units at the trace's V/div, and a few samples along
// time for the trigger's jitter). A block passes when every tested sample
// of every channel the mask holds and the screen shows lies within its
// band. Toolkit-free; the file it is saved in is settings/MaskFile.h.
#include <array>
#include <cstdint>
#include <vector>

#include "model/FrontPanel.h"

namespace qv {

// At most one sample per element of a block (512 pairs).
constexpr int kMaskMaxSamples = 512;
// A tolerance along time beyond this is no longer a band around the trace.
constexpr int kMaskMaxSampleTolerance = 50;

struct ChannelMask {
    std::vector<float> low, high;  // volts; empty: the mask does not hold the channel
    bool Holds() const { return !low.empty(); }
    bool operator==(const ChannelMask& o) const { return low == o.low && high == o.high; }
};

struct Mask {
    int timeBase = kDefaultTimeBase;  // the blocks it tests (model/TimeBases.h)
    int first = 0;                    // the block's first sample it tests
    std::array<ChannelMask, kChannelCount> channels;
    // Samples each channel it holds has; 0 for an empty mask.
    int Count() const;
    bool Empty() const { return Count() == 0; }
    bool operator==(const Mask& o) const {
        return timeBase == o.timeBase && first == o.first && channels == o.channels;
    }
};

// Volts of one screen unit (50 a division) at a V/div index; 0 for "GND".
double MaskVoltsPerUnit(int voltsIndex);

// A band of +-toleranceVolts around count screen values from first, at a
// V/div, each sample's band widened to the extremes of its neighbours up to
// toleranceSamples either side. Nothing for a count outside 1 ..
// kMaskMaxSamples or "GND".
ChannelMask MaskAround(const int* samples, int first, int count, int voltsIndex, double toleranceVolts,
                       int toleranceSamples);

enum class MaskVerdict { Pass, Fail, Untested };

// One block: each channel's screen values (at least first + Count() of
// them), its V/div and whether it is shown. Untested for a block at
// another time base, an empty mask, or one whose channels are all hidden.
struct MaskBlock {
    int timeBase = kDefaultTimeBase;
    std::array<const int*, kChannelCount> samples{};
    std::array<int, kChannelCount> voltsIndex{};
    std::array<bool, kChannelCount> on{};
    int sampleCount = 0;
};
MaskVerdict TestMask(const Mask& mask, const MaskBlock& block);

struct MaskCounts {
    std::uint64_t passed = 0, failed = 0;
};

}  // namespace qv
