// Volts to raw bytes per range, and the sample timing per time code.
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/SimSignal.h"

using namespace qv::sim;

namespace {

// The program's conversion of a raw byte, written out here from its
// description (centre, scale 0.881824651 x gain, truncation), so the
// simulator's inverse is checked against the rule and not against itself.
int ProgramValue(int raw, int centre, int voltsIndex) {
    const float gain = voltsIndex == 0 ? 1.6f : (voltsIndex <= 3 ? 2.0f : 2.5f);
    const float k = static_cast<float>(0.881824651 * gain);
    return static_cast<int>(std::trunc(k * static_cast<float>(raw - centre)));
}

}  // namespace

TEST(RawEncoding, KnownValuesPerRange) {
    struct Case {
        double volts;
        int gainCode;
        int centre;
        int zero;
        int raw;
    } cases[] = {
        {5.0, 0, 112, 0, 147},    // one division up at 5 V/div: 50 px / 1.411 = 35.4
        {-2.0, 1, 112, 0, 84},    // one division down at 2 V/div: 28.35 counts
        {1.0, 2, 112, 0, 140},    // 1 V/div
        {0.25, 4, 112, 0, 126},   // half a division at 500 mV/div: 14.2
        {0.2, 6, 112, 0, 135},    // one division at 200 mV/div: 22.7
        {-0.1, 7, 112, 0, 89},    // 100 mV/div
        {0.0, 1, 112, 3, 115},    // the zero offset shifts the level
        {0.0, 2, 64, 0, 64},      // old firmware centre
        {1.0, 2, 64, -2, 90},     // 64 - 2 + 28
        {20.0, 1, 112, 0, 255},   // clipped high
        {-20.0, 1, 112, 0, 0},    // clipped low
        {1e6, 7, 112, 0, 255},    // absurd input still clips
        {3.0, kGainGround, 112, 4, 116},  // GND: centre plus offset, whatever the input
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawFromVolts(c.volts, c.gainCode, c.centre, c.zero), c.raw)
            << c.volts << " V at gain code " << c.gainCode;
}

TEST(RawEncoding, ProgramReadsBackTheVoltsWithinOnePixelStep) {
    // For every range and a sweep of in-range levels, the program's value is
    // within half a raw step (k / 2 pixels, the rounding) plus one pixel (its
    // truncation) of volts / (V/div) x 50.
    const int codes[] = {0, 1, 2, 4, 6, 7};
    for (int i = 0; i < 6; ++i) {
        const int code = codes[i];
        const double vdiv = VoltsPerDivision(code);
        for (double div = -3.0; div <= 3.0; div += 0.37) {
            const int raw = RawFromVolts(div * vdiv, code, 112, 0);
            const double expected = div * 50.0;
            EXPECT_NEAR(ProgramValue(raw, 112, i), expected, PixelsPerCount(code) / 2 + 1.0 + 1e-3)
                << "gain code " << code << " at " << div << " div";
        }
    }
}

TEST(RawEncoding, CentreFollowsTheFirmwareVersion) {
    EXPECT_EQ(CentreLevel(100), 64);
    EXPECT_EQ(CentreLevel(101), 64);
    EXPECT_EQ(CentreLevel(110), 112);
    EXPECT_EQ(CentreLevel(210), 112);
}

TEST(Signals, AcCouplingRemovesTheDcPart) {
    SourceConfig dc;
    dc.wave = Waveform::Dc;
    dc.offset = 1.5;
    EXPECT_DOUBLE_EQ(InputVolts(dc, false, false, 0.3, 1) - DcPart(dc, false), 0.0);

    SourceConfig sine;
    sine.wave = Waveform::Sine;
    sine.amplitude = 1.0;
    sine.frequency = 1000.0;
    sine.offset = 2.0;
    // A quarter period in: the peak, with the offset only while DC-coupled.
    EXPECT_NEAR(InputVolts(sine, false, false, 0.00025, 1), 3.0, 1e-9);
    EXPECT_NEAR(InputVolts(sine, false, false, 0.00025, 1) - DcPart(sine, false), 1.0, 1e-9);
}

TEST(Signals, ProbeOnCalibratorSeesItOnlyWhileItIsOn) {
    SourceConfig s;
    s.probeOnCalibrator = true;
    s.wave = Waveform::Sine;  // ignored while on the calibrator
    EXPECT_DOUBLE_EQ(InputVolts(s, false, false, 0.0001, 1), 0.0);
    // 1 kHz: high for the first half millisecond, low for the second.
    EXPECT_DOUBLE_EQ(InputVolts(s, true, false, 0.0001, 1), kCalibratorVolts);
    EXPECT_DOUBLE_EQ(InputVolts(s, true, false, 0.0007, 1), 0.0);
    // 10 kHz: 0.07 ms is in the second half of its period.
    EXPECT_DOUBLE_EQ(InputVolts(s, true, true, 0.00007, 1), 0.0);
    EXPECT_DOUBLE_EQ(DcPart(s, true), kCalibratorVolts / 2);
}

TEST(Signals, WaveShapes) {
    SourceConfig s;
    s.amplitude = 2.0;
    s.frequency = 100.0;  // 10 ms period
    s.wave = Waveform::Square;
    EXPECT_DOUBLE_EQ(InputVolts(s, false, false, 0.001, 1), 2.0);
    EXPECT_DOUBLE_EQ(InputVolts(s, false, false, 0.006, 1), -2.0);
    s.wave = Waveform::Triangle;
    EXPECT_NEAR(InputVolts(s, false, false, 0.0, 1), -2.0, 1e-9);
    EXPECT_NEAR(InputVolts(s, false, false, 0.0025, 1), 0.0, 1e-9);
    EXPECT_NEAR(InputVolts(s, false, false, 0.005, 1), 2.0, 1e-9);
    s.wave = Waveform::Off;
    s.offset = 1.0;
    EXPECT_DOUBLE_EQ(InputVolts(s, false, false, 0.003, 1), 0.0);
}

TEST(Signals, NoiseIsRepeatableByKeyAndHasTheAskedDeviation) {
    SourceConfig s;
    s.wave = Waveform::Noise;
    s.amplitude = 0.5;
    EXPECT_EQ(InputVolts(s, false, false, 0.0, 42), InputVolts(s, false, false, 0.0, 42));
    double sum = 0, sq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double v = InputVolts(s, false, false, 0.0, static_cast<std::uint64_t>(i));
        sum += v;
        sq += v * v;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 0.0, 0.02);
    EXPECT_NEAR(std::sqrt(sq / n - mean * mean), 0.5, 0.02);
}

TEST(Timing, SampleIntervalGivesTenOrTwentyFivePerDivision) {
    struct Case {
        int code;
        double seconds;
    } cases[] = {
        {4, 0.5e-6}, {5, 1e-6}, {6, 1e-6}, {9, 10e-6}, {11, 40e-6},
        {16, 2e-3},  {17, 4e-3}, {18, 10e-3},
    };
    for (const auto& c : cases) EXPECT_NEAR(SampleInterval(c.code), c.seconds, 1e-12) << c.code;
}

TEST(Timing, StreamRatesOfTheRecordingTimeCodes) {
    const int expected[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 500, 400, 1000, 2000, 0, 0};
    for (int code = 0; code <= 18; ++code) EXPECT_EQ(StreamMicrosPerPair(code), expected[code]);
}

TEST(Signals, APhaseLeadShiftsTheWaveByItsShareOfAPeriod) {
    SourceConfig s;
    s.amplitude = 1.5;
    s.frequency = 1000;
    s.phase = 90;  // a cosine
    EXPECT_NEAR(InputVolts(s, false, false, 0.0, 1), 1.5, 1e-12);
    EXPECT_NEAR(InputVolts(s, false, false, 0.00025, 1), 0.0, 1e-12);
    s.phase = -90;
    EXPECT_NEAR(InputVolts(s, false, false, 0.0, 1), -1.5, 1e-12);
    s.wave = Waveform::Square;
    s.phase = 180;  // the low half first
    EXPECT_DOUBLE_EQ(InputVolts(s, false, false, 0.0001, 1), -1.5);
}
