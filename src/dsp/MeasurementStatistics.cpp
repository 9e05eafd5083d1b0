/*
 * Keeps a running count, sum, minimum and maximum for each kind of measurement, so no past block
 * has to be stored. Add passes every value through CountsInStatistics first, so the counts of two
 * measurements can differ after the same blocks.
 */
#include "dsp/MeasurementStatistics.h"

#include <algorithm>
#include <cmath>

namespace qv {

std::optional<double> MeasurementTally::Mean() const {
    if (count == 0) return std::nullopt;
    return sum / static_cast<double>(count);
}

std::optional<double> MeasurementTally::Minimum() const {
    if (count == 0) return std::nullopt;
    return minimum;
}

std::optional<double> MeasurementTally::Maximum() const {
    if (count == 0) return std::nullopt;
    return maximum;
}

bool CountsInStatistics(const ChannelMeasurements& m, Measurement which) {
    const std::optional<double> v = MeasurementValue(m, which);
    if (!v || !std::isfinite(*v)) return false;
    // An over-range block can still add its frequency and period, the two values not marked
    // clip-sensitive.
    return !(m.overRange && MeasurementClipSensitive(which));
}

void MeasurementStatistics::Add(const ChannelMeasurements& m) {
    for (int i = 0; i < kMeasurementCount; ++i) {
        const Measurement which = static_cast<Measurement>(i);
        if (!CountsInStatistics(m, which)) continue;
        const double v = *MeasurementValue(m, which);
        MeasurementTally& t = m_tallies[static_cast<std::size_t>(i)];
        // The first value sets both limits, so the default 0 never takes part: after -2 and -5 the
        // maximum is -2.
        if (t.count == 0) {
            t.minimum = t.maximum = v;
        } else {
            t.minimum = std::min(t.minimum, v);
            t.maximum = std::max(t.maximum, v);
        }
        t.sum += v;
        ++t.count;
    }
}

void MeasurementStatistics::Clear() { m_tallies = {}; }

const MeasurementTally& MeasurementStatistics::Of(Measurement which) const {
    const int i = static_cast<int>(which);
    return m_tallies[static_cast<std::size_t>(i >= 0 && i < kMeasurementCount ? i : 0)];
}

}  // namespace qv
