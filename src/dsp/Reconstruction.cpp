#include "dsp/Reconstruction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/Spectrum.h"
#include "dsp/SpectrumWindow.h"
#include "model/TimeBases.h"

namespace qv {
namespace {

// The received samples a reconstruction reads: from pair 2 to the end.
constexpr int kFirst = 2;
constexpr int kReceived = kBlockPairs - kFirst;
// The spectral peak and its two neighbours each side must hold this share
// of the block's AC power.
constexpr double kClearPeakShare = 0.5;

// x at a fractional sample position t of v[0 .. n-1] (clamped to the ends).
double At(const int* v, int n, double t) {
    if (t <= 0) return v[0];
    if (t >= n - 1) return v[n - 1];
    const int i = static_cast<int>(t);
    return v[i] + (v[i + 1] - v[i]) * (t - i);
}

// RMS of x(t + lag) - x(t) over the samples where both exist. The lag's
// whole and fractional parts are the same for every sample.
double PredictionResidual(const int* v, int n, double lag) {
    const int whole = static_cast<int>(std::floor(lag));
    const double frac = lag - whole;
    const int count = n - 1 - whole;  // v[i + whole + 1] must exist
    if (whole < 0 || count < 1) return INFINITY;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double d = v[i + whole] + frac * (v[i + whole + 1] - v[i + whole]) - v[i];
        sum += d * d;
    }
    return std::sqrt(sum / count);
}

// The lag in [centre - halfWidth, centre + halfWidth] with the smallest
// residual, found on a grid and then on a finer grid around the best point.
double BestLag(const int* v, int n, double centre, double halfWidth) {
    double best = centre, bestResidual = INFINITY;
    for (int pass = 0; pass < 2; ++pass) {
        const double from = best - halfWidth, step = halfWidth / 20;
        for (int k = 0; k <= 40; ++k) {
            const double lag = from + k * step;
            if (lag <= 1) continue;
            const double r = PredictionResidual(v, n, lag);
            if (r < bestResidual) bestResidual = r, best = lag;
        }
        halfWidth = 2 * step;
    }
    return best;
}

struct Folded {
    double phase;
    int value;
};

}  // namespace

int StretchFactor(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).stretch; }

PeriodEstimate EstimatePeriod(const int* samples, int count) {
    PeriodEstimate e;
    if (count < 2 * kMinPeriods || count > kBlockPairs) return e;
    double mean = 0;
    for (int i = 0; i < count; ++i) mean += samples[i];
    mean /= count;
    double power = 0;
    for (int i = 0; i < count; ++i) power += (samples[i] - mean) * (samples[i] - mean);
    const double acRms = std::sqrt(power / count);
    if (!(acRms > 0)) return e;

    // The block's spectrum, its mean taken out and padded with it to 512.
    int padded[kBlockPairs];
    const int m = static_cast<int>(std::lround(mean));
    for (int i = 0; i < kBlockPairs; ++i) padded[i] = i < count ? samples[i] - m : 0;
    float spectrum[kBlockPairs / 2] = {};
    const int peak = ComputeSpectrum(kBlockPairs, padded, spectrum);
    double total = 0, local = 0;
    for (int k = 1; k < kBlockPairs / 2; ++k) total += static_cast<double>(spectrum[k]) * spectrum[k];
    for (int k = std::max(1, peak - 2); k <= std::min(kBlockPairs / 2 - 1, peak + 2); ++k)
        local += static_cast<double>(spectrum[k]) * spectrum[k];
    if (!(total > 0) || local < kClearPeakShare * total) return e;
    // Bins count periods per 512 samples; the block holds count of them.
    const double cycles = InterpolatePeak(SpectrumWindow::Rectangular, spectrum, kBlockPairs / 2, peak);
    const double guess = kBlockPairs / cycles;
    if (count < kMinPeriods * guess) return e;

    // A lag of many periods pins the period far closer than the spectrum's
    // bins: look for the best one near the whole periods in half the block.
    const int periods = std::max(1, static_cast<int>(count / 2 / guess));
    const double lag = BestLag(samples, count, periods * guess, 1.0 + 0.02 * periods * guess);
    e.period = lag / periods;
    e.predictionError = PredictionResidual(samples, count, e.period) / acRms;
    e.periodic = e.predictionError <= kMaxPredictionError;
    return e;
}

FastTrace ReconstructFastTimeBase(int timeBaseIndex, const int* samples, int* out) {
    const int factor = StretchFactor(timeBaseIndex);
    if (factor == 1) {
        std::memcpy(out, samples, sizeof(int) * kBlockPairs);
        return FastTrace::Captured;
    }
    const int* received = samples + kFirst;
    const PeriodEstimate e = EstimatePeriod(received, kReceived);
    if (!e.periodic) {
        for (int k = 0; k + kFirst < kBlockPairs; ++k)
            out[kFirst + k] = static_cast<int>(std::lround(At(received, kReceived, static_cast<double>(k) / factor)));
        out[0] = out[1] = out[kFirst];
        return FastTrace::Interpolated;
    }

    // Every received sample at its phase within one period, in phase order.
    Folded folded[kReceived];
    for (int i = 0; i < kReceived; ++i) folded[i] = {std::fmod(static_cast<double>(i), e.period), received[i]};
    std::sort(folded, folded + kReceived, [](const Folded& a, const Folded& b) { return a.phase < b.phase; });
    int next = 0;  // first folded sample at or after the phase sought
    for (int k = 0; k + kFirst < kBlockPairs; ++k) {
        const double phase = std::fmod(static_cast<double>(k) / factor, e.period);
        // Phases grow with k until they wrap at a period's end.
        if (next > 0 && folded[next - 1].phase > phase) next = 0;
        while (next < kReceived && folded[next].phase < phase) ++next;
        // Neighbours on either side, across the period's ends where needed.
        const Folded& after = folded[next < kReceived ? next : 0];
        const double afterPhase = next < kReceived ? after.phase : after.phase + e.period;
        const Folded& before = folded[next > 0 ? next - 1 : kReceived - 1];
        const double beforePhase = next > 0 ? before.phase : before.phase - e.period;
        const double span = afterPhase - beforePhase;
        const double w = span > 0 ? (phase - beforePhase) / span : 0.0;
        out[kFirst + k] = static_cast<int>(std::lround(before.value + (after.value - before.value) * w));
    }
    out[0] = out[1] = out[kFirst];
    return FastTrace::Equivalent;
}

}  // namespace qv
