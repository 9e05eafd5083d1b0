#include "analyser/PlotText.h"

#include <cmath>
#include <cstdio>

namespace qv {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

std::string PositionText(double seconds) { return Format("%.6f s", seconds); }

std::string DurationText(double seconds) {
    const double a = std::fabs(seconds);
    if (a >= 1.0 || a == 0.0) return Format("%.3f s", seconds);
    if (a >= 1e-3) return Format("%.3f ms", seconds * 1e3);
    return Format("%.3f us", seconds * 1e6);
}

std::string VoltageText(double volts) {
    if (std::fabs(volts) >= 1.0 || volts == 0.0) return Format("%.3f V", volts);
    return Format("%.1f mV", volts * 1e3);
}

std::string FrequencyText(double hertz) {
    if (!(hertz > 0) || !std::isfinite(hertz)) return "---";
    if (hertz >= 1e6) return Format("%.3f MHz", hertz / 1e6);
    if (hertz >= 1e3) return Format("%.3f kHz", hertz / 1e3);
    return Format("%.3f Hz", hertz);
}

std::vector<AxisTick> AxisTicks(double lo, double hi, int targetCount) {
    std::vector<AxisTick> ticks;
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi) || targetCount < 1) return ticks;
    const double rough = (hi - lo) / targetCount;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= rough) break;
    }
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // Counted in whole steps, so that ticks far from zero do not drift.
    const double first = std::ceil(lo / step - 1e-9);
    const double last = std::floor(hi / step + 1e-9);
    for (double k = first; k <= last && ticks.size() < 1000; k += 1) {
        double v = k * step;
        if (std::fabs(v) < step * 1e-6) v = 0;  // no "-0"
        ticks.push_back({v, Format("%.*f", decimals, v)});
    }
    return ticks;
}

}  // namespace qv
