// Run control without an instrument: Start refused, the Normal/Single
// button's effect on the controls for each firmware group, the countdown
// timer and its labels.
#include <gtest/gtest.h>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/PanelGuiSupport.h"

namespace {

using qvtest::Click;

// Drives the Start, mode and countdown buttons and the countdown timer of a frame that has no
// instrument, and checks the buttons' labels and visibility together with the run state held in
// the frame. Situations that would normally need a connection, such as a firmware version or a
// running acquisition, are written straight into the frame's members through Probe before the
// event is sent. The handlers then work from m_firmwareVersion, m_runMode, m_isRunning and
// m_timeoutTicks as if an instrument had set them.
class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override { frame = qvtest::CreateFrame(); }
    void TearDown() override { qvtest::CloseFrame(frame); }
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

TEST_F(RunControlTest, StartsStoppedInNormalModeWithBothSingleControlsHidden) {
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(Probe(frame).m_triggerModeButton->GetLabel(), "Normal");
    EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
}

TEST_F(RunControlTest, StartWithoutAnInstrumentSaysSoAndChangesNothing) {
    // Must exist before the click: its hook answers the modal message box with wxID_OK, which
    // would otherwise wait for a user.
    qvtest::DialogAnswers answers;
    Click(Probe(frame).m_startButton);
    // Comparing the whole list also demands that exactly one dialog appeared.
    EXPECT_EQ(answers.Messages(), (std::vector<wxString>{"No Quarvix device connected."}));
    EXPECT_FALSE(Probe(frame).m_isRunning);
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
}

// The limit lies between 200 and 201. The value -1 also hides the choice, so testing for 200 or
// less is not enough by itself.
TEST_F(RunControlTest, SingleModeShowsTheTimeoutChoiceOnlyForTimedFirmware) {
    const struct {
        int firmware;
        bool choiceShown;
    } cases[] = {{100, true}, {120, true}, {200, true}, {201, false}, {210, false}, {-1, false}};
    for (const auto& c : cases) {
        Probe(frame).m_firmwareVersion = c.firmware;
        // A leftover text, so that "Run" further down proves that the switch to Single resets the
        // label.
        Probe(frame).m_countdownButton->SetLabel("7");
        Probe(frame).m_settingsChanged = false;
        Click(Probe(frame).m_triggerModeButton);  // to Single
        EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Single);
        EXPECT_EQ(Probe(frame).m_triggerModeButton->GetLabel(), "Single");
        EXPECT_EQ(Probe(frame).m_singleTimeoutChoice->IsShown(), c.choiceShown) << c.firmware;
        EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
        EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), "Run");
        EXPECT_TRUE(Probe(frame).m_settingsChanged);
        // Pins the numeric values of RunMode: 2 for Single here and 1 for Normal below.
        EXPECT_EQ(qv::ByteOf(frame->ReadPanelState().front.runMode), 2);

        Probe(frame).m_settingsChanged = false;
        // This second click also returns the frame to Normal, which the next case needs for its
        // first click to lead to Single.
        Click(Probe(frame).m_triggerModeButton);  // back to Normal
        EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
        EXPECT_EQ(Probe(frame).m_triggerModeButton->GetLabel(), "Normal");
        EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
        EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
        EXPECT_TRUE(Probe(frame).m_settingsChanged);
        EXPECT_EQ(qv::ByteOf(frame->ReadPanelState().front.runMode), 1);
    }
}

TEST_F(RunControlTest, SwitchingToSingleStopsAcquisitionAndBackToNormalKeepsItRunning) {
    Probe(frame).m_firmwareVersion = 120;
    Probe(frame).m_isRunning = true;  // as after Start; no cycles run without a port
    // Set by hand because Start was never clicked; without it the label would already read "Start"
    // and the check below would prove nothing.
    Probe(frame).m_startButton->SetLabel("Stop");
    Click(Probe(frame).m_triggerModeButton);
    EXPECT_FALSE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), wxColour(255, 0, 0));

    // The switch to Single has just cleared this, so it is set again to see that the way back to
    // Normal leaves it alone.
    Probe(frame).m_isRunning = true;
    Click(Probe(frame).m_triggerModeButton);
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
}

TEST_F(RunControlTest, CountdownTimerAlwaysCountsAndLabelsOnlyTimedSingleCaptures) {
    // Normal mode: the ticks run down, the button is left alone.
    Probe(frame).m_firmwareVersion = 120;
    Probe(frame).m_timeoutTicks = 5;
    qvtest::TimerTick(frame, Probe(frame).m_countdownTimer);
    EXPECT_EQ(Probe(frame).m_timeoutTicks, 4);
    EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), "Run");

    // Waiting firmware in Single mode: counts, no countdown text.
    Probe(frame).m_firmwareVersion = 210;
    // Written directly instead of clicking the mode button, so only the timer handler can affect
    // the label here.
    Probe(frame).m_runMode = qv::RunMode::Single;
    Probe(frame).m_timeoutTicks = 15;
    qvtest::TimerTick(frame, Probe(frame).m_countdownTimer);
    EXPECT_EQ(Probe(frame).m_timeoutTicks, 14);
    EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), "Run");

    // Timed firmware, "10 s": 15 ticks count "9" .. "0", then "---".
    Probe(frame).m_firmwareVersion = 120;
    Probe(frame).m_timeoutTicks = 15;
    // The text is the count after the tick minus 5: the first tick makes 15 into 14 and shows "9",
    // the tenth leaves 5 and shows "0", and below 5 it is "---".
    const char* labels[] = {"9", "8", "7", "6", "5", "4", "3", "2", "1", "0",
                            "---", "---", "---", "---", "---", "---"};
    for (const char* label : labels) {
        qvtest::TimerTick(frame, Probe(frame).m_countdownTimer);
        EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), label);
    }
    // Sixteen ticks from 15 give -1: this counter runs on past zero.
    EXPECT_EQ(Probe(frame).m_timeoutTicks, -1);
}

TEST_F(RunControlTest, CountdownButtonClickDoesNothing) {
    // A text other than the usual "Run", so that a click that reset the label would be noticed.
    Probe(frame).m_countdownButton->SetLabel("4");
    Probe(frame).m_settingsChanged = false;
    Click(Probe(frame).m_countdownButton);
    EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), "4");
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
    EXPECT_FALSE(Probe(frame).m_isRunning);
}

}  // namespace
