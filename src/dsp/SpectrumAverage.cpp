#include "dsp/SpectrumAverage.h"

#include <algorithm>
#include <cmath>

namespace qv {

void SpectrumAverage::Reset() {
    started_ = false;
    count_ = 0;
    next_ = 0;
}

int SpectrumAverage::Add(const SpectrumAverageKey& requested, float* magnitudes) {
    SpectrumAverageKey key = requested;
    key.blocks = std::clamp(key.blocks, 1, kMaxAveragedBlocks);
    if (!started_ || key != key_) {
        Reset();
        key_ = key;
        started_ = true;
    }
    if (key.blocks == 1) return 1;  // nothing to keep: the block is its own average

    std::array<float, kBins>& slot = powers_[static_cast<std::size_t>(next_)];
    for (int k = 1; k < kBins; ++k) {
        const float m = magnitudes[k];
        // A value the transform could not give (from a corrupt block) counts
        // as silence rather than poisoning every later average.
        slot[static_cast<std::size_t>(k)] = std::isfinite(m) ? m * m : 0.0f;
    }
    next_ = (next_ + 1) % key.blocks;
    count_ = std::min(count_ + 1, key.blocks);

    for (int k = 1; k < kBins; ++k) {
        double sum = 0;
        for (int b = 0; b < count_; ++b) sum += powers_[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
        magnitudes[k] = static_cast<float>(std::sqrt(sum / count_));
    }
    return count_;
}

}  // namespace qv
