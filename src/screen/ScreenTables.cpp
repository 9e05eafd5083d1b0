#include "screen/ScreenTables.h"

#include <cmath>

namespace qv {

const char* const kVoltsNames[7] = {"5 V/div",    "2 V/div",    "1 V/div", "500 mV/div",
                                    "200 mV/div", "100 mV/div", "GND"};

const char* const kTimeBaseNames[19] = {
    "250 ns/div", "500 ns/div", "1 us/div",  "2,5 us/div", "5 us/div",  "10 us/div", "25 us/div",
    "50 us/div",  "100 us/div", "250 us/div", "500 us/div", "1 ms/div", "2,5 ms/div", "5 ms/div",
    "10 ms/div",  "25 ms/div",  "50 ms/div", "100 ms/div", "250 ms/div"};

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

int ScreenPairs(int timeBaseIndex, bool recordingOrPlayingBack) {
    if (timeBaseIndex == 18) return 625;
    return 500 / PixelsPerSample(timeBaseIndex, recordingOrPlayingBack);
}

int InstrumentTriggerSteps(int level) {
    const int q = level / kTriggerStepPixels;  // truncates toward zero
    return q > kTriggerMaxSteps ? kTriggerMaxSteps : q < -kTriggerMaxSteps ? -kTriggerMaxSteps : q;
}

double InterpolateSpline(double a, double b, double c, double d, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    return b * (2 * t3 - 3 * t2 + 1) + (t3 - 2 * t2 + t) * (c - a) / 8 +
           (t3 - t2) * (d - b) / 8 + c * (3 * t2 - 2 * t3);
}

}  // namespace qv
