/*
 * Checks the small state rules behind the panel's buttons. A step function takes the current value
 * and returns the next one, in most cases with the label to show, so the tables list before, next
 * and label. Values outside the known range are fed in too, since they must lead back to a valid
 * state.
 */
#include "panel/PanelSteps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The label belongs to the state in next, not to the one in before.
struct StepCase {
    int before;
    int next;
    const char* label;
};

// Anything outside 0 to 2 restarts at 0, so 3, -1 and 255 all give the sum, just as the regular
// step from 2 does.
TEST(PanelSteps, MathModeCyclesThroughTheThreeFunctions) {
    const StepCase cases[] = {
        {0, 1, "CH1-CH2"}, {1, 2, "CH2-CH1"}, {2, 0, "CH1+CH2"},
        {3, 0, "CH1+CH2"}, {-1, 0, "CH1+CH2"}, {255, 0, "CH1+CH2"},
    };
    for (const StepCase& c : cases) {
        const qv::PanelStep s = qv::StepMathMode(c.before);
        EXPECT_EQ(s.next, c.next) << "before " << c.before;
        EXPECT_EQ(std::string(s.label), c.label) << "before " << c.before;
    }
}

// Feeds each result into the next call, 0 to 1 to 2 to 0, which shows that the returned values are
// themselves valid input.
TEST(PanelSteps, ThreeMathClicksReturnToTheSum) {
    int mode = 0;
    std::string label;
    for (int i = 0; i < 3; ++i) {
        const qv::PanelStep s = qv::StepMathMode(mode);
        mode = s.next;
        label = s.label;
    }
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(label, "CH1+CH2");
}

TEST(PanelSteps, TriggerSourceCyclesThroughChannelsAndLine) {
    const StepCase cases[] = {
        {0, 1, "CH2"}, {1, 2, "Line"}, {2, 0, "CH1"}, {7, 0, "CH1"}, {-3, 0, "CH1"},
    };
    for (const StepCase& c : cases) {
        const qv::PanelStep s = qv::StepTriggerSource(c.before);
        EXPECT_EQ(s.next, c.next) << "before " << c.before;
        EXPECT_EQ(std::string(s.label), c.label) << "before " << c.before;
    }
}

// Source 2 is the one labelled Line in the cycle above.
TEST(PanelSteps, OnlyChannelSourcesAllowATriggerModeChoice) {
    EXPECT_TRUE(qv::TriggerModeSelectable(0));
    EXPECT_TRUE(qv::TriggerModeSelectable(1));
    EXPECT_FALSE(qv::TriggerModeSelectable(2));
}

// Unknown styles go to 1 here, not to 0 as in the math and trigger cycles, so 3, -1 and 1000 step
// as if they had been 0.
TEST(PanelSteps, DrawStyleStepsAndUnknownStylesRestartAtVectorMode1) {
    const int cases[][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 1}, {-1, 1}, {1000, 1}};
    for (const auto& c : cases) EXPECT_EQ(qv::StepDrawStyle(c[0]), c[1]) << "before " << c[0];
}

TEST(PanelSteps, HintCountdownStopsAtZero) {
    const int cases[][2] = {{3, 2}, {1, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : cases) EXPECT_EQ(qv::TickHintCountdown(c[0]), c[1]) << "from " << c[0];
    int hint = qv::kDrawStyleHintTicks;
    // Ten ticks must be enough to use up the starting value. The ticks left over check that the
    // count stays at zero.
    for (int i = 0; i < 10; ++i) hint = qv::TickHintCountdown(hint);
    EXPECT_EQ(hint, 0);
}

TEST(PanelSteps, CalFrequencyAndCursorChannelFlip) {
    const StepCase cal[] = {{0, 1, "CAL 10kHz"}, {1, 0, "CAL 1kHz"}};
    for (const StepCase& c : cal) {
        const qv::PanelStep s = qv::FlipCalFrequency(c.before);
        EXPECT_EQ(s.next, c.next);
        EXPECT_EQ(std::string(s.label), c.label);
    }
    const StepCase cursor[] = {{0, 1, "CH2"}, {1, 0, "CH1"}};
    for (const StepCase& c : cursor) {
        const qv::PanelStep s = qv::FlipCursorChannel(c.before);
        EXPECT_EQ(s.next, c.next);
        EXPECT_EQ(std::string(s.label), c.label);
    }
}

TEST(PanelSteps, ToggleLabelsNameTheirState) {
    EXPECT_STREQ(qv::OnOffLabel(true), "ON");
    EXPECT_STREQ(qv::OnOffLabel(false), "OFF");
    EXPECT_STREQ(qv::CouplingLabel(true), "AC");
    EXPECT_STREQ(qv::CouplingLabel(false), "DC");
    EXPECT_STREQ(qv::EdgeLabel(true), "Rising");
    EXPECT_STREQ(qv::EdgeLabel(false), "Falling");
}

TEST(PanelSteps, RecordingStartsAtTwoPointFiveMillisecondsPerDivision) {
    // Covers both sides of the limit: 0 to 11 are refused and 12 to 18 allowed.
    for (int index = 0; index <= 18; ++index)
        EXPECT_EQ(qv::RecordingAllowed(index), index >= 12) << "time base " << index;
}

}  // namespace
