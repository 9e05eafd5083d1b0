// Measurements of a run of screen values of any length (a log's range)
// against the block form the live screen uses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/BlockMeasurements.h"

namespace {

std::vector<int> SinePixels(std::size_t n, double period, int amplitude) {
    std::vector<int> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<int>(std::lround(amplitude * std::sin(2 * 3.14159265358979 * i / period)));
    return v;
}

TEST(MeasurePixelRun, MatchesTheBlockFormUpToABlockAndMeasuresEverySampleBeyond) {
    std::vector<float> buffer;
    const std::vector<int> block = SinePixels(1000, 80, 60);
    for (int volts : {0, 2, 5}) {
        const qv::ChannelMeasurements a = qv::MeasurePixels(block.data(), block.size(), volts, 250e-6, false);
        const qv::ChannelMeasurements b =
            qv::MeasurePixelRun(block.data(), block.size(), volts, 250e-6, false, buffer);
        for (int m = 0; m < qv::kMeasurementCount; ++m) {
            const auto which = static_cast<qv::Measurement>(m);
            EXPECT_EQ(qv::FormatMeasurement(a, which), qv::FormatMeasurement(b, which)) << volts << " " << m;
        }
    }
    // A peak far past the block's 1024 samples counts in a run.
    std::vector<int> run = SinePixels(50000, 80, 60);
    qv::ChannelMeasurements r = qv::MeasurePixelRun(run.data(), run.size(), 2, 250e-6, false, buffer);
    ASSERT_TRUE(r.frequency);
    EXPECT_NEAR(*r.frequency, 1.0 / (80 * 250e-6), 1.0);
    run[40000] = 140;
    r = qv::MeasurePixelRun(run.data(), run.size(), 2, 250e-6, false, buffer);
    ASSERT_TRUE(r.maximum);
    EXPECT_NEAR(*r.maximum, 140 * 1.0 / 50, 1e-6);  // "1 V/div"
    // "GND" has no volts to measure.
    EXPECT_FALSE(qv::MeasurePixelRun(run.data(), run.size(), 6, 250e-6, true, buffer).mean);
}

}  // namespace
