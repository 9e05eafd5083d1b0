/*
 * Checks the wording of the plot's readouts and axis labels: which unit a value is shown in, how
 * many decimals it gets and where round ticks fall.
 */
#include <gtest/gtest.h>

#include "analyser/PlotText.h"

namespace {

// The unit follows the magnitude and the sign is kept, so -0.06 s reads -60.000 ms. Zero and
// infinite frequencies have no usable figure and read as dashes.
TEST(PlotText, UnitsFollowTheSize) {
    const struct {
        std::string got, want;
    } cases[] = {
        {qv::PositionText(3599.99975), "3599.999750 s"},
        {qv::DurationText(2.5e-3), "2.500 ms"},
        {qv::DurationText(3600), "3600.000 s"},
        {qv::DurationText(250e-6), "250.000 us"},
        {qv::DurationText(-0.06), "-60.000 ms"},
        {qv::VoltageText(1.25), "1.250 V"},
        {qv::VoltageText(-0.52), "-520.0 mV"},
        {qv::VoltageText(0), "0.000 V"},
        {qv::FrequencyText(400), "400.000 Hz"},
        {qv::FrequencyText(1250), "1.250 kHz"},
        {qv::FrequencyText(0), "---"},
        {qv::FrequencyText(1.0 / 0.0), "---"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(PlotText, TicksAreRoundAndLabelledWithTheDecimalsTheStepNeeds) {
    // 3600 / 8 is 450, which goes up to a round step of 500: ticks at 0 to 3500.
    std::vector<qv::AxisTick> t = qv::AxisTicks(0, 3600, 8);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().label, "0");
    EXPECT_EQ(t[1].label, "500");
    EXPECT_EQ(t.back().label, "3500");

    // Near the end of an hour at single samples: 0.5 ms apart.
    t = qv::AxisTicks(3599.9951, 3599.9989, 8);
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0].label, "3599.9955");
    EXPECT_EQ(t[1].label, "3599.9960");

    // 8.6 / 8 is just over 1, so the step becomes 2 and the ticks are -4, -2, 0, 2 and 4.
    t = qv::AxisTicks(-4.3, 4.3, 8);
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0].label, "-4");
    EXPECT_EQ(t[2].label, "0");  // never "-0"

    EXPECT_TRUE(qv::AxisTicks(1, 1, 5).empty());
    EXPECT_TRUE(qv::AxisTicks(2, 1, 5).empty());
}

}  // namespace
