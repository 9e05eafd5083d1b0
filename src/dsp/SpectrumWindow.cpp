#include "dsp/SpectrumWindow.h"

#include <cmath>

namespace qv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One row per window: name and cosine-sum coefficients a_m of
// w[j] = a0 - a1 cos(2 pi j/n) + a2 cos(4 pi j/n) - ...
struct WindowRow {
    const char* name;
    int terms;
    double a[5];
};

constexpr WindowRow kWindows[kSpectrumWindowCount] = {
    {"Rectangular", 1, {1.0, 0, 0, 0, 0}},
    {"Hann", 2, {0.5, 0.5, 0, 0, 0}},
    {"Blackman-Harris", 4, {0.35875, 0.48829, 0.14128, 0.01168, 0}},
    {"Flat top", 5, {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368}},
};

const WindowRow& RowOf(SpectrumWindow window) {
    const int i = static_cast<int>(window);
    return kWindows[i >= 0 && i < kSpectrumWindowCount ? i : 0];
}

double Sinc(double x) {
    if (std::fabs(x) < 1e-12) return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

}  // namespace

const char* SpectrumWindowName(SpectrumWindow window) { return RowOf(window).name; }

float WindowValue(SpectrumWindow window, int j, int n) {
    const WindowRow& row = RowOf(window);
    if (n <= 0) return 1.0f;
    double w = row.a[0];
    double sign = -1.0;
    for (int m = 1; m < row.terms; ++m, sign = -sign)
        w += sign * row.a[m] * std::cos(2.0 * kPi * m * j / n);
    return static_cast<float>(w);
}

double WindowAmplitudeScale(SpectrumWindow window, int n) {
    // The periodic cosine terms sum to zero over n samples: the sum is a0 n.
    return n > 0 ? 2.0 / (RowOf(window).a[0] * n) : 0.0;
}

double WindowKernel(SpectrumWindow window, double u) {
    const WindowRow& row = RowOf(window);
    double sum = row.a[0] * Sinc(u);
    for (int m = 1; m < row.terms; ++m) sum += row.a[m] / 2 * (Sinc(u - m) + Sinc(u + m));
    return sum / row.a[0];
}

double InterpolatePeak(SpectrumWindow window, const float* magnitudes, int count, int peak) {
    if (peak < 1 || peak > count - 2) return peak;
    const double centre = magnitudes[peak];
    const double left = magnitudes[peak - 1], right = magnitudes[peak + 1];
    if (!(centre > 0)) return peak;
    const int side = right >= left ? 1 : -1;
    const double ratio = std::fmin((side > 0 ? right : left) / centre, 1.0);
    // The tone lies d (0..0.5) bins towards the larger neighbour; the
    // neighbour-to-peak ratio |K(1 - d)| / |K(d)| rises with d, so halve
    // the interval until it matches.
    double lo = 0.0, hi = 0.5;
    for (int i = 0; i < 40; ++i) {
        const double d = (lo + hi) / 2;
        const double model = std::fabs(WindowKernel(window, 1.0 - d)) / std::fabs(WindowKernel(window, d));
        (model < ratio ? lo : hi) = d;
    }
    return peak + side * (lo + hi) / 2;
}

SpectrumTone EstimateTone(SpectrumWindow window, const float* magnitudes, int count, int peak) {
    SpectrumTone tone;
    if (magnitudes == nullptr || peak < 0 || peak >= count) return tone;
    tone.bin = InterpolatePeak(window, magnitudes, count, peak);
    const double shape = std::fabs(WindowKernel(window, tone.bin - peak));
    // Within half a bin every kernel here stays above 0.6.
    tone.magnitude = shape > 0.5 ? magnitudes[peak] / shape : magnitudes[peak];
    if (!std::isfinite(tone.magnitude)) tone.magnitude = 0;
    return tone;
}

}  // namespace qv
