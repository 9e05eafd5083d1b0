#include "screen/ScreenTables.h"

#include <cmath>

namespace qv {

double TimeBaseValue(int timeBaseIndex) {
    static const double kValues[19] = {
        25,      50,      100,     250,      500,      1000,    2500,
        5000,    10000,   25000,   50000,    100000,   250000,  500000,
        1000000, 2500000, 5000000, 10000000, 25000000};
    if (timeBaseIndex < 0 || timeBaseIndex > 18) return 250000;
    return kValues[timeBaseIndex];
}

double VoltsPerDiv(int voltsIndex) {
    static const double kValues[6] = {5, 2, 1, 0.5, 0.2, 0.1};
    if (voltsIndex < 0 || voltsIndex > 5) return 0;
    return kValues[voltsIndex];
}

int MillivoltsPerScreenUnit(int voltsIndex) {
    return static_cast<int>(std::lround(VoltsPerDiv(voltsIndex) * 1000.0 / kScreenUnitsPerDivision));
}

int PixelsPerSample(int timeBaseIndex, bool recordingOrPlayingBack) {
    if (timeBaseIndex >= 0 && timeBaseIndex <= 5) return 5;
    if (recordingOrPlayingBack && (timeBaseIndex == 12 || timeBaseIndex == 13)) return 5;
    return 2;
}

double InterpolateSpline(double a, double b, double c, double d, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return b * (2 * t3 - 3 * t2 + 1) + (t3 - 2 * t2 + t) * (c - a) / 8 +
           (t3 - t2) * (d - b) / 8 + c * (3 * t2 - 2 * t3);
}

}  // namespace qv
