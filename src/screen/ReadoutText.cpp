/*
 * Builds the readout strings from plain numbers and keeps no state. Most functions scale their
 * input to one base unit and hand UnitText a list of exponents, suffixes and decimals to choose
 * from. The two clock texts share SplitMicros instead, which works in integers so that no
 * microsecond is lost to rounding.
 */
#include "screen/ReadoutText.h"

#include <cmath>
#include <cstdlib>

#include "screen/ScreenTables.h"
#include "screen/UnitText.h"

namespace qv {

namespace {

// Splits a signed microsecond count into sign, whole seconds and the rest
// without overflowing at the most negative value.
struct Seconds {
    bool negative;
    std::uint64_t whole;
    std::uint64_t micros;
};

// For example, -1500000 gives negative, 1 whole second and 500000 micros.
Seconds SplitMicros(std::int64_t value) {
    const bool negative = value < 0;
    // Subtracting from zero in unsigned arithmetic is well defined for INT64_MIN too, whose
    // magnitude does not fit a signed 64-bit value.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return {negative, magnitude / 1000000, magnitude % 1000000};
}

// Volts as the cursor and trigger readouts give them: "1.00 V", "300 mV".
std::string ReadoutVolts(double v) { return UnitText(v, {{0, " V", 2}, {-3, " mV", 0}}); }

}  // namespace

const char* const kZeroCalMissingText = "Zero level calibration missing";

std::string WithoutDiv(const std::string& entry) {
    // The size test keeps size() - 4 from wrapping round on an entry such as "div".
    if (entry.find("div") == std::string::npos || entry.size() < 4) return entry;
    return entry.substr(0, entry.size() - 4);
}

std::string CursorTimeText(double dx, double timeBaseValue) {
    // A division is 50 pixels and a unit 10 ns, hence the 5. 50 pixels at 25000 units give 250000
    // ns, and 1000 / 250000 = 0.004 MHz below.
    const float t = static_cast<float>(std::abs(dx) * timeBaseValue / 5);  // ns
    const std::string text = UnitText(t, {{6, " ms", 2}, {3, " us", 2}, {0, " ns", 1}});
    // Cursors at the same place have no frequency, and the division would give infinity.
    if (t == 0.0f) return text;
    const float f = 1000.0f / t;  // MHz
    return text + "/" + UnitText(f, {{0, " MHz", 2}, {-3, " kHz", 2}, {-6, " Hz", 2}});
}

// 15 pixels at 1 V per division are 15 / 50 = 0.3 V.
std::string CursorVoltageText(double dy, double voltsPerDiv) { return ReadoutVolts(std::abs(dy) / 50.0 * voltsPerDiv); }

std::string TriggerLevelText(int level, double voltsPerDiv) {
    // Written as a negated comparison so that NaN gives an empty text as well as zero.
    if (!(voltsPerDiv > 0)) return std::string();
    // The sign flips because levels count downwards on screen while volts count upwards.
    return ReadoutVolts(-InstrumentTriggerLevel(level) / 50.0 * voltsPerDiv);
}

std::string FastTraceText(bool anyEquivalent, bool anyInterpolated) {
    if (anyEquivalent && anyInterpolated) return "ETS/interp.";
    if (anyEquivalent) return "ETS";
    if (anyInterpolated) return "interp.";
    return std::string();
}

std::string ScaleText(double voltsPerDiv) {
    if (voltsPerDiv < 1) return UnitText(voltsPerDiv, {{-3, " mV", 0}});
    return FormatText("%g V", voltsPerDiv);
}

std::string PlaybackPositionText(std::int64_t micros) {
    const Seconds s = SplitMicros(micros);
    return FormatText("%s%llu.%03llu%03llus", s.negative ? "-" : "", static_cast<unsigned long long>(s.whole),
                      static_cast<unsigned long long>(s.micros / 1000),
                      static_cast<unsigned long long>(s.micros % 1000));
}

std::string RecordingTimeText(std::int64_t micros) {
    const Seconds s = SplitMicros(micros);
    return FormatText("%s%llu.%06llus", s.negative ? "-" : "", static_cast<unsigned long long>(s.whole),
                      static_cast<unsigned long long>(s.micros));
}

// The input is already in kHz, so exponent 3 is mega and exponent -3 is plain hertz.
std::string SpectrumAxisText(float u) { return UnitText(u, {{3, "M", 1}, {0, "k", 1}, {-3, "", 1}}); }

std::string SpectrumPeakText(float hertz) { return UnitText(hertz, {{3, "kHz", 1}, {0, "Hz", 1}}); }

std::string DrawStyleBannerText(int drawStyle) {
    if (drawStyle == 1) return "        Vector mode 1";
    if (drawStyle == 2) return "        Vector mode 2";
    return "          Dot mode";
}

}  // namespace qv
