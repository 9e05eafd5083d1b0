// Window functions and the kernel-matched peak interpolation.
#include "dsp/SpectrumWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <algorithm>

#include "dsp/Decoding.h"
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

namespace {

// The windowed spectrum against a direct DFT of the weighted samples in
// double precision, for every window; the rectangular one is the plain
// spectrum itself.
TEST(ComputeWindowedSpectrum, MatchesADirectTransformOfTheWeightedSamples) {
    std::vector<int> x(512);
    for (int j = 0; j < 512; ++j)
        x[j] = static_cast<int>(std::lround(90 * std::sin(2 * kPi * 17.3 * j / 512) + 20 * std::cos(2 * kPi * 88 * j / 512) + 7));
    for (SpectrumWindow w : kAll) {
        std::vector<float> got(256);
        const int peak = qv::ComputeWindowedSpectrum(512, x.data(), w, got.data());
        std::vector<double> want(256);
        double largest = 0;
        for (int k = 1; k < 256; ++k) {
            double re = 0, im = 0;
            for (int j = 0; j < 512; ++j) {
                const double v = x[j] * static_cast<double>(qv::WindowValue(w, j, 512));
                const double a = -2 * kPi * ((j * k) % 512) / 512.0;
                re += v * std::cos(a);
                im += v * std::sin(a);
            }
            want[k] = std::hypot(re, im);
            largest = std::max(largest, want[k]);
        }
        for (int k = 1; k < 256; ++k) ASSERT_NEAR(got[k], want[k], largest * 2e-6) << qv::SpectrumWindowName(w) << " " << k;
        EXPECT_EQ(peak, qv::PeakBin(got.data(), 256));
        EXPECT_EQ(peak, 17);
    }
    std::vector<float> plain(256), rect(256);
    qv::ComputeSpectrum(512, x.data(), plain.data());
    qv::ComputeWindowedSpectrum(512, x.data(), SpectrumWindow::Rectangular, rect.data());
    EXPECT_EQ(plain, rect);
}

// A tone read off the spectrum of a decoded block, through every window:
// its frequency within a tenth of a bin and its level against the tone's
// amplitude in volts, between bins too (the scalloping undone).
TEST(EstimateTone, DecodedToneBetweenBinsGivesItsFrequencyAndLevel) {
    const int voltsIndex = 2;                                // 1 V/div
    const double voltsPerUnit = 1.0 / 50;                    // a screen unit at 1 V/div
    const double stepVolts = qv::ScaleFactor(voltsIndex) * voltsPerUnit;  // one converter step
    for (SpectrumWindow w : kAll) {
        for (double cycles : {12.0, 23.37, 40.5, 101.81, 180.25}) {
            std::vector<unsigned char> raw(1024);
            const double amplitude = 45;  // converter steps
            for (int i = 0; i < 512; ++i) {
                raw[2 * i] = static_cast<unsigned char>(112 + std::lround(amplitude * std::sin(2 * kPi * cycles * i / 512 + 0.4)));
                raw[2 * i + 1] = 112;
            }
            qv::DecodeSettings settings;
            settings.firmwareVersion = 120;
            settings.channels[0].voltsIndex = voltsIndex;
            settings.spectrumWindow = static_cast<int>(w);
            std::vector<int> w1(qv::kWorkLength), w2(qv::kWorkLength), s(qv::kWorkLength);
            qv::DecodedBlock out;
            qv::DecodeBlock(raw.data(), settings, {{w1.data(), w2.data()}, s.data()}, out);
            const qv::SpectrumTone tone = qv::EstimateTone(w, out.channels[0].spectrum, 256, out.channels[0].peak);
            EXPECT_NEAR(tone.bin, cycles, 0.1) << qv::SpectrumWindowName(w) << " " << cycles;
            const double volts = tone.magnitude * qv::WindowAmplitudeScale(w, 512) * voltsPerUnit;
            const double dbv = 20 * std::log10(volts / std::sqrt(2.0));
            const double reference = 20 * std::log10(amplitude * stepVolts / std::sqrt(2.0));
            EXPECT_NEAR(dbv, reference, 0.15) << qv::SpectrumWindowName(w) << " " << cycles;
        }
    }
    // Nothing to read at a peak outside the spectrum.
    const std::vector<float> mags(256, 1.0f);
    for (int peak : {-1, 256, 1000}) {
        const qv::SpectrumTone t = qv::EstimateTone(SpectrumWindow::Hann, mags.data(), 256, peak);
        EXPECT_EQ(t.bin, 0);
        EXPECT_EQ(t.magnitude, 0);
    }
}

}  // namespace
