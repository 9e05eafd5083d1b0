/*
 * Gives the two channels opposite switches and coupling, copies the panel into a snapshot with
 * SetSnapshotPanel and checks each field, so swapped channels fail.
 */
#include <gtest/gtest.h>

#include "screen/SnapshotPanel.h"

namespace qv {
namespace {

// Each channel's controls land on its own side of the snapshot.
TEST(SnapshotPanel, EachChannelAndSettingLandsInItsField) {
    FrontPanel p;
    // Filled by position: on, coupling, invert, spectrum, volts index; reordering the struct's
    // members would shift these values.
    p.channels[0] = {false, Coupling::Ac, true, false, 4};
    p.channels[1] = {true, Coupling::Dc, false, true, 0};
    p.timeBase = 17;
    p.trigger = {TriggerSource::Ch2, TriggerEdge::Rising, 16};
    p.math = {true, MathFunction::Ch1MinusCh2};
    p.cursors = {false, true, 1};
    p.drawStyle = DrawStyle::Dots;
    ScreenSnapshot s;
    SetSnapshotPanel(s, p);
    EXPECT_FALSE(s.channels[0].on);
    EXPECT_TRUE(s.channels[1].on);
    EXPECT_TRUE(s.channels[0].acCoupling);
    EXPECT_FALSE(s.channels[1].acCoupling);
    EXPECT_TRUE(s.channels[0].invert);
    EXPECT_FALSE(s.channels[1].invert);
    EXPECT_FALSE(s.channels[0].fft);
    EXPECT_TRUE(s.channels[1].fft);
    EXPECT_EQ(s.channels[0].voltsIndex, 4);
    EXPECT_EQ(s.channels[1].voltsIndex, 0);
    EXPECT_EQ(s.timeBaseSelection, 17);
    EXPECT_TRUE(s.triggerRising);
    // The snapshot keeps the source as a number counted from zero, so Ch2 becomes 1.
    EXPECT_EQ(s.triggerSource, 1);
    EXPECT_EQ(s.triggerLevel, 16);
    EXPECT_TRUE(s.mathOn);
    EXPECT_EQ(s.mathMode, 1);
    EXPECT_FALSE(s.cursorXOn);
    EXPECT_TRUE(s.cursorYOn);
    EXPECT_EQ(s.cursorChannel, 1);
    // Dots must arrive as 0, which the renderer draws as separate points.
    EXPECT_EQ(s.drawStyle, 0);
}

}  // namespace
}  // namespace qv
