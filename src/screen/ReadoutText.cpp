#include "screen/ReadoutText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "screen/ScreenTables.h"

namespace qv {

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Splits a signed microsecond count into sign, whole seconds and the rest
// without overflowing at the most negative value.
struct Seconds {
    bool negative;
    std::uint64_t whole;
    std::uint64_t micros;
};

Seconds SplitMicros(std::int64_t value) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return {negative, magnitude / 1000000, magnitude % 1000000};
}

}  // namespace

const char* const kZeroCalMissingText = "Zero level calibration missing";

std::string WithoutDiv(const std::string& entry) {
    if (entry.find("div") == std::string::npos || entry.size() < 4) return entry;
    return entry.substr(0, entry.size() - 4);
}

std::string CursorTimeText(double dx, double timeBaseValue) {
    const float t = static_cast<float>(std::abs(dx) * timeBaseValue / 5);
    std::string text;
    if (t >= 1000000.0f)
        text = Format("%.2f ms", t / 1000000.0f);
    else if (t >= 1000.0f)
        text = Format("%.2f us", t / 1000.0f);
    else
        text = Format("%.1f ns", t);
    if (t == 0.0f) return text;
    const float f = 1000.0f / t;  // MHz
    if (f >= 1.0f)
        text += Format("/%.2f MHz", f);
    else if (f >= 0.001f)
        text += Format("/%.2f kHz", f * 1000.0f);
    else
        text += Format("/%.2f Hz", f * 1000000.0f);
    return text;
}

std::string CursorVoltageText(double dy, double voltsPerDiv) {
    const double v = std::abs(dy) / 50.0 * voltsPerDiv;
    if (v < 1) return Format("%.0f mV", v * 1000);
    return Format("%.2f V", v);
}

std::string TriggerLevelText(int level, double voltsPerDiv) {
    if (!(voltsPerDiv > 0)) return std::string();
    const double v = -InstrumentTriggerLevel(level) / 50.0 * voltsPerDiv;
    if (std::abs(v) < 1) return Format("%.0f mV", v * 1000);
    return Format("%.2f V", v);
}

std::string FastTraceText(bool anyEquivalent, bool anyInterpolated) {
    if (anyEquivalent && anyInterpolated) return "ETS/interp.";
    if (anyEquivalent) return "ETS";
    if (anyInterpolated) return "interp.";
    return std::string();
}

std::string ScaleText(double voltsPerDiv) {
    if (voltsPerDiv < 1) return Format("%.0f mV", voltsPerDiv * 1000);
    return Format("%g V", voltsPerDiv);
}

std::string PlaybackPositionText(std::int64_t micros) {
    const Seconds s = SplitMicros(micros);
    return Format("%s%llu.%03llu%03llus", s.negative ? "-" : "",
                  static_cast<unsigned long long>(s.whole),
                  static_cast<unsigned long long>(s.micros / 1000),
                  static_cast<unsigned long long>(s.micros % 1000));
}

std::string RecordingTimeText(std::int64_t micros) {
    const Seconds s = SplitMicros(micros);
    return Format("%s%llu.%06llus", s.negative ? "-" : "",
                  static_cast<unsigned long long>(s.whole),
                  static_cast<unsigned long long>(s.micros));
}

std::string SpectrumAxisText(float u) {
    if (u >= 1000.0f) return Format("%.1fM", u / 1000.0f);
    if (u >= 1.0f) return Format("%.1fk", u);
    return Format("%.1f", u * 1000.0f);
}

std::string SpectrumPeakText(float hertz) {
    if (hertz >= 1000.0f) return Format("%.1fkHz", hertz / 1000.0f);
    return Format("%.1fHz", hertz);
}

std::string DrawStyleBannerText(int drawStyle) {
    if (drawStyle == 1) return "        Vector mode 1";
    if (drawStyle == 2) return "        Vector mode 2";
    return "          Dot mode";
}

}  // namespace qv
