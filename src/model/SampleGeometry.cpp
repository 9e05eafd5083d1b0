/*
 * Converts scales and trigger levels between screen pixels, instrument steps and volts.
 */
#include "model/SampleGeometry.h"

#include <cmath>

namespace qv {

int MillivoltsPerScreenUnit(int voltsIndex) {
    return static_cast<int>(std::lround(VoltsPerDiv(voltsIndex) * 1000.0 / kScreenUnitsPerDivision));
}

int InstrumentTriggerSteps(int level) {
    const int q = level / kTriggerStepPixels;  // truncates toward zero
    return q > kTriggerMaxSteps ? kTriggerMaxSteps : q < -kTriggerMaxSteps ? -kTriggerMaxSteps : q;
}

double TriggerVoltsOfLevel(int level, int voltsIndex) {
    // Negated because levels count downwards: level 20 at 2 V/div is 2 steps, 16 pixels of 40 mV,
    // so -0.64 V.
    return -InstrumentTriggerLevel(level) * MillivoltsPerScreenUnit(voltsIndex) / 1000.0;
}

}  // namespace qv
