/*
 * Checks what the run controls show and do when a capture starts, stops or changes mode. The
 * outcome depends on the run mode and on the firmware group: timed versions count down on the
 * panel, while waiting versions show a waiting label and are sent an abort on stop. The view
 * functions return instructions for the widgets, where Keep and a null label mean leave it as it
 * is.
 */
#include "panel/RunControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::Visibility;
constexpr qv::RunMode Normal = qv::RunMode::Normal, Single = qv::RunMode::Single;

const int kTimedVersions[] = {100, 101, 110, 120, 200};
// The unidentified version -1 belongs here because the comparison is unsigned: it wraps to a huge
// number and so lies above 200, like 201 and 210. A signed comparison would move it to the timed
// group.
const int kWaitingVersions[] = {201, 210, -1};

TEST(RunControl, FirmwareGroupsCompareUnsigned) {
    for (int v : kTimedVersions) EXPECT_TRUE(qv::IsTimedFirmware(v)) << v;
    for (int v : kWaitingVersions) EXPECT_FALSE(qv::IsTimedFirmware(v)) << v;
}

// One row holds both the input (mode and firmware) and the expected view.
struct ViewCase {
    const char* name;
    qv::RunMode runMode;
    int firmware;
    Visibility choice;
    Visibility countdown;
    const char* label;  // nullptr: unchanged
};

void ExpectView(const qv::RunControlView& v, const ViewCase& c) {
    EXPECT_EQ(v.timeoutChoice, c.choice) << c.name;
    EXPECT_EQ(v.countdownButton, c.countdown) << c.name;
    if (!c.label) {
        EXPECT_EQ(v.countdownLabel, nullptr) << c.name;
    } else {
        // The assertion leaves this helper before a null label can reach std::string. It does not
        // end the calling test, so the remaining rows still run.
        ASSERT_NE(v.countdownLabel, nullptr) << c.name;
        EXPECT_EQ(std::string(v.countdownLabel), c.label) << c.name;
    }
}

// In Normal mode, timed firmware has both controls hidden, while waiting firmware leaves them
// untouched. In Single mode the button appears for both groups and only its label differs.
TEST(RunControl, StartShowsTheCountdownOnlyForASingleCapture) {
    const ViewCase cases[] = {
        {"Normal, timed", Normal, 120, Visibility::Hide, Visibility::Hide, nullptr},
        {"Normal, waiting", Normal, 210, Visibility::Keep, Visibility::Keep, nullptr},
        {"Single, timed", Single, 120, Visibility::Hide, Visibility::Show, "Run"},
        {"Single, waiting", Single, 210, Visibility::Hide, Visibility::Show, "Waiting"},
        {"Single, unidentified", Single, -1, Visibility::Hide, Visibility::Show, "Waiting"},
    };
    for (const ViewCase& c : cases) ExpectView(qv::ViewOnStart(c.runMode, c.firmware), c);
}

// Normal mode changes nothing on stop. In Single mode the button goes away for both groups, but
// the timeout choice returns only for timed firmware; 200 and 201 sit on either side of that
// border.
TEST(RunControl, StopInSingleModeBringsBackTheTimeoutChoiceForTimedFirmware) {
    const ViewCase cases[] = {
        {"Normal, timed", Normal, 120, Visibility::Keep, Visibility::Keep, nullptr},
        {"Normal, waiting", Normal, 210, Visibility::Keep, Visibility::Keep, nullptr},
        {"Single, timed", Single, 200, Visibility::Show, Visibility::Hide, nullptr},
        {"Single, waiting", Single, 201, Visibility::Hide, Visibility::Hide, nullptr},
    };
    for (const ViewCase& c : cases) ExpectView(qv::ViewOnStop(c.runMode, c.firmware), c);
}

// The label goes back to Run in every row, even where the button is hidden, so that an old count
// or Waiting is not left on it.
TEST(RunControl, ModeChangeResetsTheCountdownButton) {
    const ViewCase cases[] = {
        {"to Single, timed", Single, 110, Visibility::Show, Visibility::Hide, "Run"},
        {"to Single, waiting", Single, 210, Visibility::Hide, Visibility::Hide, "Run"},
        {"to Single, unidentified", Single, -1, Visibility::Hide, Visibility::Hide, "Run"},
        {"to Normal, timed", Normal, 120, Visibility::Hide, Visibility::Hide, "Run"},
        {"to Normal, waiting", Normal, 210, Visibility::Hide, Visibility::Hide, "Run"},
    };
    for (const ViewCase& c : cases) ExpectView(qv::ViewOnModeChange(c.runMode, c.firmware), c);
}

// In Single mode the two rules are opposites: 120 counts down and sends no abort, 210 does the
// reverse. In Normal mode neither applies.
TEST(RunControl, AbortOnlyForWaitingFirmwareInSingleMode) {
    EXPECT_TRUE(qv::StopSendsAbort(Single, 210));
    EXPECT_TRUE(qv::StopSendsAbort(Single, 201));
    EXPECT_FALSE(qv::StopSendsAbort(Single, 200));
    EXPECT_FALSE(qv::StopSendsAbort(Single, 120));
    EXPECT_FALSE(qv::StopSendsAbort(Normal, 210));
    EXPECT_TRUE(qv::CountsDown(Single, 120));
    EXPECT_FALSE(qv::CountsDown(Single, 210));
    EXPECT_FALSE(qv::CountsDown(Normal, 120));
}

// The last five ticks are the grace, so the label is ticks minus 5: 15 gives 10 and 5 gives 0.
// From 4 downwards, negative values included, it is dashes.
TEST(RunControl, CountdownLabelCountsTheInstrumentTimeoutThenTheGrace) {
    // A "10 s" single capture starts its read at 15 ticks.
    const struct {
        int ticks;
        const char* label;
    } cases[] = {{15, "10"}, {14, "9"}, {6, "1"}, {5, "0"}, {4, "---"},
                 {1, "---"}, {0, "---"}, {-7, "---"}, {125, "120"}};
    for (const auto& c : cases) EXPECT_EQ(qv::CountdownLabel(c.ticks), c.label) << c.ticks;
}

}  // namespace
