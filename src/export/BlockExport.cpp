/*
 * Builds the header of an exported block: the time per sample pair, the millivolts per unit of
 * each channel and a list of comment lines. CapturedBlockHeader draws scales, coupling and trigger
 * from the taken settings, but on/off and inversion from the front panel. It does not test the
 * time base itself; BlockExportable answers that separately, and the rounded pair time is only
 * faithful where that returns true.
 */
#include "export/BlockExport.h"

#include <cmath>
#include <cstdio>

#include "model/SampleGeometry.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"

namespace qv {

namespace {

// Texts from the instrument, shown with control characters replaced.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

std::string ChannelComment(int c, const SettingsFrameInput& taken, const FrontPanel& panel, int probe) {
    const Channel& ch = panel.channels[static_cast<std::size_t>(c)];
    const int volts = taken.channels[static_cast<std::size_t>(c)].voltsIndex;
    std::string s = "CH" + std::to_string(c + 1) + ": " + (ch.on ? "ON" : "OFF") + ", " +
                    (taken.channels[static_cast<std::size_t>(c)].dcCoupling ? "DC" : "AC") + ", " +
                    NearestVoltsScale(volts).label;
    // Inversion is only mentioned in the text; the channel's millivoltsPerUnit keeps its sign.
    if (ch.invert) s += ", inverted on screen";
    return s + ProbeComment(volts, probe);
}

std::string TriggerComment(const SettingsFrameInput& taken, const ProbeFactors& probes) {
    static const char* const kSources[] = {"CH1", "CH2", "Line"};
    // An unknown source falls back to CH1, which also keeps the array lookups below in range.
    const int source = taken.triggerSource >= 0 && taken.triggerSource <= 2 ? taken.triggerSource : 0;
    std::string s = std::string("trigger: ") + kSources[source];
    // Line has no channel behind it, hence no volts scale or probe factor to convert a level with.
    if (source == 2) return s;
    s += taken.risingEdge ? ", Rising" : ", Falling";
    char level[40];
    std::snprintf(level, sizeof level, ", level %.3f V",
                  TriggerVoltsOfLevel(taken.triggerLevel, taken.channels[static_cast<std::size_t>(source)].voltsIndex) *
                      ProbeFactorOrOne(probes[static_cast<std::size_t>(source)]));
    return s + level;
}

std::int64_t PairMicroseconds(int timeBaseIndex) {
    return static_cast<std::int64_t>(std::llround(TimeBaseAt(timeBaseIndex).pairSeconds * 1e6));
}

}  // namespace

bool BlockExportable(int timeBaseIndex) {
    const TimeBase& t = TimeBaseAt(timeBaseIndex);
    const double micros = t.pairSeconds * 1e6;
    // The tolerance absorbs floating-point error in the product; a pair time of 2.5 us rounds to
    // 3, misses by 0.5 and is refused.
    return !t.scan && StretchFactor(timeBaseIndex) == 1 && std::fabs(micros - std::round(micros)) < 1e-6;
}

ExportHeader CapturedBlockHeader(const SettingsFrameInput& taken, const FrontPanel& panel, const std::string& idText,
                                 const std::string& calFileName, const std::string& firstComment,
                                 const ProbeFactors& probes) {
    ExportHeader header;
    header.microsecondsPerPair = PairMicroseconds(taken.timeBaseIndex);
    for (int c = 0; c < kChannelCount; ++c)
        header.channels[static_cast<std::size_t>(c)].millivoltsPerUnit =
            MillivoltsPerScreenUnit(taken.channels[static_cast<std::size_t>(c)].voltsIndex) *
            ProbeFactorOrOne(probes[static_cast<std::size_t>(c)]);
    header.comments.push_back(firstComment);
    header.comments.push_back(std::string("time base: ") + NearestTimeBase(taken.timeBaseIndex).label + ", " +
                              std::to_string(header.microsecondsPerPair) + " us per sample pair");
    for (int c = 0; c < kChannelCount; ++c)
        header.comments.push_back(ChannelComment(c, taken, panel, probes[static_cast<std::size_t>(c)]));
    header.comments.push_back(TriggerComment(taken, probes));
    header.comments.push_back("instrument: " + Printable(idText));
    header.comments.push_back("calibration file: " + Printable(calFileName));
    return header;
}

}  // namespace qv
