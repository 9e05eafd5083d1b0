// The channel, math, time-base, trigger, calibrator, cursor and drawing-style
// handlers, driven as the toolkit drives them, without an instrument.
#include <gtest/gtest.h>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/PanelGuiSupport.h"

namespace {

using qvtest::Click;
using qvtest::Select;
using qvtest::Toggle;

// Sends control events to a freshly created frame through the support helpers, then checks the
// outcome in three places: the control's own label or state, the frame's members reached through
// Probe, and the model returned by ReadPanelState(). The tests share one convention around
// m_settingsChanged: handlers that concern the instrument must set it and the others must leave it
// alone, so a test that expects it set clears it before the event. The last test runs the other
// way, from a model passed to ShowFrontPanel() to the controls and back through ReadFrontPanel().
class ChannelControlsTest : public ::testing::Test {
protected:
    void SetUp() override { frame = qvtest::CreateFrame(); }
    void TearDown() override { qvtest::CloseFrame(frame); }
    // As a member it is constructed before SetUp() creates the frame and destroyed after
    // TearDown() has closed it, so the frame lives entirely within the lifetime of this object.
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

TEST_F(ChannelControlsTest, TogglesNameTheirStateMarkTheSettingsAndPublishThem) {
    struct Case {
        const char* name;
        // A pointer to member, not a control: the table names the toggle without a frame, and the
        // loop applies it to the frame of the running test.
        wxToggleButton* OrvelFrame::*toggle;
        const char* pressedLabel;
        const char* releasedLabel;
        bool (*published)(const qv::FrontPanel&);  // the toggle's field of the published panel
    };
    // Each lambda is written so that it returns true exactly when the toggle should be pressed.
    // For coupling that means AC and for the edge it means Rising, so one comparison with the
    // pressed state serves all rows. The lambdas capture nothing, which lets them convert to the
    // plain function pointer.
    const Case cases[] = {
        {"CH1 on", OrvelFrameProbe::Member::m_ch1OnToggle, "ON", "OFF",
         [](const qv::FrontPanel& p) { return p.channels[0].on; }},
        {"CH2 on", OrvelFrameProbe::Member::m_ch2OnToggle, "ON", "OFF",
         [](const qv::FrontPanel& p) { return p.channels[1].on; }},
        {"CH1 coupling", OrvelFrameProbe::Member::m_ch1CouplingToggle, "AC", "DC",
         [](const qv::FrontPanel& p) { return p.channels[0].coupling == qv::Coupling::Ac; }},
        {"CH2 coupling", OrvelFrameProbe::Member::m_ch2CouplingToggle, "AC", "DC",
         [](const qv::FrontPanel& p) { return p.channels[1].coupling == qv::Coupling::Ac; }},
        {"math on", OrvelFrameProbe::Member::m_mathOnToggle, "ON", "OFF",
         [](const qv::FrontPanel& p) { return p.math.on; }},
        {"trigger edge", OrvelFrameProbe::Member::m_triggerEdgeToggle, "Rising", "Falling",
         [](const qv::FrontPanel& p) { return p.trigger.edge == qv::TriggerEdge::Rising; }},
        {"calibrator", OrvelFrameProbe::Member::m_calOutputToggle, "ON", "OFF",
         [](const qv::FrontPanel& p) { return p.calibrator.on; }},
    };
    for (const Case& c : cases) {
        wxToggleButton* toggle = frame->*c.toggle;
        // Both directions are covered, and the second press shows that a release leaves nothing
        // behind that would block the next one.
        for (bool pressed : {true, false, true}) {
            // Cleared before each event; otherwise the flag set by the first press would satisfy
            // the check for the later ones.
            Probe(frame).m_settingsChanged = false;
            Toggle(toggle, pressed);
            EXPECT_EQ(toggle->GetLabel(), pressed ? c.pressedLabel : c.releasedLabel) << c.name;
            EXPECT_TRUE(Probe(frame).m_settingsChanged) << c.name;
            // The panel is read anew after each event, so this compares the state just set and not
            // an earlier copy.
            EXPECT_EQ(c.published(frame->ReadPanelState().front), pressed) << c.name;
        }
    }
}

TEST_F(ChannelControlsTest, InvAndFftArePublishedWithoutTouchingTheInstrumentSettings) {
    struct Case {
        const char* name;
        wxToggleButton* OrvelFrame::*toggle;
        bool (*published)(const qv::FrontPanel&);
    };
    const Case cases[] = {
        {"CH1 Inv", OrvelFrameProbe::Member::m_ch1InvertToggle,
         [](const qv::FrontPanel& p) { return p.channels[0].invert; }},
        {"CH2 Inv", OrvelFrameProbe::Member::m_ch2InvertToggle,
         [](const qv::FrontPanel& p) { return p.channels[1].invert; }},
        {"CH1 FFT", OrvelFrameProbe::Member::m_ch1FftToggle, [](const qv::FrontPanel& p) { return p.channels[0].fft; }},
        {"CH2 FFT", OrvelFrameProbe::Member::m_ch2FftToggle, [](const qv::FrontPanel& p) { return p.channels[1].fft; }},
    };
    for (const Case& c : cases) {
        wxToggleButton* toggle = frame->*c.toggle;
        // Taken before the first event, so the test holds whatever text the button carries and
        // only demands that it does not change.
        const wxString label = toggle->GetLabel();
        for (bool pressed : {true, false, true}) {
            // Cleared here so that a flag found set below can only come from this toggle event.
            Probe(frame).m_settingsChanged = false;
            Toggle(toggle, pressed);
            EXPECT_EQ(c.published(frame->ReadPanelState().front), pressed) << c.name;
            // Neither reaches the instrument, and the label stays.
            EXPECT_FALSE(Probe(frame).m_settingsChanged) << c.name;
            EXPECT_EQ(toggle->GetLabel(), label) << c.name;
        }
    }
}

TEST_F(ChannelControlsTest, VoltsChoiceMarksTheSettingsForEitherChannel) {
    Probe(frame).m_settingsChanged = false;
    // The two channels get different indices, 6 and 4, so that one channel's value cannot pass for
    // the other's.
    Select(Probe(frame).m_ch1VoltsChoice, 6);
    EXPECT_TRUE(Probe(frame).m_settingsChanged);
    EXPECT_EQ(frame->ReadPanelState().front.channels[0].volts, 6);
    // Cleared a second time, since the CH1 event has just set it and would hide a CH2 handler that
    // does not.
    Probe(frame).m_settingsChanged = false;
    Select(Probe(frame).m_ch2VoltsChoice, 4);
    EXPECT_TRUE(Probe(frame).m_settingsChanged);
    EXPECT_EQ(frame->ReadPanelState().front.channels[1].volts, 4);
}

TEST_F(ChannelControlsTest, MathFunctionCyclesWithoutTouchingTheInstrumentSettings) {
    // Each row is the state after a click. The cycle is 0, 1, 2 and back to 0, so a new frame at
    // CH1+CH2 shows 1 first; the third click wraps around and the fourth shows that the cycle goes
    // on from there.
    const struct {
        int mode;
        const char* label;
    } steps[] = {{1, "CH1-CH2"}, {2, "CH2-CH1"}, {0, "CH1+CH2"}, {1, "CH1-CH2"}};
    // Cleared once ahead of the loop, so the check at the end covers all four clicks together.
    Probe(frame).m_settingsChanged = false;
    for (const auto& s : steps) {
        Click(Probe(frame).m_mathFunctionButton);
        EXPECT_EQ(Probe(frame).m_mathMode, s.mode);
        EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), s.label);
        // Ties the numeric values of the MathFunction enumeration to m_mathMode: renumbering one
        // without the other fails here.
        EXPECT_EQ(qv::ByteOf(frame->ReadPanelState().front.math.function), s.mode);
    }
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
}

TEST_F(ChannelControlsTest, LineTriggerDisablesNormalSingleUntilAChannelIsBack) {
    // The source steps 0, 1, 2, 0 from CH1. Only the Line row expects the mode button disabled,
    // and the row after it proves that the button is enabled again.
    const struct {
        int source;
        const char* label;
        bool modeEnabled;
    } steps[] = {{1, "CH2", true}, {2, "Line", false}, {0, "CH1", true}};
    for (const auto& s : steps) {
        Probe(frame).m_settingsChanged = false;
        Click(Probe(frame).m_triggerSourceButton);
        EXPECT_EQ(Probe(frame).m_triggerSource, s.source);
        EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), s.label);
        EXPECT_EQ(Probe(frame).m_triggerModeButton->IsEnabled(), s.modeEnabled) << s.label;
        EXPECT_TRUE(Probe(frame).m_settingsChanged);
        EXPECT_EQ(qv::ByteOf(frame->ReadPanelState().front.trigger.source), s.source);
    }
    // The run mode itself is left alone.
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);
}

TEST_F(ChannelControlsTest, RecordIsEnabledFromTwoPointFiveMillisecondsPerDivision) {
    // Indices 11 and 12 are neighbours on either side of the limit; 18 and 0 lie further out. The
    // rows alternate between enabled and disabled, so from the second row on a handler that left
    // the toggle as it was would fail.
    const struct {
        int index;
        const char* item;
        bool recordEnabled;
    } steps[] = {{12, "2,5 ms/div", true}, {11, "1 ms/div", false}, {18, "250 ms/div", true},
                 {0, "250 ns/div", false}};
    for (const auto& s : steps) {
        Probe(frame).m_settingsChanged = false;
        Select(Probe(frame).m_timeBaseChoice, s.index);
        // Compares the item text as well as the index, so inserting or reordering entries of the
        // list fails here instead of silently moving the limit.
        EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), s.item);
        EXPECT_EQ(Probe(frame).m_recordToggle->IsEnabled(), s.recordEnabled) << s.item;
        EXPECT_FALSE(Probe(frame).m_recordToggle->GetValue()) << "no recording is started";
        EXPECT_TRUE(Probe(frame).m_settingsChanged);
        EXPECT_EQ(frame->ReadPanelState().front.timeBase, s.index);
    }
}

TEST_F(ChannelControlsTest, CalibratorFrequencyShowsTenKilohertzOnTheFirstClick) {
    EXPECT_EQ(Probe(frame).m_calFrequencyButton->GetLabel(), "CAL 1kHz");
    // The published frequency is an index, 0 for 1 kHz and 1 for 10 kHz, not a value in hertz. The
    // third row shows that the button alternates between the two.
    const struct {
        int frequency;
        const char* label;
    } steps[] = {{1, "CAL 10kHz"}, {0, "CAL 1kHz"}, {1, "CAL 10kHz"}};
    for (const auto& s : steps) {
        Probe(frame).m_settingsChanged = false;
        Click(Probe(frame).m_calFrequencyButton);
        EXPECT_EQ(Probe(frame).m_calFrequency, s.frequency);
        EXPECT_EQ(Probe(frame).m_calFrequencyButton->GetLabel(), s.label);
        EXPECT_TRUE(Probe(frame).m_settingsChanged);
        EXPECT_EQ(frame->ReadPanelState().front.calibrator.frequency, s.frequency);
    }
}

TEST_F(ChannelControlsTest, HiddenSecondCursorsFollowTheirVisiblePartners) {
    Probe(frame).m_settingsChanged = false;
    for (bool pressed : {true, false, true}) {
        Toggle(Probe(frame).m_cursorXToggle, pressed);
        EXPECT_EQ(Probe(frame).m_cursorX2Toggle->GetValue(), pressed);
        EXPECT_EQ(frame->ReadPanelState().front.cursors.xOn, pressed);
        // Y gets the opposite of X in each pass, so a partner wired to the wrong axis would show
        // the wrong state.
        Toggle(Probe(frame).m_cursorYToggle, !pressed);
        EXPECT_EQ(Probe(frame).m_cursorY2Toggle->GetValue(), !pressed);
        EXPECT_EQ(frame->ReadPanelState().front.cursors.yOn, !pressed);
    }
    EXPECT_FALSE(Probe(frame).m_cursorX2Toggle->IsShown());
    // The flag was cleared before the loop, so this covers all six toggle events.
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
}

TEST_F(ChannelControlsTest, CursorChannelFlipsBetweenTheChannels) {
    const struct {
        int channel;
        const char* label;
    } steps[] = {{1, "CH2"}, {0, "CH1"}};
    for (const auto& s : steps) {
        Click(Probe(frame).m_cursorChannelButton);
        EXPECT_EQ(Probe(frame).m_cursorChannel, s.channel);
        EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), s.label);
        EXPECT_EQ(frame->ReadPanelState().front.cursors.channel, s.channel);
    }
    // Nothing clears the flag in this test, so the check also relies on a new frame starting with
    // it unset.
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
}

TEST_F(ChannelControlsTest, DrawStyleStepsAndItsBannerCountsDownToZeroOnly) {
    // A new frame starts at style 1, so the clicks give 2, 0, 1, 2.
    const int styles[] = {2, 0, 1, 2};
    for (int style : styles) {
        Click(Probe(frame).m_drawModeButton);
        EXPECT_EQ(Probe(frame).m_drawStyle, style);
        // A click sets the countdown to 3 afresh and does not add to what is left of the previous
        // one.
        EXPECT_EQ(Probe(frame).m_hintCountdown, 3);
    }
    // Adding one modulo three would turn 7 into 2, so the expected 1 requires out-of-range styles
    // to be handled apart from the ordinary step.
    Probe(frame).m_drawStyle = 7;  // from an unknown style back to vector mode 1
    Click(Probe(frame).m_drawModeButton);
    EXPECT_EQ(Probe(frame).m_drawStyle, 1);

    // The click above has set the countdown to 3 again, so the ticks give 2, 1, 0, and further
    // ticks stay at 0.
    const int after[] = {2, 1, 0, 0, 0};
    for (int expected : after) {
        qvtest::TimerTick(frame, Probe(frame).m_displayTimer);
        EXPECT_EQ(Probe(frame).m_hintCountdown, expected);
    }
    // A negative count is brought up to 0 by one tick; plain decrementing would give -5.
    Probe(frame).m_hintCountdown = -4;
    qvtest::TimerTick(frame, Probe(frame).m_displayTimer);
    EXPECT_EQ(Probe(frame).m_hintCountdown, 0);
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
}

// The binding shows every field of the model on its control and reads the
// same model back, for a panel with each field away from its default and the
// two channels unlike each other; the labels name what is shown.
TEST_F(ChannelControlsTest, TheFrontPanelShownIsTheFrontPanelRead) {
    qv::FrontPanel p;
    // These initialisers go by the declaration order of the fields. Swapping two neighbouring bool
    // fields in the struct would still compile but change the panel being tested.
    p.channels[0] = {false, qv::Coupling::Ac, true, false, 3};
    p.channels[1] = {true, qv::Coupling::Dc, false, true, 5};
    p.timeBase = 14;
    p.trigger = {qv::TriggerSource::Ch2, qv::TriggerEdge::Rising, -24};
    p.math = {true, qv::MathFunction::Ch1MinusCh2};
    p.cursors = {true, false, 1};
    p.calibrator = {true, 1};
    p.runMode = qv::RunMode::Single;
    p.singleTimeout = 3;
    p.drawStyle = qv::DrawStyle::Stairs;
    frame->ShowFrontPanel(p);
    const qv::FrontPanel back = frame->ReadFrontPanel();
    for (int c = 0; c < qv::kChannelCount; ++c) {
        EXPECT_EQ(back.channels[c].on, p.channels[c].on) << c;
        EXPECT_EQ(back.channels[c].coupling, p.channels[c].coupling) << c;
        EXPECT_EQ(back.channels[c].invert, p.channels[c].invert) << c;
        EXPECT_EQ(back.channels[c].fft, p.channels[c].fft) << c;
        EXPECT_EQ(back.channels[c].volts, p.channels[c].volts) << c;
    }
    // From here the expected values are literals repeated from the setup above, so a change there
    // has to be made here too.
    EXPECT_EQ(back.timeBase, 14);
    EXPECT_EQ(back.trigger.source, qv::TriggerSource::Ch2);
    EXPECT_EQ(back.trigger.edge, qv::TriggerEdge::Rising);
    EXPECT_EQ(back.trigger.level, -24);
    EXPECT_TRUE(back.math.on);
    EXPECT_EQ(back.math.function, qv::MathFunction::Ch1MinusCh2);
    EXPECT_TRUE(back.cursors.xOn);
    EXPECT_FALSE(back.cursors.yOn);
    EXPECT_EQ(back.cursors.channel, 1);
    EXPECT_TRUE(back.calibrator.on);
    EXPECT_EQ(back.calibrator.frequency, 1);
    EXPECT_EQ(back.runMode, qv::RunMode::Single);
    EXPECT_EQ(back.singleTimeout, 3);
    EXPECT_EQ(back.drawStyle, qv::DrawStyle::Stairs);

    // No control event was sent, and setting a toggle's value from code raises none, so
    // ShowFrontPanel() has to bring the labels up to date itself.
    EXPECT_EQ(Probe(frame).m_ch1OnToggle->GetLabel(), "OFF");
    EXPECT_EQ(Probe(frame).m_ch1CouplingToggle->GetLabel(), "AC");
    EXPECT_EQ(Probe(frame).m_ch2CouplingToggle->GetLabel(), "DC");
    EXPECT_EQ(Probe(frame).m_triggerEdgeToggle->GetLabel(), "Rising");
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH2");
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), "CH1-CH2");
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), "CH2");
    EXPECT_EQ(Probe(frame).m_calFrequencyButton->GetLabel(), "CAL 10kHz");
    EXPECT_EQ(Probe(frame).m_calOutputToggle->GetLabel(), "ON");
    // The hidden partners follow their cursor toggles.
    EXPECT_TRUE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_FALSE(Probe(frame).m_cursorY2Toggle->GetValue());

    // And back to the defaults: nothing of the first panel stays behind.
    frame->ShowFrontPanel(qv::FrontPanel());
    // The fields checked below differ from the first panel, for example math from CH1-CH2 to
    // CH1+CH2 and the cursor channel from 1 to 0, so a control that was not reset shows up.
    const qv::FrontPanel defaults = frame->ReadFrontPanel();
    EXPECT_FALSE(defaults.channels[1].fft);
    EXPECT_EQ(defaults.channels[0].coupling, qv::Coupling::Dc);
    EXPECT_EQ(defaults.timeBase, qv::kDefaultTimeBase);
    EXPECT_EQ(defaults.math.function, qv::MathFunction::Ch1PlusCh2);
    EXPECT_EQ(defaults.cursors.channel, 0);
    EXPECT_FALSE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_EQ(Probe(frame).m_calFrequencyButton->GetLabel(), "CAL 1kHz");
}

}  // namespace
