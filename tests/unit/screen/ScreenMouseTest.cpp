/*
 * Drives the screen's mouse handling without a window, by passing presses, motions and releases to
 * a ScreenMouseState whose rectangles are set by hand or taken from a render. A press looks up the
 * rectangle under the pointer, grabs at most one handle and notes where on it the pointer took
 * hold; motion and release then move that handle's value by the same offset. The trigger level
 * lives in a Trigger outside the state, reached through MouseTrigger, and ScreenLeftUp returns
 * true when a trigger drag ends. Rectangles describe the last picture, so a test that moves a
 * marker and presses again first updates its rectangle.
 */
#include <gtest/gtest.h>

#include "screen/ScreenMouse.h"
#include "screen/ScreenRenderer.h"
#include "screen/RecordingSurface.h"

namespace qv {
namespace {

// Makes a rectangle that can be hit, unlike a plain HitRect{}, which stands for a handle not drawn
// and matches no press.
HitRect Rect(int x, int y, int w, int h) { return HitRect{x, y, w, h, true}; }

// The state right after the first render of a fresh window: the three zero
// markers on top of each other at row 180; the trigger (a Trigger the test
// keeps) on CH1 at level 0, neither channel inverted.
ScreenMouseState AfterStartUp() {
    ScreenMouseState st;
    st.channels[0].markerRect = st.channels[1].markerRect = st.mathMarkerRect = Rect(520, 173, 30, 15);
    st.triggerMarkerRect = Rect(555, 173, 30, 15);
    st.hOffsetRect = Rect(10, 10, 30, 15);
    return st;
}

// All three zero markers cover the pressed point, so the order of the lookup alone decides, and
// CH1 comes first.
TEST(ScreenMouse, Ch1MarkerWinsAtStartUp) {
    ScreenMouseState st = AfterStartUp();
    Trigger trigger;
    const MouseTrigger t{trigger};
    ScreenLeftDown(st, t, 530, 180);
    EXPECT_TRUE(st.isDragging);
    EXPECT_TRUE(st.channels[0].zeroGrabbed);
    EXPECT_FALSE(st.channels[1].zeroGrabbed || st.mathZeroGrabbed);
    ScreenMotion(st, t, 530, 120);
    EXPECT_EQ(st.channels[0].zeroY, 120);
    EXPECT_EQ(st.channels[1].zeroY, 180);
    // The release applies its own position as well: it is 20 rows above the last motion, and the
    // zero line ends at 100, not 120.
    ScreenLeftUp(st, t, 531, 100);
    EXPECT_EQ(st.channels[0].zeroY, 100);
    EXPECT_FALSE(st.channels[0].zeroGrabbed || st.isDragging);
    // Once a render has drawn CH1 elsewhere, the same place grabs CH2.
    st.channels[0].markerRect = Rect(520, 93, 30, 15);
    ScreenLeftDown(st, t, 530, 180);
    EXPECT_TRUE(st.channels[1].zeroGrabbed);
}

TEST(ScreenMouse, PressAndReleaseWithoutMotionMovesNothing) {
    struct Case { int px, py; };
    ScreenMouseState base = AfterStartUp();
    Trigger baseTrigger;
    baseTrigger.level = 24;  // on the instrument's 8-pixel step, where a release leaves it
    base.triggerMarkerRect = Rect(555, 198, 30, 15);
    base.cursorY1Rect = Rect(535, 308, 25, 15);
    base.cursorY2Rect = Rect(535, 323, 25, 15);
    base.cursorX1Rect = Rect(kStartCursorX1, 10, 25, 15);
    base.cursorX2Rect = Rect(kStartCursorX2, 10, 25, 15);
    base.hOffset = 200;
    base.hOffsetRect = Rect(210, 10, 30, 15);
    // The points are mostly off centre, so a handle that jumped to the pointer would show. For
    // 559,310 the cursor row is 315: the offset is -5, and the release gives 310 + 5 = 315 again.
    // The last point hits nothing.
    for (const Case c : {Case{520, 173}, Case{550, 188}, Case{570, 200}, Case{559, 310}, Case{540, 335},
                         Case{33, 20}, Case{70, 24}, Case{120, 24}, Case{239, 25}, Case{300, 300}}) {
        ScreenMouseState st = base;
        Trigger triggerOf = baseTrigger;
        const MouseTrigger t{triggerOf};
        ScreenLeftDown(st, t, c.px, c.py);
        const bool trigger = ScreenLeftUp(st, t, c.px, c.py);
        // Of these points just the one at x 570 lies on the trigger marker, so it alone may report
        // a trigger change.
        EXPECT_EQ(trigger, c.px == 570) << c.px << "," << c.py;
        EXPECT_EQ(st.channels[0].zeroY, 180); EXPECT_EQ(st.channels[1].zeroY, 180); EXPECT_EQ(st.mathZeroY, 180);
        EXPECT_EQ(triggerOf.level, 24);
        EXPECT_EQ(st.cursorY1, 315); EXPECT_EQ(st.cursorY2, 330);
        EXPECT_EQ(st.cursorX1, kStartCursorX1); EXPECT_EQ(st.cursorX2, kStartCursorX2);
        EXPECT_EQ(st.hOffset, 200);
        EXPECT_EQ(st.hOffsetFine, 0);
    }
}

TEST(ScreenMouse, HitOrderAndEdges) {
    struct Case { int px, py; const char* grabbed; };
    ScreenMouseState base = AfterStartUp();
    base.channels[0].markerRect = Rect(520, 93, 30, 15);
    base.channels[1].markerRect = Rect(520, 173, 30, 15);
    base.mathMarkerRect = Rect(520, 253, 30, 15);
    base.cursorY1Rect = Rect(535, 173, 25, 15);  // under the CH2 marker
    base.cursorY2Rect = Rect(535, 400, 25, 15);
    base.cursorX1Rect = Rect(100, 10, 25, 15);
    base.cursorX2Rect = Rect(110, 10, 25, 15);
    base.hOffsetRect = Rect(120, 10, 30, 15);
    base.pageRightRect = Rect(495, 30, 15, 15);
    base.pageLeftRect = Rect(10, 30, 15, 15);
    // Both edges belong to a rectangle: 520 + 30 = 550 and 93 + 15 = 108 still hit CH1, one pixel
    // more does not. Where two overlap, the order decides: at 540,180 CH2 beats Y1, at 556,180 the
    // trigger beats Y1, at 112,15 X1 beats X2, and at 130,15 X2 beats the position handle.
    const Case cases[] = {
        {520, 93, "ch1"}, {550, 108, "ch1"}, {551, 108, "none"}, {550, 109, "none"},
        {540, 180, "ch2"}, {540, 260, "math"}, {552, 180, "y1"}, {556, 180, "trigger"}, {540, 410, "y2"},
        {560, 180, "trigger"}, {112, 15, "x1"}, {130, 15, "x2"}, {140, 15, "pos"},
        {500, 40, "right"}, {20, 40, "left"}, {300, 200, "none"},
    };
    for (const Case& c : cases) {
        ScreenMouseState st = base;
        Trigger trigger;
        ScreenLeftDown(st, {trigger}, c.px, c.py);
        std::string got = "none";
        int count = 0;
        // Keeps the name of the last flag set and counts them all, so a press that grabbed two
        // handles fails on the count even if the name is right.
        auto check = [&](bool flag, const char* name) { if (flag) { got = name; ++count; } };
        check(st.channels[0].zeroGrabbed, "ch1"); check(st.channels[1].zeroGrabbed, "ch2"); check(st.mathZeroGrabbed, "math");
        check(st.triggerLevelGrabbed, "trigger"); check(st.cursorY1Grabbed, "y1"); check(st.cursorY2Grabbed, "y2");
        check(st.cursorX1Grabbed, "x1"); check(st.cursorX2Grabbed, "x2"); check(st.hOffsetGrabbed, "pos");
        check(st.pageRightPressed, "right"); check(st.pageLeftPressed, "left");
        EXPECT_LE(count, 1);
        EXPECT_EQ(got, c.grabbed) << c.px << "," << c.py;
        // A drag starts and the pointer is recorded even when the press hit nothing.
        EXPECT_TRUE(st.isDragging);
        EXPECT_EQ(st.mouseX, c.px);
        EXPECT_EQ(st.mouseY, c.py);
    }
}

TEST(ScreenMouse, NeverDrawnRectanglesMatchNothing) {
    ScreenMouseState st;  // no render yet: every rectangle empty
    Trigger trigger;
    ScreenLeftDown(st, {trigger}, 0, 0);
    EXPECT_TRUE(st.isDragging);
    EXPECT_FALSE(st.channels[0].zeroGrabbed || st.pageRightPressed || st.cursorX1Grabbed);
}

TEST(ScreenMouse, LineTriggerRectangleSwallowsThePress) {
    ScreenMouseState st = AfterStartUp();
    st.channels[0].markerRect = st.channels[1].markerRect = st.mathMarkerRect = HitRect{};
    Trigger trigger;
    trigger.source = TriggerSource::Line;
    const MouseTrigger t{trigger};
    st.cursorY1Rect = Rect(555, 173, 25, 15);  // a Y handle in the same place
    // The point lies in both the trigger's and the Y handle's rectangle. With the Line source
    // there is no level to drag, but the trigger's rectangle still takes the press, so the handle
    // beneath stays put.
    ScreenLeftDown(st, t, 560, 180);
    EXPECT_FALSE(st.triggerLevelGrabbed);
    EXPECT_FALSE(st.cursorY1Grabbed);
    ScreenMotion(st, t, 560, 150);
    EXPECT_EQ(trigger.level, 0);
    EXPECT_EQ(st.cursorY1, 315);
}

TEST(ScreenMouse, CursorDragsFollowThePointer) {
    ScreenMouseState st = AfterStartUp();
    Trigger trigger;
    const MouseTrigger t{trigger};
    st.cursorY1Rect = Rect(535, 308, 25, 15);
    ScreenLeftDown(st, t, 540, 311);  // 4 above the cursor row
    // The anchor is pointer minus value, 311 - 315 = -4, and later positions subtract it: 331 + 4
    // = 335.
    EXPECT_EQ(st.dragAnchorY, -4);
    ScreenMotion(st, t, 540, 331);
    EXPECT_EQ(st.cursorY1, 335);  // dragged down 20
    ScreenLeftUp(st, t, 540, 331);
    EXPECT_EQ(st.cursorY1, 335);

    st.cursorX2Rect = Rect(60, 10, 25, 15);
    ScreenLeftDown(st, t, 70, 15);
    EXPECT_EQ(st.dragAnchorX, 10);
    // An X cursor follows the column alone: 170 - 10 = 160, whatever the change of row.
    ScreenMotion(st, t, 170, 40);
    EXPECT_EQ(st.cursorX2, 160);
    ScreenLeftUp(st, t, 175, 40);
    EXPECT_EQ(st.cursorX2, 165);
}

TEST(ScreenMouse, TriggerLevelCountsFromTheSourceZeroLine) {
    struct Case { int source; bool inverted; int level; };
    for (const Case c : {Case{0, false, -30}, Case{0, true, 30}, Case{1, false, 50}, Case{1, true, -50}}) {
        ScreenMouseState st = AfterStartUp();
        // CH2's zero line is moved away from CH1's so that the two sources give different levels
        // for the same marker row.
        st.channels[1].zeroY = 100;
        st.channels[0].markerRect = st.channels[1].markerRect = st.mathMarkerRect = HitRect{};
        Trigger trigger;
        trigger.source = static_cast<TriggerSource>(c.source);
        MouseTrigger t{trigger};
        t.inverted[c.source] = c.inverted;
        ScreenLeftDown(st, t, 560, 180);  // rectangle centred on row 180
        ScreenMotion(st, t, 560, 150);    // marker now at row 150
        // The level is the marker's row less the source's zero row, negated when that channel is
        // inverted: 150 - 180 = -30 for CH1, 150 - 100 = 50 for CH2. Motion leaves it unrounded.
        EXPECT_EQ(trigger.level, c.level) << c.source << " " << c.inverted;
        EXPECT_TRUE(ScreenLeftUp(st, t, 560, 150));
        // The release settles on the instrument's 8-pixel step, toward zero.
        EXPECT_EQ(trigger.level, c.level / 8 * 8);
    }
}

TEST(ScreenMouse, PosDragResetsThePageOffsetOnlyWhileMoving) {
    ScreenMouseState st = AfterStartUp();
    st.hOffset = 40;
    st.hOffsetRect = Rect(50, 10, 30, 15);
    st.hOffsetFine = 375;
    Trigger trigger;
    const MouseTrigger t{trigger};
    ScreenLeftDown(st, t, 60, 15);
    EXPECT_EQ(st.dragAnchorX, 20);  // px - hOffset
    ScreenLeftUp(st, t, 60, 15);
    EXPECT_EQ(st.hOffsetFine, 375);  // release alone keeps the page offset
    ScreenLeftDown(st, t, 60, 15);
    ScreenMotion(st, t, 90, 15);
    // 90 less the anchor of 20 gives 70. This first motion also clears the fine offset, which the
    // press and release before it left at 375.
    EXPECT_EQ(st.hOffset, 70);
    EXPECT_EQ(st.hOffsetFine, 0);
}

TEST(ScreenMouse, PageArrowsActOnReleaseWherever) {
    struct Case { int screenPairs; bool right; int fine; };
    // Half a screen: 2 and 5 pixels a pair, and "250 ms/div"'s 625 pairs.
    for (const Case c : {Case{250, true, 125}, Case{100, true, 50}, Case{250, false, -125}, Case{100, false, -50},
                         Case{625, true, 312}}) {
        // Each page step is half of screenPairs in whole numbers, so 625 gives 312; the left arrow
        // gives the same step negated.
        ScreenMouseState st = AfterStartUp();
        st.pageRightRect = Rect(495, 30, 15, 15);
        st.pageLeftRect = Rect(10, 30, 15, 15);
        st.screenPairs = c.screenPairs;
        Trigger trigger;
        const MouseTrigger t{trigger};
        ScreenLeftDown(st, t, c.right ? 500 : 15, 35);
        // Moving off the arrow neither pages nor cancels: the step waits for the release, which
        // need not be over the arrow.
        ScreenMotion(st, t, 300, 300);
        EXPECT_EQ(st.hOffsetFine, 0);
        EXPECT_FALSE(ScreenLeftUp(st, t, 300, 300));
        EXPECT_EQ(st.hOffsetFine, c.fine);
        EXPECT_FALSE(st.pageRightPressed || st.pageLeftPressed);
    }
}

TEST(ScreenMouse, MotionWithoutADragIsIgnored) {
    ScreenMouseState st = AfterStartUp();
    st.channels[0].zeroGrabbed = true;  // left over, but no drag runs
    Trigger trigger;
    // Without isDragging the motion is dropped before anything is stored, so the leftover grab
    // moves nothing and even mouseX stays 0.
    ScreenMotion(st, {trigger}, 400, 50);
    EXPECT_EQ(st.channels[0].zeroY, 180);
    EXPECT_EQ(st.mouseX, 0);
}

TEST(ScreenMouse, RenderedRectanglesAreHitWhereDrawn) {
    // The renderer's rectangles fed back into the mouse state.
    ScreenSnapshot snap;
    // The Y cursors are switched on so that the render reports a rectangle for cursor Y1, which is
    // dereferenced below.
    snap.cursorYOn = true;
    snap.channels[0].zeroY = 90;
    RecordingSurface surface;
    const RenderResult r = RenderScope(snap, surface);
    ScreenMouseState st;
    st.channels[0].markerRect = *r.rects.channelMarkers[0];
    st.cursorY1Rect = *r.rects.cursorY1;
    // The mouse state keeps its own zero row and must agree with the snapshot's, or the offset
    // taken at the press would be wrong. Here it is 96 - 90 = 6, so a release at 100 gives 94.
    st.channels[0].zeroY = 90;
    Trigger trigger;
    const MouseTrigger t{trigger};
    ScreenLeftDown(st, t, 549, 96);
    EXPECT_TRUE(st.channels[0].zeroGrabbed);
    ScreenLeftUp(st, t, 549, 100);
    EXPECT_EQ(st.channels[0].zeroY, 94);
    ScreenLeftDown(st, t, 545, 315);
    EXPECT_TRUE(st.cursorY1Grabbed);
}

}  // namespace
}  // namespace qv
