#include "analyser/TraceScale.h"

#include <cmath>

#include "model/SampleGeometry.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

// Whether v is a whole number of units of unitVolts, allowing for the
// rounding of a float32 file (about 6e-8 of the value) and of the double
// of a CSV's decimal text.
bool WholeUnits(double v, double unitVolts) {
    const double units = v / unitVolts;
    const double tolerance = 1e-9 + std::fabs(units) * 2.5e-7;
    return std::fabs(units - std::round(units)) <= tolerance;
}

}  // namespace

int TraceVoltsIndex(const std::vector<double>& volts) {
    // Index 0 is the coarsest ("5 V/div"); "GND" (kVoltsGnd) holds no volts.
    for (int index = 0; index < kVoltsGnd; ++index) {
        const double unit = MillivoltsPerScreenUnit(index) / 1000.0;
        bool whole = true;
        for (const double v : volts) {
            if (!WholeUnits(v, unit)) {
                whole = false;
                break;
            }
        }
        if (whole) return index;
    }
    return kVoltsGnd - 1;
}

bool TraceScreenValues(const std::vector<double>& volts, int voltsIndex, std::vector<int>& out) {
    out.clear();
    const int millivolts = MillivoltsPerScreenUnit(voltsIndex);
    if (millivolts <= 0) return false;
    const double unit = millivolts / 1000.0;
    out.resize(volts.size());
    for (std::size_t k = 0; k < volts.size(); ++k) {
        const double units = std::round(volts[k] / unit);
        if (!(std::fabs(units) <= kMaxTraceUnits)) {
            out.clear();
            return false;
        }
        out[k] = static_cast<int>(units);
    }
    return true;
}

int TraceTimeBaseIndex(double secondsPerPair) {
    for (int index = 0; index < kTimeBaseIndexCount; ++index) {
        const std::int32_t micros = RecordTimeStep(index);
        if (micros > 0 && std::fabs(secondsPerPair * 1e6 - micros) <= micros * 1e-6) return index;
    }
    return -1;
}

}  // namespace qv
