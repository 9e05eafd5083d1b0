#include "dsp/Reconstruction.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/Spectrum.h"

namespace qv {
namespace {

constexpr int kAverageWidth = 3;

// Nearest int, halves away from zero, limited to the int range. The whole
// part is exact for any value in that range, so the fraction is too.
int RoundHalfAwayToInt(long double v) {
    if (!(v > static_cast<long double>(INT_MIN))) return INT_MIN;  // NaN lands here too
    if (v >= static_cast<long double>(INT_MAX)) return INT_MAX;
    const auto whole = static_cast<long long>(v);  // toward zero
    const long double fraction = v - static_cast<long double>(whole);
    long long r = whole;
    if (fraction >= 0.5L) ++r;
    if (fraction <= -0.5L) --r;
    if (r > INT_MAX) return INT_MAX;
    if (r < INT_MIN) return INT_MIN;
    return static_cast<int>(r);
}

struct PassPlan {
    int factors[3];
    int count;
    bool extraAverage;
};

// Index 0 "250 ns/div" .. 3 "2,5 us/div".
constexpr PassPlan kPlans[4] = {
    {{5, 2, 2}, 3, true},
    {{5, 2, 0}, 2, true},
    {{5, 0, 0}, 1, true},
    {{2, 0, 0}, 1, false},
};

}  // namespace

long double EstimatePeriod(const int* samples512, float* spectrum256) {
    const int peak = ComputeSpectrum(kBlockPairs, samples512, spectrum256);  // 1..255
    return 1.0L / (3200.0L * static_cast<long double>(peak));
}

void StretchTrace(int* work, int* scratch, const int* periodSamples, float* spectrum256, int count,
                  double factor) {
    const int n = (factor >= 0.0 && factor < 16.0) ? static_cast<int>(factor) : 0;
    const long double period = EstimatePeriod(periodSamples, spectrum256);
    if (count > kBlockPairs) count = kBlockPairs;
    if (count < 0) count = 0;
    std::memcpy(scratch, work, sizeof(int) * static_cast<std::size_t>(count));

    // One period in input samples: 526.25 / p. Kept in this order and
    // precision so the interpolation points land where the instrument's
    // original program put them.
    const double step =
        static_cast<double>(period * 1000000000.0L / 500.0L * static_cast<long double>(0.842));

    if ((n == 2 || n == 5) && count > 0) {
        for (int i = 0;; ++i) {
            work[n * i] = scratch[i];
            for (int j = 1; j < n; ++j) {
                const double d = i + j * step + static_cast<double>(j) / n;
                // d is positive and far below 2^31: truncation is its floor.
                double lo = static_cast<double>(static_cast<long long>(d));
                double hi = lo == d ? lo : lo + 1.0;
                double base = lo;
                if (lo >= kBlockPairs || hi >= kBlockPairs) {
                    // Past the received trace: extend the line through the
                    // last pair of samples.
                    lo = 510;
                    hi = 511;
                    base = 510;
                }
                const long double low = scratch[static_cast<int>(lo)];
                const long double high = scratch[static_cast<int>(hi)];
                const long double v = low + (high - low) * static_cast<long double>(d - base);
                work[n * i + j] = RoundHalfAwayToInt(v);
            }
            if (n * (i + 1) >= count) break;
        }
    }
    MovingAverage(work, count, kAverageWidth);
}

void MovingAverage(int* a, int count, int width) {
    if (width < 1 || count <= width) return;
    // Each a[i] reads a[i .. i+width-1], none of which has been rewritten yet,
    // so the forward pass needs no copy.
    for (int i = 0; i + width < count; ++i) {
        std::int64_t sum = 0;
        for (int t = 0; t < width; ++t) sum += a[i + t];
        a[i] = static_cast<int>(sum / width);
    }
}

void ReconstructFastTimeBase(int timeBaseIndex, int* ch1Work, int* ch2Work, int* scratch,
                             const int* ch1Samples, const int* ch2Samples, float* ch1Spectrum,
                             float* ch2Spectrum) {
    if (timeBaseIndex < 0 || timeBaseIndex > 3) return;
    const PassPlan& plan = kPlans[timeBaseIndex];
    for (int p = 0; p < plan.count; ++p)
        StretchTrace(ch1Work, scratch, ch1Samples, ch1Spectrum, kBlockPairs, plan.factors[p]);
    for (int p = 0; p < plan.count; ++p)
        StretchTrace(ch2Work, scratch, ch2Samples, ch2Spectrum, kBlockPairs, plan.factors[p]);
    if (plan.extraAverage) {
        MovingAverage(ch1Work, kBlockPairs, kAverageWidth);
        MovingAverage(ch2Work, kBlockPairs, kAverageWidth);
    }
}

}  // namespace qv
