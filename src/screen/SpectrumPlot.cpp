#include "screen/SpectrumPlot.h"

#include <cmath>

#include "screen/ReadoutText.h"
#include "screen/ScreenStyle.h"

namespace qv {

namespace {

constexpr int kBottom = 330;
constexpr int kBinsShown = 60;

// Row of a magnitude; a flat record or a value the transform could not give
// (not finite, negative scale) stays on the bottom edge.
int SpectrumRow(float magnitude, float scale) {
    if (!(scale > 0.0f) || !std::isfinite(scale)) return kBottom;
    const float row = std::trunc(static_cast<float>(kBottom) - magnitude / scale);
    if (!std::isfinite(row)) return kBottom;
    if (row < -100000) return -100000;
    if (row > 100000) return 100000;
    return static_cast<int>(row);
}

}  // namespace

void DrawSpectrum(DrawSurface& s, const std::array<float, 256>& spectrum, int peak, double timeBaseValue,
                  int step, Rgb colour, const SpectrumHalf& half) {
    const int x0 = half.originX;
    const float perDivision = static_cast<float>(125000.0 / timeBaseValue / step);  // kHz

    s.SetFont(MarkerFont());
    s.SetTextColour(colour);
    s.DrawText("f[Hz]", x0, kBottom);
    for (int i = 1; i <= 3; ++i)
        s.DrawText(SpectrumAxisText(perDivision * static_cast<float>(i)), x0 + 50 * i, kBottom);

    const bool peakValid = peak >= 0 && peak < static_cast<int>(spectrum.size());
    if (peakValid && 4 * peak <= 239) {
        const float peakHz =
            static_cast<float>(100000.0 / timeBaseValue / step) * static_cast<float>(peak) * 100.0f;
        s.DrawText(SpectrumPeakText(peakHz), 4 * peak + half.peakLabelX, 255);
    }

    const float scale = peakValid ? spectrum[peak] / 100.0f : 0.0f;
    s.SetPen(colour, kSpectrumPenWidth, PenStyle::Solid);
    for (int b = 1; b <= kBinsShown; ++b)
        s.DrawLine(x0 + 4 * (b - 1), SpectrumRow(spectrum[b - 1], scale), x0 + 4 * b,
                   SpectrumRow(spectrum[b], scale));
}

}  // namespace qv
