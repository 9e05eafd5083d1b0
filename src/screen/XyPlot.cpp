/*
 * Maps pairs of channel samples to screen positions and draws them as a trace, with voltage labels
 * for the division lines. DrawXyTrace passes each pair through XyPosition, and DrawXyLabels takes
 * its texts from XyDivisionLabel. No state is kept between calls.
 */
#include "screen/XyPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/SampleGeometry.h"
#include "screen/ScreenStyle.h"
#include "screen/UnitText.h"

namespace qv {

namespace {

constexpr int kCentreX = 260, kCentreY = 180;
constexpr int kLeft = 10, kRight = 510, kTop = 30, kBottom = 330;

// Clamping before the narrowing cast keeps a far-off value at the edge instead of letting it wrap.
int Held(std::int64_t v, int low, int high) { return static_cast<int>(std::clamp<std::int64_t>(v, low, high)); }

}  // namespace

XyPoint XyPosition(int ch1, int ch2, bool ch1Inverted, bool ch2Inverted) {
    // Widened before the sign change, since negating the lowest int would overflow.
    const std::int64_t dx = ch1Inverted ? -static_cast<std::int64_t>(ch1) : ch1;
    const std::int64_t dy = ch2Inverted ? -static_cast<std::int64_t>(ch2) : ch2;
    // Rows grow downward, so CH2 is subtracted: 100 and 50 uninverted give (360, 130), while a CH2
    // of 200 would reach row -20 and is held at 30.
    return XyPoint{Held(kCentreX + dx, kLeft, kRight), Held(kCentreY - dy, kTop, kBottom)};
}

std::string XyDivisionLabel(int divisions, double voltsPerDiv) {
    // The negated test also catches NaN, and coming before the zero case it leaves the centre
    // blank too.
    if (!(voltsPerDiv > 0)) return std::string();
    if (divisions == 0) return "0";
    const double v = divisions * voltsPerDiv;
    if (std::abs(v) < 1) return FormatText("%.3g mV", v * 1e3);
    return FormatText("%.3g V", v);
}

void DrawXyLabels(DrawSurface& s, double ch1VoltsPerDiv, double ch2VoltsPerDiv, Rgb ch1, Rgb ch2) {
    s.SetFont(MarkerFont());
    // Every other division across (the texts are wider than a division),
    // centred under its line, the outer ones kept on the picture.
    s.SetTextColour(ch1);
    for (int d = -4; d <= 4; d += 2) {
        const std::string text = XyDivisionLabel(d, ch1VoltsPerDiv);
        if (text.empty()) continue;
        const int width = s.TextWidth(text);
        // With no measured width, half the text is taken as 3 units a character, so 18 for "400
        // mV".
        const int x = kCentreX + d * kScreenUnitsPerDivision - (width > 0 ? width / 2 : 3 * static_cast<int>(text.size()));
        s.DrawText(text, x, kXyBottomLabelY);
    }
    // Every division up the left, just under its line.
    s.SetTextColour(ch2);
    for (int d = -2; d <= 2; ++d) {
        const std::string text = XyDivisionLabel(d, ch2VoltsPerDiv);
        if (text.empty() || d == 0) continue;
        s.DrawText(text, kXyLeftLabelX, kCentreY - d * kScreenUnitsPerDivision + 1);
    }
    s.SetTextColour(ch1);
    s.DrawText("XY", kXyLeftLabelX, kTop + 2);
}

void DrawXyTrace(DrawSurface& s, const int* ch1, const int* ch2, int n, bool ch1Inverted, bool ch2Inverted,
                 int drawStyle) {
    if (!ch1 || !ch2 || n <= 0) return;
    XyPoint previous = XyPosition(ch1[0], ch2[0], ch1Inverted, ch2Inverted);
    const bool lines = drawStyle == 1 || drawStyle == 2;
    for (int i = 0; i < n; ++i) {
        const XyPoint p = XyPosition(ch1[i], ch2[i], ch1Inverted, ch2Inverted);
        if (lines) {
            // The first pair has no neighbour yet, so a single pair draws no line.
            if (i > 0) s.DrawLine(previous.x, previous.y, p.x, p.y);
        } else {
            s.DrawPoint(p.x, p.y);
            s.DrawPoint(p.x + 1, p.y);
            s.DrawPoint(p.x, p.y + 1);
            s.DrawPoint(p.x + 1, p.y + 1);
        }
        previous = p;
    }
}

}  // namespace qv
