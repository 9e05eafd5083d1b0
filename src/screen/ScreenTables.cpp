/*
 * Stateless conversions from front-panel indices and marker pixels to screen and instrument units,
 * callable in any order.
 */
#include "screen/ScreenTables.h"

#include <cmath>

namespace qv {

int MillivoltsPerScreenUnit(int voltsIndex) {
    // Rounding keeps 0.1 V/div at 2 even if the floating-point quotient lands just below.
    return static_cast<int>(std::lround(VoltsPerDiv(voltsIndex) * 1000.0 / kScreenUnitsPerDivision));
}

int PixelsPerSample(int timeBaseIndex, bool recordingOrPlayingBack) {
    const TimeBase& t = TimeBaseAt(timeBaseIndex);
    return recordingOrPlayingBack ? t.logPixels : t.livePixels;
}

int ScreenPairs(int timeBaseIndex, bool recordingOrPlayingBack) {
    const TimeBase& t = TimeBaseAt(timeBaseIndex);
    // Tested first, since a whole pixel count cannot express 0.8 pixels per pair.
    if (t.roll) return t.rollLimit;
    return 500 / PixelsPerSample(timeBaseIndex, recordingOrPlayingBack);
}

int InstrumentTriggerSteps(int level) {
    const int q = level / kTriggerStepPixels;  // truncates toward zero
    // Level 200 gives 25 steps, held at 15.
    return q > kTriggerMaxSteps ? kTriggerMaxSteps : q < -kTriggerMaxSteps ? -kTriggerMaxSteps : q;
}

double InterpolateSpline(double a, double b, double c, double d, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    // At t = 0.5, b and c weigh one half each.
    return b * (2 * t3 - 3 * t2 + 1) + (t3 - 2 * t2 + t) * (c - a) / 8 +
           (t3 - t2) * (d - b) / 8 + c * (3 * t2 - 2 * t3);
}

}  // namespace qv
