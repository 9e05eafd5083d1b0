/*
 * Clips the range to the log, asks the channel's min/max summary whether it touches the limits,
 * then converts the samples into one run and measures that at the probe's factor.
 */
#include "analyser/RangeMeasurements.h"

#include <algorithm>
#include <new>

#include "analyser/AnalysedLog.h"
#include "analyser/MinMaxSummary.h"
#include "dsp/BlockMeasurements.h"
#include "dsp/Measurements.h"

namespace qv {

ChannelMeasurements MeasureLogRange(const AnalysedLog& log, const MinMaxSummary& summary, int channel,
                                    const SampleRange& range, std::vector<float>& volts) {
    const std::size_t end = std::min(range.end, log.Count());
    // Clamped to the clipped end, so the length below cannot wrap: with 100 pairs, [120, 150)
    // becomes [100, 100) and gives an empty result.
    const std::size_t begin = std::min(range.begin, end);
    if (begin == end) return {};
    const MinMax m = summary.Range(begin, end);
    const bool overRange = m.minimum <= log.RangeLow(channel) || m.maximum >= log.RangeHigh(channel);
    // The log keeps raw bytes: the run is converted for the measurements,
    // which want it whole.
    std::vector<int> values;
    // A failed allocation here gives the same default result as an empty range.
    try {
        values.resize(end - begin);
    } catch (const std::bad_alloc&) {
        return {};
    }
    log.Read(channel, begin, end - begin, values.data());
    return AtProbeFactor(
        MeasurePixelRun(values.data(), values.size(), log.VoltsIndex(channel), log.SampleInterval(), overRange, volts),
        log.Probe(channel));
}

}  // namespace qv
