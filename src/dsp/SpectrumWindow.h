#pragma once
// Window functions of the spectrum and the peak interpolation that goes with
// them. Every window here is a cosine sum, so its spectral kernel is known in
// closed form and one interpolation serves all of them. Toolkit-free.

#include <cstddef>

namespace qv {

// The order of the spectrum options' window choice.
enum class SpectrumWindow { Rectangular = 0, Hann = 1, BlackmanHarris = 2, FlatTop = 3 };
constexpr int kSpectrumWindowCount = 4;

// The window's name as the options show it.
const char* SpectrumWindowName(SpectrumWindow window);

// Window value of sample j of n (periodic form, so a tone on a bin leaks into
// the neighbours the kernel predicts).
float WindowValue(SpectrumWindow window, int j, int n);

// Amplitude of a tone divided by the magnitude its bin shows: 2 / sum of the
// window over n samples. Multiplying a magnitude by it gives the tone's peak
// amplitude in the samples' unit.
double WindowAmplitudeScale(SpectrumWindow window, int n);

// The window's spectral kernel at an offset of u bins, relative to u = 0
// (1 there); the usual large-n form, sum of b_m sinc(u - m).
double WindowKernel(SpectrumWindow window, double u);

// Fractional bin of the tone that peaks at bin peak of magnitudes[0 .. count-1]
// (1 <= peak <= count - 2 uses both neighbours; an edge bin is returned as
// it is). The ratio of the larger neighbour to the peak is matched against
// the window's kernel, which is exact for a pure tone away from the band's ends.
double InterpolatePeak(SpectrumWindow window, const float* magnitudes, int count, int peak);

// A tone read off a spectrum at its peak bin: its frequency in bins and its
// magnitude there, the peak bin's magnitude with the window's scalloping
// (the kernel at the tone's offset from the bin) undone. A peak outside
// 0 .. count - 1 gives a zero tone at bin 0.
struct SpectrumTone {
    double bin = 0;
    double magnitude = 0;
};
SpectrumTone EstimateTone(SpectrumWindow window, const float* magnitudes, int count, int peak);

}  // namespace qv
