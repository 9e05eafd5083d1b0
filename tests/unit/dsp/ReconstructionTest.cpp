// The traces of the four fastest time bases: a periodic block reconstructed
// in equivalent time matches the true waveform; a slow or noisy block is
// interpolated; nothing outside the received range is ever produced.
#include "dsp/Reconstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using qv::FastTrace;
using qv::ReconstructFastTimeBase;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDt = 0.5e-6;  // the instrument's sample interval at these time bases

// A signal as a function of seconds, in screen pixels.
using Signal = std::function<double(double)>;

// A block as decoded: pairs 0 and 1 (a capture's length bytes) hold
// garbage, received samples from pair 2 on are the signal rounded, as the
// converter does (about 1.76 pixels a count).
std::vector<int> Block(const Signal& s, double noise = 0, unsigned seed = 3) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0, noise > 0 ? noise : 1);
    std::vector<int> v(512);
    v[0] = 999;
    v[1] = -999;
    for (int i = 2; i < 512; ++i) {
        const double x = s((i - 2) * kDt) + (noise > 0 ? n(rng) : 0.0);
        v[i] = static_cast<int>(std::trunc(1.7636493 * std::lround(x / 1.7636493)));
    }
    return v;
}

struct Result {
    FastTrace trace;
    std::vector<int> out;
};

Result Reconstruct(int index, const std::vector<int>& block) {
    Result r{FastTrace::Captured, std::vector<int>(512)};
    r.trace = ReconstructFastTimeBase(index, block.data(), r.out.data());
    return r;
}

// RMS difference between the screen values and the true signal at their
// times (k / factor samples after received sample 2), over a screen and a
// half of values.
// Values at times for which skip is true are left out.
double RmsError(const Result& r, int index, const Signal& s, const std::function<bool(double)>& skip = nullptr) {
    const int factor = qv::StretchFactor(index);
    double sum = 0;
    int n = 0;
    for (int k = 0; k + 2 < 512; ++k) {
        if (skip && skip(k * kDt / factor)) continue;
        const double d = r.out[2 + k] - s(k * kDt / factor);
        sum += d * d;
        ++n;
    }
    return std::sqrt(sum / n);
}

TEST(ReconstructFastTimeBase, PeriodicSignalsMatchTheTrueWaveformAtEveryFastTimeBase) {
    struct Case {
        const char* name;
        Signal signal;
        double amplitude;  // pixels, for the error's scale
        FastTrace trace;
    };
    const Case cases[] = {
        // 2 MHz / 200 kHz: the period is exactly 10 samples, so the fold
        // holds nothing between the received samples and the trace is
        // theirs, interpolated (and says so).
        {"200 kHz sine, 10 samples a period", [](double t) { return 80 * std::sin(2 * kPi * 200e3 * t + 0.4); }, 80,
         FastTrace::Interpolated},
        {"187.3 kHz sine with an offset", [](double t) { return 30 + 60 * std::sin(2 * kPi * 187.3e3 * t); }, 60,
         FastTrace::Equivalent},
        {"66.1 kHz triangle",
         [](double t) {
             const double p = std::fmod(t * 66.1e3, 1.0);
             return 70 * (p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
         },
         70, FastTrace::Equivalent},
    };
    for (int index = 0; index <= 3; ++index) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at index " + std::to_string(index));
            const Result r = Reconstruct(index, Block(c.signal));
            EXPECT_EQ(r.trace, c.trace);
            // RMS error within 4 % of the amplitude: the converter's steps
            // (1.76 pixels) and the phase grid of 510 folded samples. Seen:
            // about 0.72 pixels (1 %) for the sine at 187.3 kHz and the
            // triangle; 2.7 pixels (3.4 %) for 200 kHz, drawn through its
            // 10 samples a period.
            EXPECT_LT(RmsError(r, index, c.signal), 0.04 * c.amplitude);
        }
    }
}

// The fault the issue measured: a 50 kHz square between 1 V and 3 V at
// "250 ns/div" drawn at 2.1 V, a level the signal never has. At 1 V/div
// that is 50 and 150 pixels.
TEST(ReconstructFastTimeBase, SquareWaveKeepsItsTwoLevels) {
    const Signal square = [](double t) { return std::fmod(t * 50e3 + 0.1, 1.0) < 0.5 ? 150.0 : 50.0; };
    for (int index = 0; index <= 3; ++index) {
        const Result r = Reconstruct(index, Block(square));
        int between = 0;
        for (int k = 2; k < 512; ++k)
            if (r.out[k] > 60 && r.out[k] < 140) ++between;
        // Only the values on an edge lie between the levels.
        EXPECT_LT(between, 512 / 20) << index;
        const auto [lo, hi] = std::minmax_element(r.out.begin() + 2, r.out.end());
        EXPECT_GE(*lo, 49) << index;
        EXPECT_LE(*hi, 150) << index;
    }
}

// Straight lines through the true signal at the received times, noise- and
// converter-free: the best an interpolated trace can draw.
double IdealInterpolationError(int index, const Signal& s) {
    const int factor = qv::StretchFactor(index);
    double sum = 0;
    int n = 0;
    for (int k = 0; k + 2 < 512; ++k) {
        const int i = k / factor;
        const double w = static_cast<double>(k % factor) / factor;
        const double line = s(i * kDt) + (s((i + 1) * kDt) - s(i * kDt)) * w;
        const double d = line - s(k * kDt / factor);
        sum += d * d;
        ++n;
    }
    return std::sqrt(sum / n);
}

// The widest gap (samples) between the phases of a block's 510 sample
// times folded onto a period of that many samples.
double FoldGap(double period) {
    std::vector<double> phases;
    for (int i = 0; i < 510; ++i) phases.push_back(std::fmod(static_cast<double>(i), period));
    std::sort(phases.begin(), phases.end());
    double gap = phases.front() + period - phases.back();
    for (std::size_t j = 1; j < phases.size(); ++j) gap = std::max(gap, phases[j] - phases[j - 1]);
    return gap;
}

// Clean and noisy sines and squares from 50 kHz to just below the band limit
// (1 MHz, half the 2 MHz sample rate) at every stretched time base. A block
// whose period is not a whole number of samples is reconstructed in
// equivalent time and must match the signal closely; one whose period is a
// whole number of samples (2 MHz / 400 kHz = 5) folds onto the received
// samples' own phases and can only be interpolated, and must say so.
TEST(ReconstructFastTimeBase, SinesAndSquaresUpToTheBandLimit) {
    constexpr double kSine = 80, kSquare = 60, kNoise = 4;  // pixels
    struct Case {
        double hertz;
        bool square;
        FastTrace trace;
    };
    // (Sines at 187.3 kHz, and a triangle, are in the test above.)
    const Case cases[] = {
        {50e3, false, FastTrace::Interpolated},   // 40 samples a period
        {200e3, false, FastTrace::Interpolated},  // 10
        {330e3, false, FastTrace::Equivalent},    {400e3, false, FastTrace::Interpolated},  // 5
        {413e3, false, FastTrace::Equivalent},    {450e3, false, FastTrace::Equivalent},
        {500e3, false, FastTrace::Interpolated},  // 4
        {700e3, false, FastTrace::Equivalent},    {880e3, false, FastTrace::Equivalent},
        {953e3, false, FastTrace::Equivalent},    {50e3, true, FastTrace::Interpolated},
        {187.3e3, true, FastTrace::Equivalent},   {200e3, true, FastTrace::Interpolated},
        {330e3, true, FastTrace::Equivalent},     {400e3, true, FastTrace::Interpolated},
        {413e3, true, FastTrace::Equivalent},     {450e3, true, FastTrace::Equivalent},
        {700e3, true, FastTrace::Equivalent},     {880e3, true, FastTrace::Equivalent},
    };
    for (int index = 0; index <= 3; ++index) {
        for (const Case& c : cases) {
            for (const double noise : {0.0, kNoise}) {
                const double hz = c.hertz;
                const Signal signal = c.square ? Signal([hz](double t) {
                    return std::fmod(t * hz + 0.2917, 1.0) < 0.5 ? 10 + kSquare : 10 - kSquare;
                })
                                               : Signal([hz](double t) { return kSine * std::sin(2 * kPi * hz * t + 0.4); });
                const double amplitude = c.square ? kSquare : kSine;
                const std::string name = std::to_string(static_cast<int>(hz / 100) / 10.0).substr(0, 5) + " kHz " +
                                         (c.square ? "square" : "sine") + (noise > 0 ? " noisy" : " clean") +
                                         " at index " + std::to_string(index);
                SCOPED_TRACE(name);
                const Result r = Reconstruct(index, Block(signal, noise, 7 + index));
                EXPECT_EQ(r.trace, c.trace);
                // Equivalent time: within 3 % of the amplitude beyond the
                // noise, which the folded samples carry into the trace (the
                // converter's steps, 1.76 pixels, are most of the 3 %).
                // Interpolated: no worse than straight lines through the
                // true samples by the same margin.
                const double bound = (c.trace == FastTrace::Equivalent ? 0 : IdealInterpolationError(index, signal)) +
                                     0.03 * amplitude + noise;
                // An ideal square steps somewhere between the two folded
                // samples either side of its edge: what the trace draws
                // there is no error. The widest gap between the phases of
                // the sample times bounds that interval.
                const double guard = FoldGap(2e6 / hz) * kDt;
                const auto nearEdge = [&](double t) {
                    const double phase = std::fmod(t * hz + 0.2917, 1.0);
                    return c.square && std::min({phase, std::fabs(phase - 0.5), 1 - phase}) / hz < guard;
                };
                const double error = RmsError(r, index, signal, nearEdge);
                EXPECT_LT(error, bound);
                std::printf("[ rms     ] %-36s %-7s %6.2f px (%5.2f %%), bound %6.2f px\n", name.c_str(),
                            r.trace == FastTrace::Equivalent ? "ETS" : "interp.", error, 100 * error / amplitude,
                            bound);
            }
        }
    }
}

TEST(ReconstructFastTimeBase, SlowOrNoisyBlocksAreInterpolatedWithinTheReceivedRange) {
    struct Case {
        const char* name;
        Signal signal;
        double noise;
    };
    const Case cases[] = {
        {"1 kHz sine: a quarter of a period in the block", [](double t) { return 100 * std::sin(2 * kPi * 1e3 * t); }, 0},
        {"noise alone", [](double) { return 0.0; }, 40},
        {"a step", [](double t) { return t < 100e-6 ? -60.0 : 60.0; }, 0},
        {"a sine drowned in noise", [](double t) { return 20 * std::sin(2 * kPi * 200e3 * t); }, 40},
    };
    for (int index = 0; index <= 3; ++index) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at index " + std::to_string(index));
            const std::vector<int> block = Block(c.signal, c.noise);
            const Result r = Reconstruct(index, block);
            EXPECT_EQ(r.trace, FastTrace::Interpolated);
            const auto [lo, hi] = std::minmax_element(block.begin() + 2, block.end());
            for (int k = 0; k < 512; ++k) {
                ASSERT_GE(r.out[k], *lo) << k;
                ASSERT_LE(r.out[k], *hi) << k;
            }
            // The received samples stand where they were taken.
            const int factor = qv::StretchFactor(index);
            for (int i = 0; 2 + i * factor < 512; ++i) ASSERT_EQ(r.out[2 + i * factor], block[2 + i]) << i;
        }
    }
}

TEST(ReconstructFastTimeBase, OtherTimeBasesAndConstantBlocks) {
    std::vector<int> block(512);
    for (int i = 0; i < 512; ++i) block[i] = (i * 37) % 101 - 50;
    const Result r = Reconstruct(4, block);
    EXPECT_EQ(r.trace, FastTrace::Captured);
    EXPECT_EQ(r.out, block);
    EXPECT_EQ(qv::StretchFactor(4), 1);
    EXPECT_EQ(qv::StretchFactor(-1), 1);
    const Result flat = Reconstruct(0, std::vector<int>(512, 17));
    EXPECT_EQ(flat.trace, FastTrace::Interpolated);
    EXPECT_EQ(flat.out, std::vector<int>(512, 17));
}

TEST(EstimatePeriod, FindsThePeriodFarCloserThanABin) {
    // 23.37 periods in 510 samples.
    std::vector<int> v(510);
    for (int i = 0; i < 510; ++i) v[i] = static_cast<int>(std::lround(100 * std::sin(2 * kPi * 23.37 * i / 510)));
    const qv::PeriodEstimate e = qv::EstimatePeriod(v.data(), 510);
    EXPECT_TRUE(e.periodic);
    EXPECT_NEAR(e.period, 510 / 23.37, 510 / 23.37 * 2e-4);
    EXPECT_LT(e.predictionError, 0.05);
    // Three periods are too few.
    for (int i = 0; i < 510; ++i) v[i] = static_cast<int>(std::lround(100 * std::sin(2 * kPi * 3.0 * i / 510)));
    EXPECT_FALSE(qv::EstimatePeriod(v.data(), 510).periodic);
}

// Periods from 330 kHz to 700 kHz at the instrument's 2 MHz: a search over
// lags of many periods could land a whole period off and divide by the
// wrong count (413 kHz came out 4.7498 samples, not 4.8426).
TEST(EstimatePeriod, HighFrequenciesToWithinAHundredthOfAPercent) {
    for (const double hz : {330e3, 413e3, 450e3, 700e3, 953e3}) {
        std::vector<int> v(510);
        for (int i = 0; i < 510; ++i) v[i] = static_cast<int>(std::lround(80 * std::sin(2 * kPi * hz * i * kDt + 0.4)));
        const qv::PeriodEstimate e = qv::EstimatePeriod(v.data(), 510);
        EXPECT_TRUE(e.periodic) << hz;
        EXPECT_NEAR(e.period, 2e6 / hz, 1e-4 * 2e6 / hz) << hz;
        EXPECT_LT(e.predictionError, 0.05) << hz;
    }
}

// A block that no one period describes: 413 kHz for half the block, then
// 431 kHz. Its spectrum still has one clear peak, but the fold on any
// period scatters, so the block is not periodic.
TEST(EstimatePeriod, AFoldThatScattersIsNotPeriodic) {
    std::vector<int> v(510);
    double phase = 0.4;
    for (int i = 0; i < 510; ++i) {
        v[i] = static_cast<int>(std::lround(80 * std::sin(phase)));
        phase += 2 * kPi * (i < 255 ? 413e3 : 431e3) * kDt;
    }
    const qv::PeriodEstimate e = qv::EstimatePeriod(v.data(), 510);
    EXPECT_FALSE(e.periodic) << e.period << " " << e.predictionError;
    EXPECT_GT(e.predictionError, qv::kMaxPredictionError);
}

}  // namespace
