// Stretch passes, the period estimate behind them and the moving average.
#include "dsp/Reconstruction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/Spectrum.h"

namespace {

using qv::kWorkLength;
using qv::MovingAverage;
using qv::StretchTrace;

constexpr double kPi = 3.14159265358979323846;

std::vector<int> Sine(double cycles, double amplitude) {
    std::vector<int> x(512);
    for (int j = 0; j < 512; ++j) x[j] = static_cast<int>(std::lround(amplitude * std::sin(2 * kPi * cycles * j / 512)));
    return x;
}

// Every bin of a single impulse is exactly equal, so the peak is bin 255.
std::vector<int> PeakAt255() {
    std::vector<int> x(512, 0);
    x[0] = 1;
    return x;
}

struct Arrays {
    std::vector<int> work = std::vector<int>(kWorkLength, 0);
    std::vector<int> scratch = std::vector<int>(kWorkLength, 0);
    float spectrum[256] = {};
};

TEST(EstimatePeriod, IsTheInverseOf3200TimesThePeakBinAndWritesTheSpectrum) {
    float spectrum[256] = {};
    const auto seven = Sine(7, 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(qv::EstimatePeriod(seven.data(), spectrum)), 1.0 / (3200.0 * 7));
    EXPECT_GT(spectrum[7], 20000.0f);
    const auto flat = PeakAt255();
    EXPECT_DOUBLE_EQ(static_cast<double>(qv::EstimatePeriod(flat.data(), spectrum)), 1.0 / (3200.0 * 255));
    EXPECT_EQ(spectrum[7], 1.0f);
}

TEST(StretchTrace, PeakBin255InterpolatesTwoAndAHalfSamplesOn) {
    // s = 526.25 / 255 = 2.0637, so for i = 0 the filled point is
    // d = 2.5637: W[1] = S[2] + 0.5637 (S[3] - S[2]) = 156.37 -> 156.
    Arrays a;
    const int head[] = {30, 60, 100, 200, 200};
    std::copy(std::begin(head), std::end(head), a.work.begin());
    const auto period = PeakAt255();
    StretchTrace(a.work.data(), a.scratch.data(), period.data(), a.spectrum, 512, 2);
    // Before the closing average: 30, 156, 60, 200 (d = 3.5637 between two 200s).
    EXPECT_EQ(a.work[0], (30 + 156 + 60) / 3);
    EXPECT_EQ(a.work[1], (156 + 60 + 200) / 3);
    EXPECT_EQ(a.scratch[2], 100);  // the pass read from a copy
}

TEST(StretchTrace, PeakBin1ExtrapolatesFromTheLastPairAndFactorFiveWrites515Values) {
    // s = 526.25: every point lies past index 512, so each filled value is
    // S[510] + (S[511] - S[510]) (d - 510). With S[510] = 0 and S[511] = 1
    // it is d - 510 rounded.
    Arrays a;
    a.work[102] = 77;
    a.work[510] = 0;
    a.work[511] = 1;
    std::fill(a.work.begin() + 515, a.work.end(), -999);
    const auto period = Sine(1, 200);
    StretchTrace(a.work.data(), a.scratch.data(), period.data(), a.spectrum, 512, 5);
    // i = 102: W[510] = S[102]; j = 1..4 give d = 102 + 526.25 j + j / 5.
    EXPECT_EQ(a.work[510], 77);
    EXPECT_EQ(a.work[511], 118);   // 628.45 - 510
    EXPECT_EQ(a.work[512], 645);   // 1154.9 - 510
    EXPECT_EQ(a.work[513], 1171);  // 1681.35 - 510
    EXPECT_EQ(a.work[514], 1698);  // 2207.8 - 510
    EXPECT_EQ(a.work[509], 1697);  // i = 101, j = 4: 2206.8 - 510
    for (int k = 515; k < kWorkLength; ++k) ASSERT_EQ(a.work[k], -999) << k;
}

TEST(StretchTrace, HalvesRoundAwayFromZero) {
    // Peak bin 1, factor 2: d = i + 526.75, so with a step of +-2 between
    // S[510] and S[511] the value is +-(2i + 33.5), a half.
    struct Case {
        int step;
        int w509, w511;
    };
    for (const Case& c : {Case{2, 542, 544}, Case{-2, -542, -544}}) {
        Arrays a;
        a.work[510] = 0;
        a.work[511] = c.step;
        const auto period = Sine(1, 200);
        StretchTrace(a.work.data(), a.scratch.data(), period.data(), a.spectrum, 512, 2);
        EXPECT_EQ(a.work[509], c.w509) << c.step;  // i = 254
        EXPECT_EQ(a.work[511], c.w511) << c.step;  // i = 255
    }
}

TEST(StretchTrace, ExtremeValuesSaturateInsteadOfOverflowing) {
    // Offsets from a corrupt calibration file can push values to the int
    // limits; a far extrapolation must clamp, not wrap.
    Arrays a;
    a.work[510] = -2000000000;
    a.work[511] = 2000000000;
    const auto period = Sine(1, 200);
    StretchTrace(a.work.data(), a.scratch.data(), period.data(), a.spectrum, 512, 5);
    EXPECT_EQ(a.work[512], 2147483647);
    EXPECT_EQ(a.work[514], 2147483647);
    a.work[510] = 2000000000;
    a.work[511] = -2000000000;
    StretchTrace(a.work.data(), a.scratch.data(), period.data(), a.spectrum, 512, 2);
    EXPECT_EQ(a.work[511], -2147483647 - 1);
}

TEST(StretchTrace, OtherFactorsOnlySmooth) {
    Arrays a;
    for (int i = 0; i < 512; ++i) a.work[i] = (i * 7) % 13;
    std::vector<int> expected(a.work.begin(), a.work.begin() + 512);
    MovingAverage(expected.data(), 512, 3);
    const auto period = Sine(3, 100);
    StretchTrace(a.work.data(), a.scratch.data(), period.data(), a.spectrum, 512, 3);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), a.work.begin()));
}

TEST(ReconstructFastTimeBase, ConstantTraceStaysConstantAtEveryFastTimeBase) {
    for (int index = 0; index <= 3; ++index) {
        std::vector<int> ch1(kWorkLength, 37), ch2(kWorkLength, -12), scratch(kWorkLength, 0);
        const std::vector<int> s1(512, 37), s2(512, -12);
        float sp1[256] = {}, sp2[256] = {};
        qv::ReconstructFastTimeBase(index, ch1.data(), ch2.data(), scratch.data(), s1.data(), s2.data(), sp1, sp2);
        for (int k = 0; k < 512; ++k) {
            ASSERT_EQ(ch1[k], 37) << index << " " << k;
            ASSERT_EQ(ch2[k], -12) << index << " " << k;
        }
    }
}

TEST(ReconstructFastTimeBase, RunsThePassesOfEachTimeBase) {
    struct Case {
        int index;
        std::vector<int> factors;
        bool extraAverage;
    };
    const std::vector<Case> cases = {
        {0, {5, 2, 2}, true}, {1, {5, 2}, true}, {2, {5}, true}, {3, {2}, false}, {4, {}, false}, {18, {}, false},
    };
    const auto s1 = Sine(40, 150);
    const auto s2 = Sine(23, 90);
    for (const Case& c : cases) {
        std::vector<int> ch1(kWorkLength, 0), ch2(kWorkLength, 0), scratch(kWorkLength, 0);
        std::copy(s1.begin(), s1.end(), ch1.begin());
        std::copy(s2.begin(), s2.end(), ch2.begin());
        std::vector<int> e1 = ch1, e2 = ch2, eScratch = scratch;
        float sp[256] = {};
        for (int f : c.factors) StretchTrace(e1.data(), eScratch.data(), s1.data(), sp, 512, f);
        for (int f : c.factors) StretchTrace(e2.data(), eScratch.data(), s2.data(), sp, 512, f);
        if (c.extraAverage) {
            MovingAverage(e1.data(), 512, 3);
            MovingAverage(e2.data(), 512, 3);
        }
        float sp1[256] = {}, sp2[256] = {};
        qv::ReconstructFastTimeBase(c.index, ch1.data(), ch2.data(), scratch.data(), s1.data(), s2.data(), sp1,
                                    sp2);
        EXPECT_EQ(ch1, e1) << "index " << c.index;
        EXPECT_EQ(ch2, e2) << "index " << c.index;
    }
}

TEST(MovingAverage, LooksForwardTruncatesTowardZeroAndKeepsTheLastValues) {
    struct Case {
        std::vector<int> in;
        int width;
        std::vector<int> out;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4, 5}, 3, {2, 3, 3, 4, 5}},
        {{-1, -1, 0, 5}, 3, {0, -1, 0, 5}},  // -2/3 truncates to 0, not -1
        {{-4, -4, -5, 9}, 3, {-4, -4, -5, 9}},
        {{1, 2, 3}, 3, {1, 2, 3}},  // count <= width: untouched
        {{9, 3}, 3, {9, 3}},
        {{2000000000, 2000000000, 2000000000, 1}, 3, {2000000000, 2000000000, 2000000000, 1}},  // no overflow
    };
    for (const Case& c : cases) {
        std::vector<int> a = c.in;
        MovingAverage(a.data(), static_cast<int>(a.size()), c.width);
        EXPECT_EQ(a, c.out);
    }
}

}  // namespace
