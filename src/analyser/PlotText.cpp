/*
 * Formats the analyser's numbers and works out round axis ticks. Tick labels take their decimals
 * from the step, so that all labels of one axis match.
 */
#include "analyser/PlotText.h"

#include <algorithm>
#include <cmath>

#include "screen/UnitText.h"

namespace qv {

std::string PositionText(double seconds) { return FormatText("%.6f s", seconds); }

std::string DurationText(double seconds) {
    return UnitText(seconds, {{0, " s", 3}, {-3, " ms", 3}, {-6, " us", 3}}, ZeroUnit::Largest);
}

std::string VoltageText(double volts) { return UnitText(volts, {{0, " V", 3}, {-3, " mV", 1}}, ZeroUnit::Largest); }

std::string FrequencyText(double hertz) {
    // The negated test sends NaN to the dashes too.
    if (!(hertz > 0) || !std::isfinite(hertz)) return "---";
    return UnitText(hertz, {{6, " MHz", 3}, {3, " kHz", 3}, {0, " Hz", 3}});
}

std::vector<AxisTick> AxisTicks(double lo, double hi, int targetCount) {
    std::vector<AxisTick> ticks;
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || targetCount < 1) return ticks;
    // For 0 to 7 with 5 ticks wanted, rough is 1.4 and power 1; 1 is too small, so the step
    // becomes 2 and the ticks are 0, 2, 4 and 6.
    const double rough = (hi - lo) / targetCount;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= rough) break;
    }
    // A step of 0.05 has a logarithm near -1.3, floored to -2, hence two decimals. The small
    // addend keeps exact powers of ten from slipping a decade through rounding.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // Counted in whole steps, so that ticks far from zero do not drift.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    // The cap also ends the loop when k is so large that adding 1 no longer changes it.
    for (double k = first; k <= last && ticks.size() < 1000; k += 1) {
        double v = k * step;
        if (std::fabs(v) < step * 1e-6) v = 0;  // no "-0"
        ticks.push_back({v, FormatText("%.*f", decimals, v)});
    }
    return ticks;
}

}  // namespace qv
