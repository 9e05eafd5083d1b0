#pragma once
// A channel's spectrum averaged over its last few blocks. The powers of each
// bin are averaged (an RMS average), so a steady tone keeps its magnitude and
// the noise between tones settles to its mean level instead of flickering.
// Toolkit-free; one instance per channel, used by one thread at a time.
#include <array>

#include "model/FrontPanel.h"

namespace qv {

// Blocks an average may span.
constexpr int kMaxAveragedBlocks = 16;

// What a spectrum depends on besides the signal: a block taken under other
// settings starts the average over.
struct SpectrumAverageKey {
    int timeBaseIndex = 9;
    int voltsIndex = 1;
    bool dcCoupling = true;
    bool corrected = true;  // zero-level offsets applied
    int window = 0;
    int blocks = 1;
    bool operator==(const SpectrumAverageKey& o) const {
        return timeBaseIndex == o.timeBaseIndex && voltsIndex == o.voltsIndex && dcCoupling == o.dcCoupling &&
               corrected == o.corrected && window == o.window && blocks == o.blocks;
    }
    bool operator!=(const SpectrumAverageKey& o) const { return !(*this == o); }
};

class SpectrumAverage {
public:
    static constexpr int kBins = 256;

    // Takes magnitudes[1 .. 255] of a new block and replaces them with the
    // average over the last key.blocks blocks taken under this key (fewer
    // until that many have arrived; key.blocks is limited to 1 ..
    // kMaxAveragedBlocks). A key unlike the last one forgets every earlier
    // block first. Returns the number of blocks in the average.
    int Add(const SpectrumAverageKey& key, float* magnitudes);

    // Forgets every block (the next one starts a new average).
    void Reset();

private:
    SpectrumAverageKey key_;
    bool started_ = false;
    int count_ = 0;  // blocks held, at most key_.blocks
    int next_ = 0;   // slot the next block goes to
    std::array<std::array<float, kBins>, kMaxAveragedBlocks> powers_{};
};

// The running averages of both channels, kept by the decoder's caller from
// block to block.
using SpectrumAverages = std::array<SpectrumAverage, kChannelCount>;

}  // namespace qv
