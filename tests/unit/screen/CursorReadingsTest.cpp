// The cursors' readings: times from the trigger point at the own scale and
// zoomed, from the left edge where a view has no trigger point, levels from
// the zero line (inverted too), Y cursors tracking the trace, and the
// places that keep volts and seconds through a change of V/div or time base.
#include <gtest/gtest.h>

#include "screen/CursorReadings.h"
#include "screen/ScreenRenderer.h"
#include "settings/ViewOptions.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv {
namespace {

ScreenSnapshot Live(int timeBase) {
    ScreenSnapshot s;
    s.timeBaseSelection = timeBase;
    s.triggerSource = 0;
    return s;
}

TEST(TimeAxis, TriggerPointOfAnOwnScaleScreen) {
    // "250 us/div", two columns a sample (10 us): the trigger point is 24
    // samples after the first shown, at column 10 + 48 with POS at 0.
    const TimeAxis axis = TimeAxisOf(Live(9));
    EXPECT_TRUE(axis.fromTrigger);
    EXPECT_DOUBLE_EQ(axis.zeroColumn, 58);
    EXPECT_NEAR(axis.secondsPerUnit, 5e-6, 1e-15);
    EXPECT_NEAR(CursorSeconds(58, axis), 0, 1e-15);
    EXPECT_NEAR(CursorSeconds(108, axis), 250e-6, 1e-12);  // a division later
    EXPECT_NEAR(CursorSeconds(10, axis), -240e-6, 1e-12);  // before the trigger
    // POS moves the screen, not the trigger point: it moves left.
    ScreenSnapshot s = Live(9);
    s.hOffset = 100;
    EXPECT_DOUBLE_EQ(TimeAxisOf(s).zeroColumn, 58 - 200);
    // Five columns a sample ("10 us/div", 1 us a sample).
    const TimeAxis fast = TimeAxisOf(Live(5));
    EXPECT_DOUBLE_EQ(fast.zeroColumn, 10 + 24 * 5);
    EXPECT_NEAR(fast.secondsPerUnit, 0.2e-6, 1e-15);
}

TEST(TimeAxis, ZoomedAndWithoutATriggerPoint) {
    ScreenSnapshot s = Live(9);
    s.zoom = 510;  // the whole block: 10 columns of 500 are 10.2 samples
    const TimeAxis whole = TimeAxisOf(s);
    EXPECT_NEAR(whole.secondsPerUnit, 510 * 10e-6 / 500, 1e-15);
    EXPECT_NEAR(whole.zeroColumn, 10 + 24 * 500.0 / 510, 1e-9);
    s.triggerSource = 2;  // Line: free-running, no trigger point
    EXPECT_FALSE(TimeAxisOf(s).fromTrigger);
    EXPECT_DOUBLE_EQ(TimeAxisOf(s).zeroColumn, 10);
    ScreenSnapshot roll = Live(17);
    EXPECT_FALSE(TimeAxisOf(roll).fromTrigger);
    EXPECT_NEAR(TimeAxisOf(roll).secondsPerUnit, 0.1 / 50, 1e-12);
}

TEST(CursorVolts, LevelsFromTheZeroLine) {
    // 1 V/div: 50 rows a volt.
    EXPECT_DOUBLE_EQ(CursorVolts(130, 180, false, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(CursorVolts(205, 180, false, 1.0), -0.5);
    EXPECT_DOUBLE_EQ(CursorVolts(130, 180, true, 1.0), -1.0);  // drawn upside down
    EXPECT_EQ(RowAtVolts(1.0, 180, false, 1.0), 130);
    EXPECT_EQ(RowAtVolts(-1.0, 180, true, 1.0), 130);
    EXPECT_EQ(RowAtVolts(100.0, 180, false, 1.0), 30);  // held within the graticule
    EXPECT_EQ(CursorVoltsLabel(-0.3, 1.0), "-300 mV");
    EXPECT_EQ(CursorVoltsLabel(1.25, 1.0), "+1.25 V");
    EXPECT_EQ(CursorVoltsLabel(0.0, 1.0), "0 mV");
    EXPECT_EQ(CursorVoltsLabel(1.0, 0.0), "");  // GND reads nothing
    EXPECT_EQ(CursorTimeLabel(250e-6, true), "+250.00 us");
    EXPECT_EQ(CursorTimeLabel(-1.5e-3, true), "-1.50 ms");
    EXPECT_EQ(CursorTimeLabel(1.5e-3, false), "1.50 ms");
}

TEST(KeepCursorsInPlace, SameVoltsAtANewVoltsPerDiv) {
    CursorScales from, to;
    from.voltsPerDiv = 1.0;
    to.voltsPerDiv = 0.5;
    from.zeroY = to.zeroY = 180;
    const CursorPlaces kept = KeepCursorsInPlace(CursorPlaces{100, 200, 155, 205}, from, to);
    EXPECT_EQ(kept.y1, 130);  // +0.5 V: 25 rows up at 1 V/div, 50 at 0.5
    EXPECT_EQ(kept.y2, 230);  // -0.5 V
    EXPECT_EQ(kept.x1, 100);  // the time axis did not change
    to.voltsPerDiv = 0;  // GND: nothing to keep them by
    EXPECT_EQ(KeepCursorsInPlace(CursorPlaces{100, 200, 155, 205}, from, to).y1, 155);
}

TEST(KeepCursorsInPlace, SameSecondsAtANewTimeBase) {
    CursorScales from, to;
    from.axis = TimeAxisOf(Live(9));   // 250 us/div, trigger at column 58
    to.axis = TimeAxisOf(Live(10));    // 500 us/div, trigger at column 58
    from.voltsPerDiv = to.voltsPerDiv = 1.0;
    const CursorPlaces kept = KeepCursorsInPlace(CursorPlaces{158, 258, 100, 200}, from, to);
    EXPECT_EQ(kept.x1, 108);  // +500 us: two divisions, now one
    EXPECT_EQ(kept.x2, 158);  // +1 ms
    EXPECT_EQ(kept.y1, 100);
    // A time beyond the new screen stands at its edge.
    to.axis = TimeAxisOf(Live(7));  // 50 us/div
    const CursorPlaces edge = KeepCursorsInPlace(CursorPlaces{60, 258, 100, 200}, from, to);
    EXPECT_EQ(edge.x2, 510);
    EXPECT_LT(edge.x1, 510);
}

// Both cursors of a pair beyond the new screen would stand on one edge, one
// over the other: the pair starts again at its first places. A pair the
// user put on one place stays there.
TEST(KeepCursorsInPlace, APairFoldedOntoOneEdgeStartsAgain) {
    const CursorPlaces start;
    CursorScales from, to;
    from.axis = TimeAxisOf(Live(12));  // 5 ms/div
    to.axis = TimeAxisOf(Live(7));     // 50 us/div: both times far right
    from.voltsPerDiv = 0.05;
    to.voltsPerDiv = 5.0;  // both levels within one row of the zero line
    from.zeroY = to.zeroY = 180;
    const CursorPlaces kept = KeepCursorsInPlace(CursorPlaces{300, 400, 170, 175}, from, to);
    EXPECT_EQ(kept.x1, start.x1);
    EXPECT_EQ(kept.x2, start.x2);
    EXPECT_EQ(kept.y1, start.y1);
    EXPECT_EQ(kept.y2, start.y2);
    const CursorPlaces together = KeepCursorsInPlace(CursorPlaces{300, 300, 170, 170}, from, to);
    EXPECT_EQ(together.x1, 510);
    EXPECT_EQ(together.x2, 510);
    EXPECT_EQ(together.y1, together.y2);
    EXPECT_NE(together.y1, start.y1);
}

TEST(CursorTrack, YCursorsStandOnTheTraceAtTheirXCursors) {
    ScreenSnapshot s = test::Quiet();
    s.channels[0].on = true;
    s.timeBaseSelection = 9;
    for (int i = 0; i < 1024; ++i) s.channels[0].data[i] = i % 100 - 50;
    s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
    s.cursorX1 = 110;  // (110 - 10) / 2 = 50 samples after element 2
    s.cursorX2 = 210;
    s.cursorTrack = true;
    const test::Recorded r = test::Render(s);
    ASSERT_TRUE(r.result.trackedY1.has_value());
    ASSERT_TRUE(r.result.trackedY2.has_value());
    EXPECT_EQ(*r.result.trackedY1, 180 - (52 % 100 - 50));
    EXPECT_EQ(*r.result.trackedY2, 180 - (102 % 100 - 50));
    // The Y1 line is drawn on that row, with its level beside it.
    ASSERT_TRUE(r.result.rects.cursorY1.has_value());
    EXPECT_EQ(r.result.rects.cursorY1->y, *r.result.trackedY1 - 7);
    // Without tracking they stay where they were put.
    s.cursorTrack = false;
    const test::Recorded still = test::Render(s);
    EXPECT_FALSE(still.result.trackedY1.has_value());
    EXPECT_EQ(still.result.rects.cursorY1->y, s.cursorY1 - 7);
}

TEST(CursorReadouts, TimesAndLevelsBesideTheCursors) {
    ScreenSnapshot s = Live(9);
    s.cursorXOn = s.cursorYOn = true;
    s.cursorX1 = 108;
    s.cursorY1 = 130;
    s.channels[0].zeroY = 180;
    s.channels[0].voltsIndex = 2;  // whatever it is, the label says its volts
    const test::Recorded r = test::Render(s);
    EXPECT_NE(test::FindText(r.all(), "+250.00 us"), nullptr);
    EXPECT_NE(test::FindText(r.all(), CursorVoltsLabel(CursorVolts(130, 180, false, VoltsPerDiv(2)), VoltsPerDiv(2))),
              nullptr);
}

TEST(CursorTrack, TheChoiceIsRememberedInTheViewOptions) {
    ViewOptions o;
    o.cursorTrack = true;
    EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(o)), o);
    EXPECT_EQ(EncodeViewOptions(ViewOptions{}).find("cursor."), std::string::npos);
    EXPECT_EQ(DecodeViewOptions("cursor.track=2\n"), ViewOptions{});
}

}  // namespace
}  // namespace qv
