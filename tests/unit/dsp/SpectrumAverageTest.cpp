// The spectrum's running average: powers averaged over the last N blocks,
// started over when the settings behind the spectrum change, and the block
// decoder's use of it.
#include "dsp/SpectrumAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "dsp/Decoding.h"
#include "dsp/Spectrum.h"

namespace {

using qv::SpectrumAverage;
using qv::SpectrumAverageKey;

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Flat(float value) {
    std::vector<float> m(256, value);
    m[0] = 0;
    return m;
}

SpectrumAverageKey Blocks(int n) {
    SpectrumAverageKey k;
    k.blocks = n;
    return k;
}

// Blocks of constant magnitude a, b, c, ...: each output is the RMS of the
// last N of them.
TEST(SpectrumAverage, RootMeanSquareOfTheLastBlocks) {
    struct Case { int blocks; std::vector<float> inputs; std::vector<float> outputs; std::vector<int> counts; };
    const Case cases[] = {
        {1, {3, 4, 5}, {3, 4, 5}, {1, 1, 1}},
        {2, {3, 4, 5}, {3, 5 / std::sqrt(2.0f), std::sqrt(41 / 2.0f)}, {1, 2, 2}},
        {4, {1, 1, 7, 1, 1, 1, 1}, {1, 1, std::sqrt(17.0f), std::sqrt(13.0f), std::sqrt(13.0f), std::sqrt(13.0f), 1},
         {1, 2, 3, 4, 4, 4, 4}},
        {0, {3, 4}, {3, 4}, {1, 1}},     // below one block: no average
        {99, {3, 4}, {3, 2.5f * std::sqrt(2.0f)}, {1, 2}},  // limited to 16
    };
    for (const Case& c : cases) {
        SpectrumAverage avg;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            std::vector<float> m = Flat(c.inputs[i]);
            EXPECT_EQ(avg.Add(Blocks(c.blocks), m.data()), c.counts[i]) << c.blocks << " block " << i;
            for (int k = 1; k < 256; ++k) ASSERT_NEAR(m[k], c.outputs[i], 1e-4) << c.blocks << " block " << i;
            EXPECT_EQ(m[0], 0.0f);
        }
    }
}

// Each setting the spectrum depends on starts the average over.
TEST(SpectrumAverage, ADifferentKeyForgetsEarlierBlocks) {
    SpectrumAverageKey base = Blocks(8);
    std::vector<SpectrumAverageKey> changed(6, base);
    changed[0].timeBaseIndex = 4;
    changed[1].voltsIndex = 3;
    changed[2].dcCoupling = false;
    changed[3].corrected = false;
    changed[4].window = 2;
    changed[5].blocks = 4;
    for (const SpectrumAverageKey& key : changed) {
        SpectrumAverage avg;
        for (int i = 0; i < 5; ++i) {
            std::vector<float> m = Flat(10);
            avg.Add(base, m.data());
        }
        std::vector<float> m = Flat(2);
        EXPECT_EQ(avg.Add(key, m.data()), 1);
        EXPECT_FLOAT_EQ(m[100], 2.0f);
    }
    SpectrumAverage avg;
    std::vector<float> m = Flat(10);
    avg.Add(base, m.data());
    avg.Reset();
    m = Flat(2);
    EXPECT_EQ(avg.Add(base, m.data()), 1);
    EXPECT_FLOAT_EQ(m[100], 2.0f);
}

TEST(SpectrumAverage, AValueTheTransformCouldNotGiveCountsAsSilence) {
    SpectrumAverage avg;
    std::vector<float> m = Flat(4);
    avg.Add(Blocks(2), m.data());
    m = Flat(std::numeric_limits<float>::quiet_NaN());
    m[7] = std::numeric_limits<float>::infinity();
    avg.Add(Blocks(2), m.data());
    for (int k = 1; k < 256; ++k) ASSERT_NEAR(m[k], std::sqrt(8.0f), 1e-5) << k;
}

// Noise between tones settles: over 16 blocks of random noise the bins'
// spread shrinks to about a quarter, while a steady tone keeps its
// magnitude.
TEST(SpectrumAverage, NoiseSettlesAndASteadyToneKeepsItsMagnitude) {
    std::mt19937 rng(5);
    std::normal_distribution<double> noise(0.0, 8.0);
    SpectrumAverage avg;
    std::vector<float> single, averaged;
    for (int block = 0; block < 16; ++block) {
        std::vector<int> x(512);
        for (int j = 0; j < 512; ++j)
            x[j] = static_cast<int>(std::lround(60 * std::sin(2 * kPi * 40 * j / 512) + noise(rng)));
        std::vector<float> m(256);
        qv::ComputeSpectrum(512, x.data(), m.data());
        if (block == 0) single = m;
        avg.Add(Blocks(16), m.data());
        averaged = m;
    }
    auto spread = [](const std::vector<float>& m) {
        double sum = 0, sq = 0;
        int n = 0;
        for (int k = 60; k < 250; ++k, ++n) {
            sum += m[k];
            sq += static_cast<double>(m[k]) * m[k];
        }
        const double mean = sum / n;
        return std::sqrt(sq / n - mean * mean) / mean;
    };
    EXPECT_LT(spread(averaged), 0.4 * spread(single));
    EXPECT_NEAR(averaged[40], 60 * 256, 60 * 256 * 0.01);
}

std::vector<unsigned char> ToneBlock(double cycles, double amplitude) {
    std::vector<unsigned char> raw(1024);
    for (int i = 0; i < 512; ++i) {
        raw[2 * i] = static_cast<unsigned char>(112 + std::lround(amplitude * std::sin(2 * kPi * cycles * i / 512)));
        raw[2 * i + 1] = static_cast<unsigned char>(112 + std::lround(amplitude * std::cos(2 * kPi * cycles * i / 512)));
    }
    return raw;
}

struct Decoder {
    std::vector<int> w1 = std::vector<int>(qv::kWorkLength), w2 = std::vector<int>(qv::kWorkLength),
                     s = std::vector<int>(qv::kWorkLength);
    qv::DecodedBlock out;
    void Run(const std::vector<unsigned char>& raw, const qv::DecodeSettings& settings,
             qv::SpectrumAverages* averages = nullptr) {
        qv::DecodeBlock(raw.data(), settings, {{w1.data(), w2.data()}, s.data()}, out, averages);
    }
};

// The decoder takes the window it is told and averages when asked: two
// tones in alternate blocks give an average with both, its peak the
// stronger one.
TEST(DecodeBlockSpectrum, WindowAndAverageAsTheSettingsSay) {
    qv::DecodeSettings settings;
    settings.firmwareVersion = 120;
    settings.spectrumWindow = 1;  // Hann
    Decoder d;
    const auto raw = ToneBlock(30.0, 50);
    d.Run(raw, settings);
    EXPECT_EQ(d.out.spectrumWindow, 1);
    std::vector<float> expected(256);
    EXPECT_EQ(qv::ComputeWindowedSpectrum(512, d.out.channels[0].samples, qv::SpectrumWindow::Hann, expected.data()),
              d.out.channels[0].peak);
    for (int k = 1; k < 256; ++k) ASSERT_EQ(d.out.channels[0].spectrum[k], expected[k]) << k;

    settings.spectrumWindow = 7;  // not a window: rectangular
    d.Run(raw, settings);
    EXPECT_EQ(d.out.spectrumWindow, 0);

    settings.spectrumWindow = 0;
    settings.spectrumAveraging = 2;
    qv::SpectrumAverages averages;
    d.Run(ToneBlock(30.0, 60), settings, &averages);
    const float strong = d.out.channels[0].spectrum[30];
    d.Run(ToneBlock(70.0, 30), settings, &averages);
    EXPECT_EQ(d.out.channels[0].peak, 30);
    EXPECT_NEAR(d.out.channels[0].spectrum[30], strong / std::sqrt(2.0f), strong * 0.01);
    EXPECT_GT(d.out.channels[0].spectrum[70], 0.3f * strong);
    // A new time base starts over: only the last block counts.
    settings.timeBaseIndex = 8;
    d.Run(ToneBlock(70.0, 30), settings, &averages);
    EXPECT_EQ(d.out.channels[0].peak, 70);
    EXPECT_LT(d.out.channels[0].spectrum[30], 0.05f * strong);
}

// Each channel's average is kept under its own settings: a new V/div on CH2
// starts CH2's average over and leaves CH1's running.
TEST(DecodeBlockSpectrum, EachChannelAveragesUnderItsOwnSettings) {
    qv::DecodeSettings settings;
    settings.firmwareVersion = 120;
    settings.spectrumAveraging = 2;
    qv::SpectrumAverages averages;
    Decoder d;
    d.Run(ToneBlock(30.0, 60), settings, &averages);
    const float strong1 = d.out.channels[0].spectrum[30], strong2 = d.out.channels[1].spectrum[30];
    settings.channels[1].voltsIndex = 3;
    d.Run(ToneBlock(70.0, 30), settings, &averages);
    EXPECT_EQ(d.out.channels[0].peak, 30);
    EXPECT_NEAR(d.out.channels[0].spectrum[30], strong1 / std::sqrt(2.0f), strong1 * 0.01);
    EXPECT_EQ(d.out.channels[1].peak, 70);
    EXPECT_LT(d.out.channels[1].spectrum[30], 0.05f * strong2);
}

}  // namespace
