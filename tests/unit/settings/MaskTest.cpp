// The mask: a band around a trace in volts, widened along time; blocks
// passing and failing it over a table; blocks it cannot test.
#include "settings/Mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using qv::Mask;
using qv::MaskVerdict;

constexpr int kCount = 512;
constexpr int kVolts1 = 2;  // "1 V/div": 50 screen units a volt

std::vector<int> Sine(double units, double phase = 0) {
    std::vector<int> v(kCount);
    for (int i = 0; i < kCount; ++i) v[i] = static_cast<int>(std::lround(units * std::sin(i * 0.1 + phase)));
    return v;
}

Mask SineMask(double toleranceVolts, int toleranceSamples) {
    const std::vector<int> trace = Sine(50);
    Mask m;
    m.timeBase = 9;
    m.first = 2;
    m.channels[0] = qv::MaskAround(trace.data(), 2, kCount - 2, kVolts1, toleranceVolts, toleranceSamples);
    return m;
}

MaskVerdict Verdict(const Mask& m, const std::vector<int>& ch1, int volts = kVolts1, int timeBase = 9, bool on = true) {
    qv::MaskBlock b;
    b.timeBase = timeBase;
    b.samples = {ch1.data(), nullptr};
    b.voltsIndex = {volts, kVolts1};
    b.on = {on, true};
    b.sampleCount = static_cast<int>(ch1.size());
    return qv::TestMask(m, b);
}

TEST(Mask, BandAroundTheTraceInVolts) {
    const Mask m = SineMask(0.1, 0);
    ASSERT_EQ(m.Count(), kCount - 2);
    const std::vector<int> trace = Sine(50);
    // Sample 2 of the trace is element 0 of the band: its value +- 0.1 V.
    EXPECT_NEAR(m.channels[0].low[0], trace[2] / 50.0 - 0.1, 1e-6);
    EXPECT_NEAR(m.channels[0].high[0], trace[2] / 50.0 + 0.1, 1e-6);
    EXPECT_FALSE(m.channels[1].Holds());
    // Along time the band takes in the neighbours' extremes.
    const Mask wide = SineMask(0, 3);
    for (int i = 3; i < wide.Count() - 3; ++i) {
        int lo = trace[2 + i], hi = lo;
        for (int j = -3; j <= 3; ++j) {
            lo = std::min(lo, trace[2 + i + j]);
            hi = std::max(hi, trace[2 + i + j]);
        }
        ASSERT_NEAR(wide.channels[0].low[i], lo / 50.0, 1e-6) << i;
        ASSERT_NEAR(wide.channels[0].high[i], hi / 50.0, 1e-6) << i;
    }
    // Nothing around "GND", an empty or an overlong trace.
    EXPECT_FALSE(qv::MaskAround(trace.data(), 0, kCount, qv::kVoltsGnd, 0.1, 0).Holds());
    EXPECT_FALSE(qv::MaskAround(trace.data(), 0, 0, kVolts1, 0.1, 0).Holds());
    EXPECT_FALSE(qv::MaskAround(trace.data(), 0, qv::kMaskMaxSamples + 1, kVolts1, 0.1, 0).Holds());
}

TEST(Mask, BlocksPassAndFailOverATable) {
    const Mask m = SineMask(0.1, 1);
    std::vector<int> spike = Sine(50);
    spike[300] += 10;  // 0.2 V for one sample
    std::vector<int> edge = Sine(50);
    edge[2] += 20;     // the first tested sample
    std::vector<int> untested = Sine(50);
    untested[0] = untested[1] = 400;  // before the first tested sample
    const struct {
        const char* name;
        std::vector<int> ch1;
        int volts, timeBase;
        bool on;
        MaskVerdict verdict;
    } cases[] = {
        {"the same trace", Sine(50), kVolts1, 9, true, MaskVerdict::Pass},
        {"a little smaller", Sine(46), kVolts1, 9, true, MaskVerdict::Pass},
        {"shifted within the time tolerance", Sine(50, 0.1), kVolts1, 9, true, MaskVerdict::Pass},
        {"samples outside the band's span", untested, kVolts1, 9, true, MaskVerdict::Pass},
        {"larger", Sine(60), kVolts1, 9, true, MaskVerdict::Fail},
        {"one spike", spike, kVolts1, 9, true, MaskVerdict::Fail},
        {"a spike at the first tested sample", edge, kVolts1, 9, true, MaskVerdict::Fail},
        {"shifted half a period", Sine(50, 3.14), kVolts1, 9, true, MaskVerdict::Fail},
        // The same screen values at 500 mV/div are half the volts.
        {"another V/div", Sine(50), 3, 9, true, MaskVerdict::Fail},
        {"the same volts at another V/div", Sine(100), 3, 9, true, MaskVerdict::Pass},
        {"another time base", Sine(60), kVolts1, 10, true, MaskVerdict::Untested},
        {"the channel hidden", Sine(60), kVolts1, 9, false, MaskVerdict::Untested},
        {"GND", Sine(60), qv::kVoltsGnd, 9, true, MaskVerdict::Untested},
        {"a short block", std::vector<int>(100, 0), kVolts1, 9, true, MaskVerdict::Untested},
    };
    for (const auto& c : cases) EXPECT_EQ(Verdict(m, c.ch1, c.volts, c.timeBase, c.on), c.verdict) << c.name;
    EXPECT_EQ(Verdict(Mask{}, Sine(50)), MaskVerdict::Untested) << "an empty mask";
}

}  // namespace
