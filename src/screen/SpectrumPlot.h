#pragma once
// A channel's frequency plot over one half of the graticule: CH1 in
// x 10..250, CH2 in x 260..500, standing on y = 330 with the strongest bin
// two divisions high, a frequency axis and the frequency of the peak.
#include <array>

#include "screen/DrawSurface.h"

namespace qv {

struct SpectrumHalf {
    int originX = 10;     // 10 for CH1, 260 for CH2
    int peakLabelX = 20;  // peak label at 4p + this: 20 for CH1, 270 for CH2
};
constexpr SpectrumHalf kCh1SpectrumHalf{10, 20};
constexpr SpectrumHalf kCh2SpectrumHalf{260, 270};

// timeBaseValue in 10 ns units per division; step the render's pixels per
// sample. A spectrum without a positive peak (a flat record) lies flat on
// the bottom edge.
void DrawSpectrum(DrawSurface& s, const std::array<float, 256>& spectrum, int peak, double timeBaseValue,
                  int step, Rgb colour, const SpectrumHalf& half);

}  // namespace qv
