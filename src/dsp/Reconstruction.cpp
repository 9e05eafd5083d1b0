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
constexpr double kPi = 3.14159265358979323846;
// How far the polish of the fitted period looks: samples of shear across
// the block.
constexpr double kPolishShear = 1.0;
// Median steps between neighbours in phase that make the noise allowance.
constexpr double kNoiseSteps = 4.0;

// x at a fractional sample position t of v[0 .. n-1] (clamped to the ends).
double At(const int* v, int n, double t) {
    if (t <= 0) return v[0];
    if (t >= n - 1) return v[n - 1];
    const int i = static_cast<int>(t);
    return v[i] + (v[i + 1] - v[i]) * (t - i);
}

// How well a sinusoid of f cycles a sample fits x (its mean taken out): the
// power of the least-squares fit of a cos + b sin. The fit, unlike a bin of
// a transform, stays exact between bins and next to the image at -f.
double FitPower(const double* x, int n, double f) {
    const double w = 2 * kPi * f;
    const double stepC = std::cos(w), stepS = std::sin(w);
    double c = 1, s = 0;  // cos and sin of w i, by rotation
    double xc = 0, xs = 0, cc = 0, ss = 0, cs = 0;
    for (int i = 0; i < n; ++i) {
        xc += x[i] * c;
        xs += x[i] * s;
        cc += c * c;
        ss += s * s;
        cs += c * s;
        const double nc = c * stepC - s * stepS;
        s = s * stepC + c * stepS;
        c = nc;
    }
    const double det = cc * ss - cs * cs;
    if (!(det > 1e-9 * n * n)) return cc > 0 ? xc * xc / cc : 0.0;
    return (ss * xc * xc - 2 * cs * xc * xs + cc * xs * xs) / det;
}

// The frequency in [from, to] (cycles a sample) whose sinusoid fits x best:
// a grid fine enough to land on the main lobe's peak, then a golden-section
// search around the best grid point.
double BestFitFrequency(const double* x, int n, double from, double to) {
    constexpr int kSteps = 40;
    const double step = (to - from) / kSteps;
    double best = from, bestPower = -1;
    for (int k = 0; k <= kSteps; ++k) {
        const double f = from + k * step;
        const double p = FitPower(x, n, f);
        if (p > bestPower) bestPower = p, best = f;
    }
    constexpr double kGolden = 0.6180339887498949;
    double a = std::max(from, best - step), b = std::min(to, best + step);
    double c = b - kGolden * (b - a), d = a + kGolden * (b - a);
    double pc = FitPower(x, n, c), pd = FitPower(x, n, d);
    for (int i = 0; i < 40; ++i) {
        if (pc > pd) {
            b = d, d = c, pd = pc;
            c = b - kGolden * (b - a), pc = FitPower(x, n, c);
        } else {
            a = c, c = d, pc = pd;
            d = a + kGolden * (b - a), pd = FitPower(x, n, d);
        }
    }
    return (a + b) / 2;
}

struct Folded {
    double phase;
    int value;
    int index;  // the sample's place in the block: ties keep the order taken
};

bool Before(const Folded& a, const Folded& b) { return a.phase < b.phase || (a.phase == b.phase && a.index < b.index); }

// The block folded onto one period: every sample at its phase, in phase
// order.
void Fold(const int* v, int n, double period, Folded* folded) {
    for (int i = 0; i < n; ++i) folded[i] = {std::fmod(static_cast<double>(i), period), v[i], i};
    std::sort(folded, folded + n, Before);
}

// The same fold for a period near the one it was made for: the phases move
// a little, so sorting by insertion from the old order takes a few steps a
// sample.
void Refold(int n, double period, Folded* folded) {
    for (int j = 0; j < n; ++j) folded[j].phase = std::fmod(static_cast<double>(folded[j].index), period);
    for (int j = 1; j < n; ++j) {
        const Folded moving = folded[j];
        int k = j;
        for (; k > 0 && Before(moving, folded[k - 1]); --k) folded[k] = folded[k - 1];
        folded[k] = moving;
    }
}

// RMS of each folded sample against the straight line between its two
// neighbours in phase (across the period's ends for the first and last):
// small only when the period makes the fold one clean curve, the curve the
// trace is drawn from.
double FoldResidual(const Folded* folded, int n, double period) {
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        const Folded& before = folded[j > 0 ? j - 1 : n - 1];
        const Folded& after = folded[j + 1 < n ? j + 1 : 0];
        const double beforePhase = j > 0 ? before.phase : before.phase - period;
        const double afterPhase = j + 1 < n ? after.phase : after.phase + period;
        const double span = afterPhase - beforePhase;
        const double w = span > 0 ? (folded[j].phase - beforePhase) / span : 0.5;
        const double d = folded[j].value - (before.value + (after.value - before.value) * w);
        sum += d * d;
    }
    return std::sqrt(sum / n);
}

// The sum of the steps between neighbours in phase, round the period, each
// less the noise allowance (steps below it count nothing): what is left
// counts the edges the fold holds.
double FoldLength(const Folded* folded, int n, double noise) {
    double sum = std::max(0.0, std::abs(folded[0].value - folded[n - 1].value) - noise);
    for (int j = 1; j < n; ++j) sum += std::max(0.0, std::abs(folded[j].value - folded[j - 1].value) - noise);
    return sum;
}

// A step between neighbours in phase that noise alone rarely makes: a few
// times the median step.
double NoiseAllowance(const Folded* folded, int n) {
    double steps[kBlockPairs];
    for (int j = 1; j < n; ++j) steps[j - 1] = std::abs(folded[j].value - folded[j - 1].value);
    std::nth_element(steps, steps + (n - 1) / 2, steps + n - 1);
    return kNoiseSteps * steps[(n - 1) / 2];
}

// The widest phase interval of one period that no folded sample falls in.
double LargestGap(const Folded* folded, int n, double period) {
    double gap = folded[0].phase + period - folded[n - 1].phase;
    for (int j = 1; j < n; ++j) gap = std::max(gap, folded[j].phase - folded[j - 1].phase);
    return gap;
}

}  // namespace

int StretchFactor(int timeBaseIndex) { return TimeBaseAt(timeBaseIndex).stretch; }

namespace {

// EstimatePeriod, leaving the block folded on the period found in folded
// (count values) when one was.
PeriodEstimate Estimate(const int* samples, int count, Folded* folded) {
    PeriodEstimate e;
    if (count < 2 * kMinPeriods || count > kBlockPairs) return e;
    double mean = 0;
    int minimum = samples[0], maximum = samples[0];
    for (int i = 0; i < count; ++i) {
        mean += samples[i];
        minimum = std::min(minimum, samples[i]);
        maximum = std::max(maximum, samples[i]);
    }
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
    if (count < kMinPeriods * kBlockPairs / cycles) return e;

    // The peak stands within a bin of the tone; a sinusoid fitted to the
    // block pins the frequency far closer, with no search over lags that
    // could slip by a whole period.
    double x[kBlockPairs];
    for (int i = 0; i < count; ++i) x[i] = samples[i] - mean;
    const double bin = 1.0 / kBlockPairs;
    const double centre = cycles * bin;
    const double f = BestFitFrequency(x, count, std::max(centre - bin, bin / 2), std::min(centre + bin, 0.5 - bin / 8));
    e.period = 1 / f;
    Fold(samples, count, e.period, folded);

    // A square's harmonics, aliased all over the spectrum, pull the fitted
    // period off by up to about a thousandth, which smears its edges across
    // the fold. The fold's length above the noise is shortest where no edge
    // is smeared; among the periods that shear the block by at most
    // kPolishShear samples from end to end, the middle of the shortest ones
    // replaces the fitted period when it saves at least half a swing (an
    // edge smeared costs a whole swing or more). A smooth wave has no such
    // saving to offer, and a block taken in step with its period folds as
    // short over a range of periods whose middle is the fit's.
    const double noise = NoiseAllowance(folded, count);
    const double fitLength = FoldLength(folded, count, noise);
    double best = e.period, bestLength = fitLength;
    double halfWidth = kPolishShear * e.period / count;
    for (int pass = 0; pass < 3; ++pass) {
        constexpr int kHalfSteps = 20;
        const double centre = best, step = halfWidth / kHalfSteps;
        double lengths[2 * kHalfSteps + 1];
        double shortest = INFINITY;
        for (int k = -kHalfSteps; k <= kHalfSteps; ++k) {
            const double candidate = centre + k * step;
            Refold(count, candidate, folded);
            lengths[k + kHalfSteps] = candidate > 1 ? FoldLength(folded, count, noise) : INFINITY;
            shortest = std::min(shortest, lengths[k + kHalfSteps]);
        }
        if (!(shortest < bestLength)) break;
        // The middle of the run of shortest lengths around the first.
        int first = 0;
        while (lengths[first] > shortest) ++first;
        int last = first;
        while (last + 1 <= 2 * kHalfSteps && lengths[last + 1] <= shortest) ++last;
        best = centre + ((first + last) / 2.0 - kHalfSteps) * step;
        bestLength = shortest;
        halfWidth = 2 * step;
    }
    if (fitLength - bestLength > 0.5 * (maximum - minimum)) e.period = best;
    Refold(count, e.period, folded);
    const double residual = FoldResidual(folded, count, e.period);
    e.predictionError = residual / acRms;
    e.largestGap = LargestGap(folded, count, e.period);
    e.periodic = e.predictionError <= kMaxPredictionError;
    return e;
}

}  // namespace

PeriodEstimate EstimatePeriod(const int* samples, int count) {
    Folded folded[kBlockPairs];
    return Estimate(samples, count, folded);
}

FastTrace ReconstructFastTimeBase(int timeBaseIndex, const int* samples, int* out) {
    const int factor = StretchFactor(timeBaseIndex);
    if (factor == 1) {
        std::memcpy(out, samples, sizeof(int) * kBlockPairs);
        return FastTrace::Captured;
    }
    const int* received = samples + kFirst;
    Folded folded[kReceived];
    const PeriodEstimate e = Estimate(received, kReceived, folded);
    // A period the fold cannot trust, or one so near a whole number of
    // samples that the fold leaves gaps as wide as the samples' own: the
    // received samples with straight lines between them, and said so.
    if (!e.periodic || e.largestGap > kMaxFoldGap) {
        for (int k = 0; k + kFirst < kBlockPairs; ++k)
            out[kFirst + k] = static_cast<int>(std::lround(At(received, kReceived, static_cast<double>(k) / factor)));
        out[0] = out[1] = out[kFirst];
        return FastTrace::Interpolated;
    }

    // Each screen value between its neighbours in the folded period.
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
