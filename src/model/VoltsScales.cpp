/*
 * Keeps the V/div table and its lookups. An index outside the table is either clamped to an end
 * row or answered with 0 volts, depending on the function.
 */
#include "model/VoltsScales.h"

namespace qv {
namespace {

// The row position is the index, so kVoltsGnd (6) and kDefaultVolts (1) depend on this order.
const VoltsScale kVoltsScales[kVoltsIndexCount] = {
    // label        V/div gain code  gain  zero slot  squeeze
    {"5 V/div",     5,    0,         1.6,  0,         2},
    {"2 V/div",     2,    1,         2.0,  1,         2},
    {"1 V/div",     1,    2,         2.0,  2,         2},
    {"500 mV/div",  0.5,  4,         2.0,  3,         3},
    {"200 mV/div",  0.2,  6,         2.5,  4,         6},
    {"100 mV/div",  0.1,  7,         2.5,  5,         16},
    {"GND",         0,    8,         2.5,  5,         2},
};

}  // namespace

bool IsVoltsIndex(int index) { return index >= 0 && index < kVoltsIndexCount; }

// For example, -1 gives the "5 V/div" row and 7 the "GND" row.
const VoltsScale& NearestVoltsScale(int index) {
    if (index < 0) return kVoltsScales[0];
    if (index >= kVoltsIndexCount) return kVoltsScales[kVoltsIndexCount - 1];
    return kVoltsScales[index];
}

double VoltsPerDiv(int voltsIndex) { return IsVoltsIndex(voltsIndex) ? kVoltsScales[voltsIndex].voltsPerDiv : 0; }

}  // namespace qv
