#pragma once
// The main program's automatic measurements of one channel over a range of
// a log: the same volts, flat span and over-range rule as the live screen's,
// for any length of range. Toolkit-free.
#include <vector>

#include "analyser/CursorPair.h"
#include "dsp/Measurements.h"

namespace qv {

class AnalysedLog;
class MinMaxSummary;

// Over range when a sample of the range lies at the value of raw 0 or 255.
// volts: a buffer kept between calls.
ChannelMeasurements MeasureLogRange(const AnalysedLog& log, const MinMaxSummary& summary, int channel,
                                    const SampleRange& range, std::vector<float>& volts);

}  // namespace qv
