// Measurement statistics over a run of blocks: mean, extremes and count of
// each value; "---" and clipped values left out; Clear starts over.
#include "dsp/MeasurementStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

using qv::ChannelMeasurements;
using qv::Measurement;
using qv::MeasurementStatistics;

// Sets just the two values the cases look at; the other measurements keep their defaults. An empty
// optional stands for a value the block could not give.
ChannelMeasurements Block(std::optional<double> maximum, std::optional<double> frequency, bool overRange = false) {
    ChannelMeasurements m;
    m.maximum = maximum;
    m.frequency = frequency;
    m.overRange = overRange;
    return m;
}

// One run of blocks and the tally expected for a single measurement of it.
struct Case {
    const char* name;
    std::vector<ChannelMeasurements> blocks;
    Measurement which;
    std::uint64_t count;
    // With a count of 0 these are placeholders and are not compared.
    double mean, minimum, maximum;  // when count > 0
};

TEST(MeasurementStatistics, MeanExtremesAndCountOverBlocks) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Left-out blocks must not enter the divisor either: 1.0, nothing, 5.0 gives 6 / 2 = 3.0,
    // where dividing by all three blocks would give 2.0. The last two cases feed the same blocks
    // and differ only in the measurement asked for.
    const Case cases[] = {
        {"three values", {Block(1.0, {}), Block(3.0, {}), Block(2.0, {})}, Measurement::Maximum, 3, 2.0, 1.0, 3.0},
        {"negative values", {Block(-1.0, {}), Block(-5.0, {})}, Measurement::Maximum, 2, -3.0, -5.0, -1.0},
        {"unmeasured blocks left out", {Block(1.0, {}), Block({}, {}), Block(5.0, {})}, Measurement::Maximum, 2, 3.0,
         1.0, 5.0},
        {"a value no block gave", {Block({}, {}), Block({}, {})}, Measurement::Maximum, 0, 0, 0, 0},
        {"non-finite left out", {Block(nan, {}), Block(2.0, {})}, Measurement::Maximum, 1, 2.0, 2.0, 2.0},
        // A clipped level is only a bound; the frequency of the same block
        // is still true and counts.
        {"clipped level left out", {Block(4.0, 1e3, true), Block(2.0, 3e3)}, Measurement::Maximum, 1, 2.0, 2.0, 2.0},
        {"clipped frequency counts", {Block(4.0, 1e3, true), Block(2.0, 3e3)}, Measurement::Frequency, 2, 2e3, 1e3,
         3e3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasurementStatistics stats;
        for (const ChannelMeasurements& b : c.blocks) stats.Add(b);
        const qv::MeasurementTally& t = stats.Of(c.which);
        EXPECT_EQ(t.count, c.count);
        // With nothing counted the tally must give empty optionals, not zeros, and the comparisons
        // below would dereference them.
        if (c.count == 0) {
            EXPECT_FALSE(t.Mean());
            EXPECT_FALSE(t.Minimum());
            EXPECT_FALSE(t.Maximum());
            continue;
        }
        // Asserted, so that the test ends here instead of dereferencing an empty mean.
        ASSERT_TRUE(t.Mean());
        EXPECT_DOUBLE_EQ(*t.Mean(), c.mean);
        EXPECT_DOUBLE_EQ(*t.Minimum(), c.minimum);
        EXPECT_DOUBLE_EQ(*t.Maximum(), c.maximum);
    }
}

TEST(MeasurementStatistics, ClearStartsOver) {
    MeasurementStatistics stats;
    stats.Add(Block(10.0, 50.0));
    stats.Clear();
    EXPECT_EQ(stats.Of(Measurement::Maximum).count, 0u);
    // A negative value after the 10.0: a maximum kept from before, or restarted at 0, would beat
    // -2.0 and show up below.
    stats.Add(Block(-2.0, {}));
    const qv::MeasurementTally& t = stats.Of(Measurement::Maximum);
    EXPECT_EQ(t.count, 1u);
    EXPECT_DOUBLE_EQ(*t.Minimum(), -2.0);
    EXPECT_DOUBLE_EQ(*t.Maximum(), -2.0);
    // The second block has no frequency, so a count other than 0 could only come from the 50.0
    // added before Clear.
    EXPECT_EQ(stats.Of(Measurement::Frequency).count, 0u);
}

TEST(MeasurementStatistics, OneValueFormatsWithoutTheClipMark) {
    // This form gets a bare value without the block's over-range flag, so it has nothing to mark.
    EXPECT_EQ(qv::FormatMeasurementValue(Measurement::Maximum, 0.25), "250 mV");
    EXPECT_EQ(qv::FormatMeasurementValue(Measurement::Frequency, {}), "---");
    ChannelMeasurements clipped = Block(0.25, {}, true);
    EXPECT_EQ(qv::FormatMeasurement(clipped, Measurement::Maximum), "250 mV?");
    // A missing value stays "---" even in a clipped block, with no question mark added.
    EXPECT_EQ(qv::FormatMeasurement(clipped, Measurement::Frequency), "---");
}

}  // namespace
