#pragma once
// A channel's frequency plot over one half of the graticule: CH1 in
// x 10..250, CH2 in x 260..500, standing on y = 330, with a frequency axis
// and the frequency of the peak. The classic view shows bins 0..60 at 4
// pixels each, linear, the strongest bin two divisions high; a zoomed-out
// view spreads more bins over the same 240 pixels, and the dBV view puts a
// level grid of 20 dB per division over the graticule's height.
#include <array>
#include <string>

#include "screen/DrawSurface.h"

namespace qv {

struct SpectrumHalf {
    int originX = 10;     // 10 for CH1, 260 for CH2
    int peakLabelX = 20;  // peak label at x(p) + this - originX: 20 for CH1, 270 for CH2
};
constexpr SpectrumHalf kCh1SpectrumHalf{10, 20};
constexpr SpectrumHalf kCh2SpectrumHalf{260, 270};

// Width of a half in pixels, and the bins the classic view shows over it.
constexpr int kSpectrumPlotWidth = 240;
constexpr int kClassicSpectrumBins = 60;

struct SpectrumPlotInput {
    const std::array<float, 256>* magnitudes = nullptr;  // bins 0..255 of a 512-point transform
    int peak = 0;              // the strongest bin
    double peakBin = 0;        // the tone's frequency in bins, interpolated
    double peakMagnitude = 0;  // the tone's magnitude at that frequency (scalloping undone)
    double timeBaseValue = 25000;  // 10 ns units per division
    int step = 2;              // the render's pixels per sample
    int bins = kClassicSpectrumBins;  // bins shown: 60 .. 255
    bool decibels = false;
    // Peak volts of a tone per unit of magnitude (window and V/div), and the
    // channel's volts per division; 0 when it has none to name ("GND").
    double voltsPerUnit = 0;
    double voltsPerDivision = 0;
    // The first row a label may stand on (below a banner or the clock).
    int labelTop = 0;
};

// Samples per second of the screen's trace, and the spacing of the
// spectrum's bins (a 512-point transform of it) in Hz.
double ScreenSampleRate(double timeBaseValue, int step);
double SpectrumBinHertz(double timeBaseValue, int step);

// The level of a magnitude in dBV (RMS of the tone it stands for); very
// low for a zero magnitude or a missing scale.
double SpectrumDbv(double magnitude, double voltsPerUnit);
// The dBV view's top line at a V/div: the multiple of 20 dB at or above a
// sine of three divisions' amplitude.
int SpectrumTopDbv(double voltsPerDiv);
// A grid level as its label: "+20dBV" at the top line, then "0", "-20".
std::string SpectrumLevelText(int dbv, bool top);

// A spectrum without a positive peak (a flat record) lies flat on the
// bottom edge.
void DrawSpectrum(DrawSurface& s, const SpectrumPlotInput& in, Rgb colour, const SpectrumHalf& half);

}  // namespace qv
