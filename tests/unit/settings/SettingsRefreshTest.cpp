/*
 * Checks how a settings record is brought up to date from the front panel, and which recording
 * step belongs to each time base. The refresh is partial: on, coupling and volts of both channels,
 * the time base, and the trigger's edge and source are taken over, while everything else in the
 * record stays. To make that visible, the record starts with values that differ from the panel's.
 */
#include "settings/SettingsRefresh.h"

#include <gtest/gtest.h>

namespace {

using qv::SettingsRecord;

// Every field of the record away from its default.
SettingsRecord AllChanged() {
    // The colours are all different, so a refresh that mixed up two of them would be noticed.
    SettingsRecord r;
    r.ch1Colour = {1, 1, 1};
    r.ch1SpectrumColour = {2, 2, 2};
    r.ch1On = false;
    r.ch1Ac = true;
    r.ch1Invert = true;
    r.ch1Fft = true;
    r.ch1Volts = 3;
    r.ch2Colour = {3, 3, 3};
    r.ch2SpectrumColour = {4, 4, 4};
    r.ch2On = false;
    r.ch2Ac = true;
    r.ch2Invert = true;
    r.ch2Fft = true;
    r.ch2Volts = 4;
    r.timeBase = 2;
    r.triggerColour = {5, 5, 5};
    r.triggerRising = true;
    r.triggerSource = 1;
    r.mathColour = {6, 6, 6};
    r.mathOn = true;
    r.mathMode = 2;
    r.cursorColour = {7, 7, 7};
    r.cursorXColour = {8, 8, 8};
    r.cursorYColour = {9, 9, 9};
    r.cursorXOn = true;
    r.cursorYOn = true;
    r.cursorChannel = 1;
    return r;
}

TEST(SettingsRefresh, TakesOnlyTheSettingsFrameFieldsFromThePanel) {
    qv::FrontPanel panel;
    // In order: on, coupling, invert, FFT and the volts index.
    panel.channels[0] = {true, qv::Coupling::Dc, false, false, 6};
    panel.channels[1] = {true, qv::Coupling::Dc, false, false, 0};
    panel.timeBase = 14;
    panel.trigger.edge = qv::TriggerEdge::Falling;
    panel.trigger.source = qv::TriggerSource::Line;
    // Panel fields that a partial refresh must not take: invert and FFT
    // (false above), math and the cursors.
    panel.math = {false, qv::MathFunction::Ch1PlusCh2};
    panel.cursors = {false, false, 0};

    SettingsRecord record = AllChanged();
    qv::RefreshFrameFields(record, panel);

    // Starts from the same changed record, so each field not reassigned below is asserted to have
    // survived.
    SettingsRecord expected = AllChanged();
    expected.ch1On = true;
    // DC coupling on the panel becomes a cleared AC flag in the record.
    expected.ch1Ac = false;
    expected.ch1Volts = 6;
    expected.ch2On = true;
    expected.ch2Ac = false;
    expected.ch2Volts = 0;
    expected.timeBase = 14;
    expected.triggerRising = false;
    // The line source is stored as 2.
    expected.triggerSource = 2;
    EXPECT_EQ(record, expected);
}

TEST(SettingsRefresh, RecordTimeStepPerTimeBase) {
    // The roll time bases share the instrument's 4 ms pair.
    const int expected[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 500, 400, 1000, 2000, 4000, 4000};
    // Indexes 0 to 11 give 0, index 12 gives 250, and the last two, 17 and 18, both give 4000.
    for (int index = 0; index < 19; ++index) EXPECT_EQ(qv::RecordTimeStep(index), expected[index]) << index;
    // An index just outside 0 to 18 on either side gives 0 and must not reach into a table.
    EXPECT_EQ(qv::RecordTimeStep(-1), 0);
    EXPECT_EQ(qv::RecordTimeStep(19), 0);
}

}  // namespace
