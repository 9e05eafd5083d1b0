// The transform against a direct DFT, the peak rule and the bad-size exit.
#include "dsp/Spectrum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <thread>
#include <vector>

namespace {

using qv::ComplexFft;
using qv::ComputeSpectrum;
using qv::PeakBin;

// A double, so the reference angles are good to double precision even though the sums run in long
// double. That is still far finer than the float results under test.
constexpr double kPi = 3.14159265358979323846;

// Direct DFT in long double with exact angle reduction, as the reference.
std::vector<std::complex<long double>> DirectDft(const std::vector<std::complex<long double>>& x,
                                                 bool inverse = false) {
    // Works for any length, since it sums over all samples for each bin. The cost is n squared,
    // which is why the tests use it up to 1024 points and not for the 2^17 transform.
    const int n = static_cast<int>(x.size());
    std::vector<std::complex<long double>> out(n);
    const long double sign = inverse ? 1.0L : -1.0L;
    for (int k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (int j = 0; j < n; ++j) {
            // Whole turns are dropped in integers before the division, so cos and sin get an angle
            // below one turn. With n = 512, j = 300 and k = 400, the product 120000 leaves 192,
            // which is 0.375 of a turn.
            const long double angle = sign * 2.0L * kPi * static_cast<long double>((static_cast<long long>(j) * k) % n) / n;
            sum += x[j] * std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        // The division by n sits in the inverse alone, so ComplexFft has to scale its inverse the
        // same way to agree.
        out[k] = inverse ? sum / static_cast<long double>(n) : sum;
    }
    return out;
}

std::vector<long double> DirectMagnitudes(const std::vector<int>& samples) {
    std::vector<std::complex<long double>> x(samples.begin(), samples.end());
    const auto X = DirectDft(x);
    std::vector<long double> mags(X.size());
    for (std::size_t k = 0; k < X.size(); ++k) mags[k] = std::abs(X[k]);
    return mags;
}

// Largest error of bins 1..255 relative to the largest magnitude. A float
// transform of 2^9 points through 8 butterfly stages stays within a few
// single-precision ulps of the spectrum's scale.
double SpectrumError(const std::vector<int>& samples, const float* spectrum) {
    const auto ref = DirectMagnitudes(samples);
    long double scale = 0, worst = 0;
    // Bin 0 is left out of the scale, so a signal's offset can't loosen the tolerance: an offset
    // of 40 alone would put 20480 there. The input needs some content in bins 1 to 255, or the
    // final division is zero by zero.
    for (int k = 1; k < 256; ++k) scale = std::max(scale, ref[k]);
    for (int k = 1; k < 256; ++k) worst = std::max(worst, std::fabs(ref[k] - static_cast<long double>(spectrum[k])));
    return static_cast<double>(worst / scale);
}

constexpr double kSingleTolerance = 8 * 1.1920929e-7;  // 8 float ulps of the scale

// Cycles are periods per 512 samples, so a whole number lands on one bin with magnitude near 256
// times the amplitude, and a fraction such as 3.3 spreads over many bins. The rounding to integers
// adds no error to the comparisons, because the reference gets the same rounded samples.
std::vector<int> Sine(double cycles, double amplitude, double offset = 0, double phase = 0) {
    std::vector<int> x(512);
    for (int j = 0; j < 512; ++j)
        x[j] = static_cast<int>(std::lround(offset + amplitude * std::sin(2 * kPi * cycles * j / 512 + phase)));
    return x;
}

TEST(ComputeSpectrum, MatchesDirectDftOnRandomBlocks) {
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 8; ++trial) {
        std::uniform_int_distribution<int> dist(-300, 300);
        std::vector<int> x(512);
        // One generator runs on through all trials, so the blocks differ from each other while the
        // fixed seed repeats them from run to run.
        for (int& v : x) v = dist(rng);
        float spectrum[256] = {};
        ComputeSpectrum(512, x.data(), spectrum);
        EXPECT_LT(SpectrumError(x, spectrum), kSingleTolerance) << "trial " << trial;
        // The spectrum is already filled by the call above, so PeakBin sees the same magnitudes
        // whichever argument is evaluated first.
        EXPECT_EQ(ComputeSpectrum(512, x.data(), spectrum), PeakBin(spectrum, 256)) << "trial " << trial;
    }
}

TEST(ComputeSpectrum, MatchesDirectDftOnSinesAndEveryBinIsCorrectWhereItMatters) {
    // Tones on a bin and between bins, including 1 and 255, the two ends of the range that is
    // written.
    const std::vector<std::vector<int>> inputs = {Sine(7, 200), Sine(3.3, 150, 40, 0.5), Sine(100.5, 90, -20),
                                                  Sine(255, 100), Sine(1, 250)};
    for (std::size_t n = 0; n < inputs.size(); ++n) {
        float spectrum[256] = {};
        ComputeSpectrum(512, inputs[n].data(), spectrum);
        EXPECT_LT(SpectrumError(inputs[n], spectrum), kSingleTolerance) << "input " << n;
        // Strong bins also agree bin by bin.
        const auto ref = DirectMagnitudes(inputs[n]);
        // This is much tighter than the check against the scale. For the amplitude of 200 the peak
        // is about 51200, so that check lets a bin of 1000 be off by 0.05, or 5e-5 of itself,
        // against 2e-6 here. Weak bins are skipped because their error follows the largest bin,
        // not their own size.
        for (int k = 1; k < 256; ++k)
            if (ref[k] > 1000) {
                EXPECT_NEAR(spectrum[k] / ref[k], 1.0, 2e-6) << "input " << n << " bin " << k;
            }
    }
}

TEST(ComputeSpectrum, WritesBinsOneTo255AndLeavesBinZero) {
    std::vector<int> x = Sine(5, 100, 50);
    // One element more than the spectrum needs, as a guard behind bin 255. The fill of -1 can't be
    // a magnitude, so an untouched element is told from a written one.
    float spectrum[257];
    std::fill(std::begin(spectrum), std::end(spectrum), -1.0f);
    ComputeSpectrum(512, x.data(), spectrum);
    EXPECT_EQ(spectrum[0], -1.0f);
    EXPECT_EQ(spectrum[256], -1.0f);
    for (int k = 1; k < 256; ++k) EXPECT_GE(spectrum[k], 0.0f) << k;
}

TEST(ComputeSpectrum, SevenCycleSinePeaksAtBinSeven) {
    // The phase moves energy between the real and imaginary parts, but the magnitude and so the
    // peak must stay put.
    for (double phase : {0.0, 0.7, 2.0}) {
        const auto x = Sine(7, 120, 10, phase);
        float spectrum[256] = {};
        EXPECT_EQ(ComputeSpectrum(512, x.data(), spectrum), 7) << phase;
    }
}

TEST(ComputeSpectrum, AllZeroBlockGivesZeroMagnitudesAndPeak255) {
    std::vector<int> x(512, 0);
    float spectrum[256];
    // Filled with 5 so that the zeros expected below prove the bins were written.
    std::fill(std::begin(spectrum), std::end(spectrum), 5.0f);
    EXPECT_EQ(ComputeSpectrum(512, x.data(), spectrum), 255);
    for (int k = 1; k < 256; ++k) EXPECT_EQ(spectrum[k], 0.0f) << k;
}

TEST(ComputeSpectrum, ExactlyEqualBinsGoToTheHigherBin) {
    // Impulses at 0 and 256: X[k] = 1 + (-1)^k, exactly 2 at every even bin
    // and 0 at every odd one. The last of the tied bins is 254.
    std::vector<int> x(512, 0);
    x[0] = 1;
    x[256] = 1;
    float spectrum[256] = {};
    EXPECT_EQ(ComputeSpectrum(512, x.data(), spectrum), 254);
    // Compared exactly, because the tie depends on it: a rounding difference between two even bins
    // would move the peak.
    for (int k = 1; k < 256; ++k) ASSERT_EQ(spectrum[k], k % 2 == 0 ? 2.0f : 0.0f) << k;

    // A single impulse makes every bin exactly 1: the highest, 255, wins.
    std::vector<int> delta(512, 0);
    // Sample 0 is multiplied by 1 in every bin, so its height of 3 comes through unchanged.
    delta[0] = 3;
    EXPECT_EQ(ComputeSpectrum(512, delta.data(), spectrum), 255);
    for (int k = 1; k < 256; ++k) ASSERT_EQ(spectrum[k], 3.0f) << k;
}

TEST(PeakBin, StrongestBinWithTiesToTheHigherAndBinZeroIgnored) {
    struct Case {
        std::vector<float> mags;
        int peak;
    };
    // The length of each list is the bin count passed on, so an all-zero list of 4 gives bin 3,
    // its last index, and not a special value for no peak.
    const std::vector<Case> cases = {
        {{100, 1, 5, 3}, 2},         // bin 0 never competes
        {{0, 4, 4, 1}, 2},           // tie: higher bin
        {{0, 9, 2, 9, 0}, 3},        // tie across a gap
        {{0, 0, 0, 0}, 3},           // all zero: last bin
        {{0, 7, 0, 0, 0}, 1},        // first bin alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeakBin(c.mags.data(), static_cast<int>(c.mags.size())), c.peak);
}

TEST(ComplexFft, ForwardAndInverseMatchDirectDftForEverySmallSize) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int bits = 1; bits <= 10; ++bits) {
        const int n = 1 << bits;
        std::vector<float> re(n), im(n), outRe(n), outIm(n);
        for (int j = 0; j < n; ++j) {
            re[j] = dist(rng);
            im[j] = dist(rng);
        }
        std::vector<std::complex<long double>> x(n);
        for (int j = 0; j < n; ++j) x[j] = {re[j], im[j]};
        // Both directions read the same input, which stays intact because the output goes to
        // separate arrays.
        for (bool inverse : {false, true}) {
            ComplexFft(n, inverse, re.data(), im.data(), outRe.data(), outIm.data());
            const auto X = DirectDft(x, inverse);
            long double scale = 0, worst = 0;
            for (int k = 0; k < n; ++k) scale = std::max(scale, std::abs(X[k]));
            for (int k = 0; k < n; ++k)
                worst = std::max(worst, std::abs(X[k] - std::complex<long double>(outRe[k], outIm[k])));
            // The allowance grows with the number of stages, one per bit: 2.4e-7 for 2 points and
            // 2.4e-6 for 1024.
            EXPECT_LT(static_cast<double>(worst / scale), 2 * bits * 1.2e-7) << "n " << n << " inverse " << inverse;
        }
    }
}

TEST(ComplexFft, MissingImaginaryInputCountsAsZerosAndInPlaceMatchesOutOfPlace) {
    const int n = 64;
    std::vector<float> re(n), zeros(n, 0.0f), aRe(n), aIm(n), bRe(n), bIm(n);
    for (int j = 0; j < n; ++j) re[j] = static_cast<float>((j * 37) % 11) - 5.0f;
    ComplexFft(n, false, re.data(), zeros.data(), aRe.data(), aIm.data());
    std::fill(bIm.begin(), bIm.end(), 42.0f);  // stale contents must not leak in
    ComplexFft(n, false, re.data(), nullptr, bRe.data(), bIm.data());
    EXPECT_EQ(aRe, bRe);
    EXPECT_EQ(aIm, bIm);

    // Copies, since the transform overwrites its input when both pairs of pointers are the same.
    // The results must then equal the separate-output ones bit for bit, not just closely.
    std::vector<float> inRe = re, inIm(n, 0.0f);
    ComplexFft(n, false, inRe.data(), inIm.data(), inRe.data(), inIm.data());
    EXPECT_EQ(inRe, aRe);
    EXPECT_EQ(inIm, aIm);
}

TEST(ComplexFft, SizesAboveTheBitReversalTablesStillTransform) {
    const int n = 1 << 17;
    std::vector<float> re(n, 0.0f), outRe(n), outIm(n);
    re[1] = 1.0f;  // X[k] = e^(-2 pi i k/n)
    ComplexFft(n, false, re.data(), nullptr, outRe.data(), outIm.data());
    // A quarter of the way, at n / 4, the expected value is (0, -1). At n - 1 the angle is one
    // step short of a full turn, so small index errors show at both ends.
    for (int k : {0, 1, 12345, n / 4, n - 1}) {
        const double angle = -2 * kPi * k / n;
        EXPECT_NEAR(outRe[k], std::cos(angle), 1e-4) << k;
        EXPECT_NEAR(outIm[k], std::sin(angle), 1e-4) << k;
    }
}

TEST(ComplexFft, FirstUseFromSeveralThreadsAtOnceAgrees) {
    // Each test runs in its own process, so the tables are built here, by
    // whichever thread gets there first.
    const auto x = Sine(9, 100);
    float expected[256] = {};
    // Sized before the threads start, so the references they hold stay valid and each thread
    // writes to its own row.
    std::vector<std::vector<float>> results(6, std::vector<float>(256, 0.0f));
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&x, &r] { ComputeSpectrum(512, x.data(), r.data()); });
    for (auto& t : threads) t.join();
    // Computed after the join on purpose: a call before the threads start would build the tables
    // on this thread and leave nothing to contend for.
    ComputeSpectrum(512, x.data(), expected);
    for (const auto& r : results)
        for (int k = 1; k < 256; ++k) ASSERT_EQ(r[k], expected[k]);
}

using ComplexFftDeathTest = ::testing::Test;

TEST_F(ComplexFftDeathTest, SizeThatIsNotAPowerOfTwoEndsTheProgram) {
    float re[8] = {}, im[8] = {}, o1[8], o2[8];
    // 1 is refused too, although it is 2 to the power 0, so the smallest size accepted is 2.
    for (int n : {0, 1, 3, 6, -4}) {
        const std::string message = std::to_string(n) + " is not a power of two\n";
        // The call runs in a child process, so its exit with status 1 doesn't end the test run,
        // and the message is matched against the child's error output.
        EXPECT_EXIT(ComplexFft(n, false, re, im, o1, o2), ::testing::ExitedWithCode(1),
                    ::testing::HasSubstr(message));
    }
    std::vector<int> samples(600, 0);
    std::vector<float> spectrum(300);
    // The message names 300, not 600: the size that reaches the check is half the number of real
    // samples.
    EXPECT_EXIT(ComputeSpectrum(600, samples.data(), spectrum.data()), ::testing::ExitedWithCode(1),
                ::testing::HasSubstr("300 is not a power of two\n"));
}

}  // namespace
