#include "screen/SpectrumPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "screen/ReadoutText.h"
#include "screen/ScreenStyle.h"
#include "screen/ScreenTables.h"

namespace qv {

namespace {

constexpr int kBottom = 330;
constexpr int kTop = 30;
constexpr int kTransformPoints = 512;
constexpr int kDbPerDivision = 20;
constexpr double kPixelsPerDb = static_cast<double>(kScreenUnitsPerDivision) / kDbPerDivision;
// The axis labels of the classic view stand every 12.8 bins: the axis
// value F of the time base (sample rate / 40) in bins of rate / 512.
constexpr double kBinsPerAxisStep = kTransformPoints / 40.0;

int Clamped(double row) {
    if (!std::isfinite(row)) return kBottom;
    return static_cast<int>(std::clamp(row, -100000.0, 100000.0));
}

// Row of a magnitude in the linear view; a flat record or a value the
// transform could not give (not finite, negative scale) stays on the bottom
// edge.
int LinearRow(float magnitude, float scale) {
    if (!(scale > 0.0f) || !std::isfinite(scale)) return kBottom;
    const float row = std::trunc(static_cast<float>(kBottom) - magnitude / scale);
    if (!std::isfinite(row)) return kBottom;
    return Clamped(row);
}

// Row of a level in the dBV view (to the nearest pixel), inside the
// graticule.
int DecibelRow(double dbv, int top) {
    const double row = kTop + (top - dbv) * kPixelsPerDb;
    if (!(row < kBottom)) return kBottom;  // also a level of minus infinity
    return static_cast<int>(std::max(std::floor(row + 0.5), static_cast<double>(kTop)));
}

std::string Format1(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return std::string(" ") + text;
}

int ShownBins(int bins) { return std::clamp(bins, 1, 255); }

// x of bin b of the bins shown over the half.
int BinX(int x0, int b, int bins) { return x0 + b * kSpectrumPlotWidth / bins; }

// Axis labels every 1, 2 or 4 classic steps, so that three of them spread
// over the first 150 pixels or so whatever the band.
int AxisMultiple(int bins) {
    int m = 1;
    while (m < 8 && kBinsPerAxisStep * m * kSpectrumPlotWidth / bins < 45) m *= 2;
    return m;
}

}  // namespace

double ScreenSampleRate(double timeBaseValue, int step) {
    if (!(timeBaseValue > 0) || step <= 0) return 0;
    return kScreenUnitsPerDivision / (timeBaseValue * 1e-8) / step;
}

double SpectrumBinHertz(double timeBaseValue, int step) {
    return ScreenSampleRate(timeBaseValue, step) / kTransformPoints;
}

double SpectrumDbv(double magnitude, double voltsPerUnit) {
    const double rms = magnitude * voltsPerUnit / std::sqrt(2.0);
    if (!(rms > 1e-12) || !std::isfinite(rms)) return -240.0;
    return 20.0 * std::log10(rms);
}

int SpectrumTopDbv(double voltsPerDiv) {
    const double full = SpectrumDbv(3.0 * voltsPerDiv, 1.0);
    if (full <= -200.0) return 0;
    return static_cast<int>(std::ceil(full / kDbPerDivision - 1e-9)) * kDbPerDivision;
}

std::string SpectrumLevelText(int dbv, bool top) {
    char text[24];
    std::snprintf(text, sizeof text, dbv > 0 ? "+%d%s" : "%d%s", dbv, top ? "dBV" : "");
    return text;
}

void DrawSpectrum(DrawSurface& s, const SpectrumPlotInput& in, Rgb colour, const SpectrumHalf& half) {
    if (in.magnitudes == nullptr) return;
    const std::array<float, 256>& spectrum = *in.magnitudes;
    const int x0 = half.originX;
    const int bins = ShownBins(in.bins);
    const float perDivision = static_cast<float>(125000.0 / in.timeBaseValue / in.step);  // kHz

    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("f[Hz]", x0, kBottom);
    const int multiple = AxisMultiple(bins);
    int axisX[3];
    for (int i = 1; i <= 3; ++i) {
        const double bin = kBinsPerAxisStep * multiple * i;
        axisX[i - 1] = x0 + static_cast<int>(std::lround(bin * kSpectrumPlotWidth / bins));
        s.DrawText(SpectrumAxisText(perDivision * static_cast<float>(multiple * i)), axisX[i - 1], kBottom);
    }

    const bool peakValid = in.peak >= 0 && in.peak < static_cast<int>(spectrum.size());
    const float scale = peakValid ? spectrum[static_cast<std::size_t>(in.peak)] / 100.0f : 0.0f;
    std::string peakText;
    if (peakValid && in.peak < bins)
        peakText = SpectrumPeakText(static_cast<float>(in.peakBin * SpectrumBinHertz(in.timeBaseValue, in.step)));
    const int peakX = peakValid ? BinX(x0, in.peak, bins) - x0 + half.peakLabelX : 0;

    if (!in.decibels) {
        if (!peakText.empty()) s.DrawText(peakText, peakX, 255);
        s.SetPen(colour, kSpectrumPenWidth, PenStyle::Solid);
        for (int b = 1; b <= bins; ++b)
            s.DrawLine(BinX(x0, b - 1, bins), LinearRow(spectrum[static_cast<std::size_t>(b - 1)], scale),
                       BinX(x0, b, bins), LinearRow(spectrum[static_cast<std::size_t>(b)], scale));
        return;
    }

    // The level grid: a dotted line and a label every 20 dB from the top
    // line down, and the axis labels' frequencies as dotted verticals.
    // A channel without volts ("GND") has no levels to name.
    const int top = SpectrumTopDbv(in.voltsPerDivision);
    if (in.voltsPerUnit > 0) {
        s.SetPen(colour, 1, PenStyle::Dotted);
        for (int row = kTop, level = top; row < kBottom; row += kScreenUnitsPerDivision, level -= kDbPerDivision) {
            s.DrawLine(x0, row, x0 + kSpectrumPlotWidth, row);
            s.DrawText(SpectrumLevelText(level, row == kTop), x0 + 2, std::max(row + 2, in.labelTop));
        }
        for (int x : axisX)
            if (x <= x0 + kSpectrumPlotWidth) s.DrawLine(x, kTop, x, kBottom);
    }

    if (!peakText.empty()) {
        const double level = SpectrumDbv(in.peakMagnitude, in.voltsPerUnit);
        if (in.voltsPerUnit > 0) peakText += level > -200.0 ? Format1("%+.1fdBV", level) : std::string();
        const int row = DecibelRow(level, top);
        s.DrawText(peakText, peakX, std::clamp(row - 14, std::max(kTop + 14, in.labelTop + 12), kBottom - 14));
    }
    s.SetPen(colour, kSpectrumPenWidth, PenStyle::Solid);
    for (int b = 1; b <= bins; ++b) {
        const auto db = [&](int k) {
            return DecibelRow(SpectrumDbv(spectrum[static_cast<std::size_t>(k)], in.voltsPerUnit), top);
        };
        s.DrawLine(BinX(x0, b - 1, bins), db(b - 1), BinX(x0, b, bins), db(b));
    }
}

}  // namespace qv
