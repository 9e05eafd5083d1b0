/*
 * Converts a channel's screen pixels back to volts and passes them to MeasureChannel with the
 * sample interval and the span that still counts as flat. Blocks of limited size use a stack
 * buffer, longer runs the caller's vector. The roll display is first put into time order, then
 * measured like a block.
 */
#include "dsp/BlockMeasurements.h"

#include <algorithm>

#include "dsp/Decoding.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {
namespace {

// Converter steps a flat input still spreads over.
constexpr double kFlatSteps = 3.0;
constexpr std::size_t kMaxMeasured = 1024;

// ScaleFactor is pixels per converter step, so the product is in volts: with a gain of 1 at 1
// V/div, 3 * 0.8818 * 0.02 is about 0.053 V.
double FlatSpan(int voltsIndex) { return kFlatSteps * ScaleFactor(voltsIndex) * VoltsPerPixel(voltsIndex); }

ChannelMeasurements Unmeasured(bool overRange) {
    ChannelMeasurements none;
    none.overRange = overRange;
    return none;
}

}  // namespace

double CaptureSampleInterval(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).pairSeconds; }

double VoltsPerPixel(int voltsIndex) { return VoltsPerDiv(voltsIndex) / 50.0; }

ChannelMeasurements MeasurePixels(const int* pixels, std::size_t count, int voltsIndex, double sampleInterval,
                                  bool overRange) {
    const double scale = VoltsPerPixel(voltsIndex);
    if (pixels == nullptr || !(scale > 0)) return Unmeasured(overRange);
    count = std::min(count, kMaxMeasured);
    float volts[kMaxMeasured];
    for (std::size_t i = 0; i < count; ++i) volts[i] = static_cast<float>(pixels[i] * scale);
    return MeasureChannel(volts, count, sampleInterval, overRange, FlatSpan(voltsIndex));
}

ChannelMeasurements MeasurePixelRun(const int* pixels, std::size_t count, int voltsIndex, double sampleInterval,
                                    bool overRange, std::vector<float>& volts) {
    const double scale = VoltsPerPixel(voltsIndex);
    if (pixels == nullptr || !(scale > 0)) return Unmeasured(overRange);
    volts.resize(count);
    for (std::size_t i = 0; i < count; ++i) volts[i] = static_cast<float>(pixels[i] * scale);
    return MeasureChannel(volts.data(), count, sampleInterval, overRange, FlatSpan(voltsIndex));
}

ChannelMeasurements MeasureRoll(const int* display, int rollLimit, int rollPos, const ChannelConversion& conversion,
                                int voltsIndex) {
    const int n = std::clamp(rollLimit + 1, 1, static_cast<int>(kMaxMeasured));
    if (rollPos < 0 || rollPos >= n) rollPos = 0;
    // The display holds converted values, so the raw ends 0 and 255 go through the same conversion
    // to be comparable with them.
    const int low = ConvertSample(conversion, 0), high = ConvertSample(conversion, 255);
    int ordered[kMaxMeasured];
    bool overRange = false;
    // With rollLimit 250, n is 251; from rollPos 100 the order is 100 to 250, then 0 to 99.
    for (int i = 0; i < n; ++i) {
        ordered[i] = display[(rollPos + i) % n];
        overRange = overRange || ordered[i] == low || ordered[i] == high;
    }
    return MeasurePixels(ordered, static_cast<std::size_t>(n), voltsIndex, CaptureSampleInterval(17), overRange);
}

}  // namespace qv
