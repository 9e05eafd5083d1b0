// Measurements of decoded blocks: the converter's scale and the time bases'
// sample intervals, and the over-range flag from the converter's ends.
#include "dsp/BlockMeasurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Decoding.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(CaptureSampleInterval, FollowsTheTimeBaseAndTheInstrumentsRates) {
    struct Case {
        int index;
        double seconds;
    };
    const Case cases[] = {
        {0, 0.5e-6}, {3, 0.5e-6}, {4, 0.5e-6}, {5, 1e-6},  {6, 1e-6},   {9, 10e-6},
        {11, 40e-6}, {14, 400e-6}, {16, 2e-3}, {17, 4e-3}, {18, 4e-3},
    };
    for (const Case& c : cases) EXPECT_NEAR(qv::CaptureSampleInterval(c.index), c.seconds, c.seconds * 1e-9) << c.index;
}

// A raw block as the instrument sends it: a sine of the given amplitude in
// volts at "1 V/div" (1.7636 pixels per count, 50 pixels per volt).
std::vector<unsigned char> RawSine(double volts, double offset, double cycles, int clipAt = 256) {
    std::vector<unsigned char> raw(1024);
    for (int i = 0; i < 512; ++i) {
        const double v = offset + volts * std::sin(2 * kPi * cycles * i / 512);
        long counts = 112 + std::lround(v * 50 / 1.7636493);
        counts = std::max(0L, std::min(counts, static_cast<long>(std::min(clipAt, 255))));
        raw[2 * i] = static_cast<unsigned char>(counts);
        raw[2 * i + 1] = 112;
    }
    return raw;
}

qv::DecodedBlock Decode(const std::vector<unsigned char>& raw, int voltsIndex, int timeBase) {
    qv::DecodeSettings settings;
    settings.firmwareVersion = 120;
    settings.channels[0].voltsIndex = voltsIndex;
    settings.channels[1].voltsIndex = voltsIndex;
    settings.timeBaseIndex = timeBase;
    std::vector<int> w1(qv::kWorkLength), w2(qv::kWorkLength), scratch(qv::kWorkLength);
    qv::DecodedBlock block;
    qv::DecodeBlock(raw.data(), settings, {{w1.data(), w2.data()}, scratch.data()}, block);
    return block;
}

TEST(DecodeBlock, MeasuresTheReceivedSamplesInVolts) {
    // 1.5 V sine with 0.5 V offset, 20.3 periods per block at "250 us/div".
    const qv::DecodedBlock b = Decode(RawSine(1.5, 0.5, 20.3), 2, 9);
    const qv::ChannelMeasurements& m = b.channels[0].measurements;
    ASSERT_TRUE(m.maximum && m.peakToPeak && m.frequency);
    // 2 % of the converter's span at "1 V/div" (256 counts of 35 mV).
    const double tolerance = 0.02 * 256 * 1.7636493 / 50;
    EXPECT_NEAR(*m.maximum, 2.0, tolerance);
    EXPECT_NEAR(*m.minimum, -1.0, tolerance);
    EXPECT_NEAR(*m.mean, 0.5, tolerance);
    EXPECT_NEAR(*m.acRms, 1.5 / std::sqrt(2.0), tolerance);
    // The samples are 10 us apart: 20.3 periods in 5.12 ms.
    EXPECT_NEAR(*m.frequency / (20.3 / 5.12e-3), 1.0, 0.005);
    EXPECT_FALSE(b.channels[0].overRange);
    // CH2 sits at the centre: flat, no frequency.
    EXPECT_NEAR(*b.channels[1].measurements.maximum, 0.0, 1e-9);
    EXPECT_FALSE(b.channels[1].measurements.frequency);
}

TEST(DecodeBlock, FastTimeBasesMeasureTheSamplesBeforeTheStretch) {
    // 40.3 periods in 512 samples of 0.5 us, shown at "500 ns/div".
    const qv::DecodedBlock b = Decode(RawSine(1.0, 0.0, 40.3), 2, 1);
    ASSERT_TRUE(b.channels[0].measurements.frequency);
    EXPECT_NEAR(*b.channels[0].measurements.frequency / (40.3 / 256e-6), 1.0, 0.005);
}

TEST(DecodeBlock, ConverterEndsMarkTheChannelOverRange) {
    const qv::DecodedBlock clipped = Decode(RawSine(5.0, 0.0, 8.3), 2, 9);
    EXPECT_TRUE(clipped.channels[0].overRange);
    EXPECT_TRUE(clipped.channels[0].measurements.overRange);
    EXPECT_FALSE(clipped.channels[1].overRange);
    // Pairs 0 and 1 (a capture block's length bytes) are not samples.
    std::vector<unsigned char> raw = RawSine(1.0, 0.0, 8.3);
    raw[0] = 0;
    raw[2] = 255;
    EXPECT_FALSE(Decode(raw, 2, 9).channels[0].overRange);
    EXPECT_FALSE(qv::ReachesConverterEnds(raw.data(), 512, 0));
    raw[4] = 255;
    EXPECT_TRUE(qv::ReachesConverterEnds(raw.data(), 512, 0));
}

TEST(MeasurePixels, GndAndNoSelectionMeasureNothing) {
    const std::vector<int> v(300, 20);
    EXPECT_FALSE(qv::MeasurePixels(v.data(), v.size(), 6, 1e-5, false).maximum);
    EXPECT_FALSE(qv::MeasurePixels(v.data(), v.size(), -1, 1e-5, false).maximum);
    EXPECT_NEAR(*qv::MeasurePixels(v.data(), v.size(), 2, 1e-5, false).maximum, 0.4, 1e-6);
}

}  // namespace
