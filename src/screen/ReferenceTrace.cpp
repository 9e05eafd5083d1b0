/*
 * Builds reference traces out of screen values or plain volts, then draws, labels and measures
 * them. Both builders return early on input they cannot scale, leaving a trace without samples,
 * and IsDrawable turns such a trace away before drawing or measuring. Samples stay in volts; the
 * scales stored beside them turn them into rows and columns only when drawn, so measurements do
 * not depend on the display.
 */
#include "screen/ReferenceTrace.h"

#include <algorithm>
#include <cmath>

#include "model/SampleGeometry.h"
#include "model/VoltsScales.h"
#include "screen/ScreenStyle.h"
#include "screen/TraceDrawing.h"
#include "screen/UnitText.h"

namespace qv {

namespace {

// The graticule's edge columns: ten divisions of 50 pixels make the 500 between them.
constexpr int kLeft = 10, kRight = 510;

// "%g" of a value rounded to three significant digits, then the unit.
std::string Significant(double value, const char* unit) {
    return FormatText("%.3g%s", value, unit);
}

}  // namespace

// Any index other than 1 counts as the first reference, here and in the colour and label row.
const char* ReferenceName(int which) { return which == 1 ? "REF B" : "REF A"; }

DisplayColour ReferenceColour(int which) { return which == 1 ? DisplayColour::RefB : DisplayColour::RefA; }

// Two samples are the least that make a segment. NaN fails the > 0 tests, but infinity passes them
// and needs isfinite; the divisions in drawing rely on both.
bool IsDrawable(const ReferenceTrace& r) {
    return r.volts.size() >= 2 && r.sampleInterval > 0 && std::isfinite(r.sampleInterval) && r.voltsPerDiv > 0 &&
           std::isfinite(r.voltsPerDiv) && r.secondsPerDiv > 0 && std::isfinite(r.secondsPerDiv);
}

ReferenceTrace ReferenceFromScreenValues(const int* values, std::size_t count, double voltsPerUnit,
                                         double sampleInterval, int across, int zeroY, const std::string& source) {
    ReferenceTrace r;
    r.source = source;
    r.zeroY = zeroY;
    // The negated comparisons reject NaN as well as zero and negative scales.
    if (!values || !(voltsPerUnit > 0) || !(sampleInterval > 0) || across <= 0) return r;
    count = std::min(count, kReferenceSampleLimit);
    r.volts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) r.volts.push_back(static_cast<float>(values[i] * voltsPerUnit));
    r.sampleInterval = sampleInterval;
    r.voltsPerDiv = voltsPerUnit * kScreenUnitsPerDivision;
    // For example, samples 1 us apart with 500 across give 500 us / 10 = 50 us per division.
    r.secondsPerDiv = sampleInterval * across / 10.0;
    return r;
}

ReferenceTrace ReferenceFromVolts(std::vector<float> volts, double sampleInterval, const std::string& source) {
    ReferenceTrace r;
    r.source = source;
    if (volts.size() > kReferenceSampleLimit) volts.resize(kReferenceSampleLimit);
    if (volts.size() < 2 || !(sampleInterval > 0) || !std::isfinite(sampleInterval)) return r;
    double peak = 0;
    for (float& v : volts) {
        if (!std::isfinite(v)) v = 0;  // a cell that is not a number shows as zero volts
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    }
    // The front panel's scales run from the largest; the smallest that holds
    // the peak within three divisions wins.
    double chosen = 0;
    // The first positive scale is taken whatever the peak, so an oversized signal still gets one.
    // With scales of 1, 0.5 and 0.2 V, a 1.2 V peak fits 0.5 (up to 1.5 V) but not 0.2 (0.6 V), so
    // 0.5 stays chosen.
    for (int i = 0; i < kVoltsIndexCount; ++i) {
        const double scale = VoltsPerDiv(i);
        if (!(scale > 0)) continue;
        if (chosen == 0 || peak <= 3 * scale) chosen = scale;
        if (peak > 3 * scale) break;
    }
    r.volts = std::move(volts);
    r.sampleInterval = sampleInterval;
    r.voltsPerDiv = chosen > 0 ? chosen : 1;
    // Counts intervals, not samples, so the last one lands on the right edge: 101 samples 1 ms
    // apart span 100 ms, or 10 ms per division. The size comes from r.volts because volts has been
    // moved from.
    const std::size_t across = std::min<std::size_t>(r.volts.size() - 1, 500);
    r.secondsPerDiv = sampleInterval * static_cast<double>(across) / 10.0;
    return r;
}

// Rows grow downwards, so positive volts lie above zeroY: 0.5 V at 0.5 V per division with zero at
// 180 gives row 130. The caller must pass a nonzero voltsPerDiv.
double ReferenceRowOf(const ReferenceTrace& r, double volts) {
    return r.zeroY - volts / r.voltsPerDiv * kScreenUnitsPerDivision;
}

void DrawReferenceTrace(DrawSurface& s, const ReferenceTrace& r, Rgb colour) {
    if (!IsDrawable(r)) return;
    const TraceRows rows{r.zeroY, false};
    const double unitsPerSample = r.sampleInterval / r.secondsPerDiv * kScreenUnitsPerDivision;
    const double unitsPerVolt = kScreenUnitsPerDivision / r.voltsPerDiv;
    s.SetPen(colour, kTracePenWidth, PenStyle::Solid);
    // Rounded to the unit, so a trace saved from the screen lands on the
    // rows it was shown on.
    auto row = [&](float volts) { return rows.Row(std::round(volts * unitsPerVolt)); };
    int x0 = kLeft, y0 = row(r.volts[0]);
    for (std::size_t k = 1; k < r.volts.size(); ++k) {
        const double x = kLeft + static_cast<double>(k) * unitsPerSample;
        // The half pixel keeps a last sample that rounding error puts a hair past the edge.
        // Columns only increase, so nothing after this one could be visible.
        if (x > kRight + 0.5) break;
        const int x1 = static_cast<int>(std::lround(x));
        const int y1 = row(r.volts[k]);
        // Dense samples often share a pixel; a segment without length is skipped.
        if (x1 != x0 || y1 != y0) s.DrawLine(x0, y0, x1, y1);
        x0 = x1;
        y0 = y1;
    }
}

std::string ReferenceVoltsText(double voltsPerDiv) {
    if (voltsPerDiv < 1) return Significant(voltsPerDiv * 1e3, " mV");
    return Significant(voltsPerDiv, " V");
}

std::string ReferenceTimeText(double secondsPerDiv) {
    // The largest unit giving a value of at least 1 is used, so 0.00025 s reads "250 us"; anything
    // below 1 us is given in ns.
    if (secondsPerDiv >= 1) return Significant(secondsPerDiv, " s");
    if (secondsPerDiv >= 1e-3) return Significant(secondsPerDiv * 1e3, " ms");
    if (secondsPerDiv >= 1e-6) return Significant(secondsPerDiv * 1e6, " us");
    return Significant(secondsPerDiv * 1e9, " ns");
}

std::string ReferenceLabel(int which, const ReferenceTrace& r) {
    // A long file name keeps its start, cut where a character begins.
    constexpr std::size_t kSourceLimit = 28;
    std::string source = r.source;
    if (source.size() > kSourceLimit) {
        // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character occupies bytes
        // 27 and 28, the cut moves back to 27 and drops it whole.
        std::size_t cut = kSourceLimit;
        while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) --cut;
        source = source.substr(0, cut) + "...";
    }
    return std::string(ReferenceName(which)) + " " + source + " " + ReferenceVoltsText(r.voltsPerDiv) + " " +
           ReferenceTimeText(r.secondsPerDiv);
}

int ReferenceLabelY(int which) { return which == 1 ? 317 : 306; }

void DrawReferenceLabel(DrawSurface& s, int which, const ReferenceTrace& r, Rgb colour) {
    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText(ReferenceLabel(which, r), kReferenceLabelX, ReferenceLabelY(which));
}

ChannelMeasurements MeasureReference(const ReferenceTrace& r) {
    if (!IsDrawable(r)) return ChannelMeasurements{};
    return MeasureChannel(r.volts.data(), r.volts.size(), r.sampleInterval);
}

}  // namespace qv
