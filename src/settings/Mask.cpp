/*
 * Builds a band of volts around a trace and tests later blocks against it. MaskAround converts
 * screen units at the trace's V/div and TestMask at the block's own, so a mask still applies after
 * the V/div changes. Both count band entries from the mask's first sample, not from the start of
 * the block.
 */
#include "settings/Mask.h"

#include <algorithm>

#include "model/SampleGeometry.h"
#include "model/VoltsScales.h"

namespace qv {

// The length comes from the first channel held and is used for every other band, so all bands of a
// mask must be equally long.
int Mask::Count() const {
    for (const ChannelMask& c : channels)
        if (c.Holds()) return static_cast<int>(c.low.size());
    return 0;
}

double MaskVoltsPerUnit(int voltsIndex) { return VoltsPerDiv(voltsIndex) / kScreenUnitsPerDivision; }

ChannelMask MaskAround(const int* samples, int first, int count, int voltsIndex, double toleranceVolts,
                       int toleranceSamples) {
    ChannelMask m;
    const double perUnit = MaskVoltsPerUnit(voltsIndex);
    if (samples == nullptr || first < 0 || count < 1 || count > kMaskMaxSamples || perUnit <= 0) return m;
    const int reach = std::clamp(toleranceSamples, 0, kMaskMaxSampleTolerance);
    const double tolerance = std::max(0.0, toleranceVolts);
    m.low.resize(static_cast<std::size_t>(count));
    m.high.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The window is clipped to the traced range: with 100 samples and a reach of 3, entry 0
        // looks at 0 to 3 and entry 99 at 96 to 99.
        const int from = std::max(0, i - reach), to = std::min(count - 1, i + reach);
        int lowest = samples[first + from], highest = lowest;
        for (int j = from; j <= to; ++j) {
            lowest = std::min(lowest, samples[first + j]);
            highest = std::max(highest, samples[first + j]);
        }
        // At 1 V/div a unit is 0.02 V, so extremes of 10 and 20 with a 0.1 V tolerance give 0.1 to
        // 0.5 V.
        m.low[static_cast<std::size_t>(i)] = static_cast<float>(lowest * perUnit - tolerance);
        m.high[static_cast<std::size_t>(i)] = static_cast<float>(highest * perUnit + tolerance);
    }
    return m;
}

MaskVerdict TestMask(const Mask& mask, const MaskBlock& block) {
    const int count = mask.Count();
    if (count == 0 || block.timeBase != mask.timeBase || mask.first < 0 || mask.first + count > block.sampleCount)
        return MaskVerdict::Untested;
    bool tested = false;
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelMask& band = mask.channels[c];
        if (!band.Holds() || !block.on[c] || block.samples[c] == nullptr) continue;
        const double perUnit = MaskVoltsPerUnit(block.voltsIndex[c]);
        if (perUnit <= 0) continue;  // "GND" shows no input
        tested = true;
        const int* s = block.samples[c] + mask.first;
        for (int i = 0; i < count; ++i) {
            const double v = s[i] * perUnit;
            if (v < band.low[static_cast<std::size_t>(i)] || v > band.high[static_cast<std::size_t>(i)])
                return MaskVerdict::Fail;
        }
    }
    // Channels skipped above do not count as passed.
    return tested ? MaskVerdict::Pass : MaskVerdict::Untested;
}

}  // namespace qv
