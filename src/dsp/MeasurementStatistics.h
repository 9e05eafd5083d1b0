#pragma once
// Statistics of a channel's automatic measurements over the blocks since
// they were last cleared: per value its mean, minimum, maximum and how many
// blocks gave it. A value a block could not measure ("---") does not count,
// nor does a clip-sensitive value of an over-range block, which is only a
// bound of the true value. Toolkit-free.
#include <array>
#include <cstdint>
#include <optional>

#include "dsp/Measurements.h"

namespace qv {

struct MeasurementTally {
    std::uint64_t count = 0;  // blocks that gave the value
    double sum = 0;
    double minimum = 0, maximum = 0;  // valid when count > 0

    std::optional<double> Mean() const;
    std::optional<double> Minimum() const;
    std::optional<double> Maximum() const;
};

class MeasurementStatistics {
public:
    // One block's measurements of the channel.
    void Add(const ChannelMeasurements& m);
    void Clear();
    const MeasurementTally& Of(Measurement which) const;

private:
    std::array<MeasurementTally, kMeasurementCount> m_tallies{};
};

// Whether a block's value counts: measured, finite, and not falsified by
// clipping.
bool CountsInStatistics(const ChannelMeasurements& m, Measurement which);

}  // namespace qv
