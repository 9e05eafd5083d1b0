// Window functions and the kernel-matched peak interpolation.
#include "dsp/SpectrumWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Spectrum.h"

namespace {

using qv::SpectrumWindow;

constexpr double kPi = 3.14159265358979323846;
constexpr SpectrumWindow kAll[] = {SpectrumWindow::Rectangular, SpectrumWindow::Hann,
                                   SpectrumWindow::BlackmanHarris, SpectrumWindow::FlatTop};

// Magnitudes of bins 0..n/2 of a windowed tone of `cycles` periods in n samples.
std::vector<float> ToneMagnitudes(SpectrumWindow w, double cycles, int n, double amplitude = 1.0) {
    std::vector<float> re(n), im(n);
    for (int j = 0; j < n; ++j)
        re[j] = static_cast<float>(amplitude * std::cos(2 * kPi * cycles * j / n + 0.3) * qv::WindowValue(w, j, n));
    qv::ComplexFft(n, false, re.data(), nullptr, re.data(), im.data());
    std::vector<float> mags(n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k) mags[k] = std::hypot(re[k], im[k]);
    return mags;
}

// A pure tone between bins: the interpolated peak within a tenth of a bin
// (the requirement) for every window, and far closer where leakage from the
// negative frequency is small.
TEST(InterpolatePeak, ToneBetweenBinsWithinATenthOfABinForEveryWindow) {
    for (SpectrumWindow w : kAll) {
        for (double cycles : {10.0, 23.37, 50.5, 101.81, 200.25}) {
            const auto mags = ToneMagnitudes(w, cycles, 512);
            const int peak = qv::PeakBin(mags.data(), 256);
            const double f = qv::InterpolatePeak(w, mags.data(), 257, peak);
            EXPECT_NEAR(f, cycles, 0.1) << qv::SpectrumWindowName(w) << " " << cycles;
            EXPECT_NEAR(f, cycles, 0.02) << qv::SpectrumWindowName(w) << " " << cycles;
        }
    }
}

// The amplitude scale turns a tone's on-bin magnitude into its amplitude;
// the flat top keeps it within a fraction of a percent between bins too.
TEST(WindowAmplitudeScale, OnBinToneReadsItsAmplitude) {
    for (SpectrumWindow w : kAll) {
        const auto mags = ToneMagnitudes(w, 40.0, 512, 2.5);
        EXPECT_NEAR(mags[40] * qv::WindowAmplitudeScale(w, 512), 2.5, 2.5e-5) << qv::SpectrumWindowName(w);
    }
    const auto between = ToneMagnitudes(SpectrumWindow::FlatTop, 40.5, 512, 2.5);
    EXPECT_NEAR(std::max(between[40], between[41]) * qv::WindowAmplitudeScale(SpectrumWindow::FlatTop, 512), 2.5,
                0.01);
}

TEST(WindowKernel, MatchesTheTransformOfTheWindow) {
    for (SpectrumWindow w : kAll) {
        const auto onBin = ToneMagnitudes(w, 64.0, 512);
        for (int d = 1; d <= 3; ++d)
            EXPECT_NEAR(onBin[64 + d] / onBin[64], std::fabs(qv::WindowKernel(w, d)), 1e-4)
                << qv::SpectrumWindowName(w) << " " << d;
        const auto half = ToneMagnitudes(w, 64.5, 512);
        EXPECT_NEAR(half[64] / onBin[64], std::fabs(qv::WindowKernel(w, 0.5)), 5e-3) << qv::SpectrumWindowName(w);
    }
}

TEST(InterpolatePeak, EdgeAndEmptyBinsComeBackAsTheyAre) {
    const std::vector<float> zeros(257, 0.0f);
    EXPECT_EQ(qv::InterpolatePeak(SpectrumWindow::Hann, zeros.data(), 257, 40), 40.0);
    const auto mags = ToneMagnitudes(SpectrumWindow::Hann, 10.3, 512);
    EXPECT_EQ(qv::InterpolatePeak(SpectrumWindow::Hann, mags.data(), 257, 0), 0.0);
    EXPECT_EQ(qv::InterpolatePeak(SpectrumWindow::Hann, mags.data(), 257, 256), 256.0);
}

}  // namespace
