// Horizontal zoom of live blocks: the steps from one element per 10 units
// to the whole block, the window kept within the block, the element under
// the pointer kept where it is, a drag's move, the record line, and what
// the renderer draws zoomed (and that the own scale draws as before).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "dsp/Spline.h"
#include "screen/PixelSurface.h"
#include "screen/ScreenMouse.h"
#include "screen/ScreenRenderer.h"
#include "screen/TimeZoom.h"
#include "screen/TraceDrawing.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv {
namespace {

TEST(TimeZoom, StepsFromTenUnitsAnElementToTheWholeBlock) {
    // Five pixels a sample (100 across): in to 50, out to 250 and 510.
    EXPECT_EQ(ZoomIn(0, 5), 50);
    EXPECT_EQ(ZoomIn(50, 5), 50);  // no further: one element per 10 units
    EXPECT_EQ(ZoomOut(50, 5), 0);  // back at the own scale
    EXPECT_EQ(ZoomOut(0, 5), 250);
    EXPECT_EQ(ZoomOut(250, 5), 510);
    EXPECT_EQ(ZoomOut(510, 5), 510);  // the whole block is the end
    // Two pixels a sample (250 across).
    EXPECT_EQ(ZoomIn(0, 2), 100);
    EXPECT_EQ(ZoomIn(100, 2), 50);
    EXPECT_EQ(ZoomOut(100, 2), 0);
    EXPECT_EQ(ZoomOut(0, 2), 510);
    EXPECT_EQ(ZoomedElements(0, 2), 250);
    EXPECT_EQ(ZoomedElements(7, 2), 50);
    EXPECT_EQ(ZoomedElements(9999, 2), 510);
}

TEST(TimeZoom, WindowStaysWithinTheBlock) {
    const ZoomWindow whole = ZoomedWindow(510, 100);
    EXPECT_EQ(whole.offset, 0);
    EXPECT_EQ(whole.first, 2);
    EXPECT_EQ(whole.count, 510);
    EXPECT_EQ(whole.available, 510);  // element 511 is the block's last
    EXPECT_EQ(whole.barBase, 0);
    EXPECT_EQ(whole.barCount, 500);
    const ZoomWindow end = ZoomedWindow(50, 1000);
    EXPECT_EQ(end.offset, 460);
    EXPECT_EQ(end.first + end.available - 1, 511);
    EXPECT_EQ(ZoomedWindow(50, -5).offset, 0);
    const ZoomWindow mid = ZoomedWindow(100, 200);
    EXPECT_EQ(mid.available, 101);  // one past the last shown, for its segment
    EXPECT_EQ(mid.barBase, 196);
    EXPECT_EQ(mid.barCount, 98);
}

TEST(TimeZoom, ElementUnderThePointerStaysPut) {
    // 250 shown from 100; the pointer at column 260 is over element 100 + 125.
    EXPECT_EQ(ZoomAnchoredOffset(100, 250, 100, 260), 175);  // 175 + 50 = 225
    EXPECT_EQ(ZoomAnchoredOffset(100, 250, 100, 10), 100);   // the left edge keeps its element
    EXPECT_EQ(ZoomAnchoredOffset(100, 250, 510, 260), 0);    // the whole block starts at its start
    EXPECT_EQ(ZoomAnchoredOffset(400, 100, 50, 510), 450);   // the right edge keeps its element (500)
    EXPECT_EQ(ZoomAnchoredOffset(460, 50, 100, 510), 410);   // kept within the block
}

TEST(TimeZoom, DragMovesTheTraceWithThePointer) {
    EXPECT_EQ(PannedOffset(200, 50, 100), 190);   // right by a division: ten elements earlier
    EXPECT_EQ(PannedOffset(200, -50, 100), 210);
    EXPECT_EQ(PannedOffset(10, 500, 100), 0);
    EXPECT_EQ(PannedOffset(400, -500, 100), 410);
}

TEST(TimeZoom, OverTheTimeAxis) {
    EXPECT_TRUE(OverTimeAxis(260, 180));
    EXPECT_TRUE(OverTimeAxis(10, 3));
    EXPECT_FALSE(OverTimeAxis(260, 360));  // the status strip
    EXPECT_FALSE(OverTimeAxis(550, 100));  // right of the graticule
}

TEST(TimeZoom, RecordLineNamesRateBlockAndPartShown) {
    // "250 us/div": a pair every 10 us.
    const std::string text = ZoomRecordText(10e-6, 1, ZoomedWindow(100, 50));
    EXPECT_NE(text.find("100.0 kS/s"), std::string::npos) << text;
    EXPECT_NE(text.find("block 510 pairs, 5.10 ms"), std::string::npos) << text;
    EXPECT_NE(text.find("shown 100 pairs, 1.00 ms from 500.0 us"), std::string::npos) << text;
    // A fast time base: 20 trace elements a received pair.
    const std::string fast = ZoomRecordText(0.5e-6, 20, ZoomedWindow(510, 0));
    EXPECT_NE(fast.find("2.00 MS/s"), std::string::npos) << fast;
    EXPECT_NE(fast.find("block 25 pairs, 12.8 us"), std::string::npos) << fast;
}

TEST(ZoomScreen, MouseStateStepsAndKeepsTheAnchor) {
    ScreenMouseState st;
    st.zoomable = true;
    st.pixelsPerSample = 2;
    st.shownElements = 250;
    st.shownOffset = 100;
    st.hOffset = 100;
    EXPECT_TRUE(ZoomScreen(st, true, 260));
    EXPECT_EQ(st.zoom, 100);
    EXPECT_EQ(st.zoomOffset, 175);
    EXPECT_EQ(st.hOffset, 100);  // the own scale's position waits
    EXPECT_TRUE(st.zoomed);
    EXPECT_TRUE(PanScreen(st, 1));
    EXPECT_EQ(st.zoomOffset, 185);
    EXPECT_TRUE(UnzoomScreen(st));
    EXPECT_EQ(st.zoom, 0);
    EXPECT_EQ(st.hOffset, 185);
    EXPECT_FALSE(PanScreen(st, 1));  // only a zoomed window moves so
    st.zoomable = false;             // the roll display, a log
    EXPECT_FALSE(ZoomScreen(st, true, 260));
}

TEST(ZoomScreen, DragAcrossZoomedTracesMovesTheWindow) {
    ScreenMouseState st;
    Trigger trigger;
    st.zoomed = true;
    st.shownElements = 100;
    st.shownOffset = 200;
    ScreenLeftDown(st, MouseTrigger{trigger}, 300, 200);
    EXPECT_TRUE(st.panGrabbed);
    ScreenMotion(st, MouseTrigger{trigger}, 350, 200);
    EXPECT_EQ(st.zoomOffset, 190);
    ScreenLeftUp(st, MouseTrigger{trigger}, 400, 200);
    EXPECT_EQ(st.zoomOffset, 180);
    EXPECT_EQ(st.hOffset, 0);
    EXPECT_FALSE(st.panGrabbed);
    // The POS marker of a zoomed window moves it on the bar's scale of the
    // whole block: to bar unit 250 is element 255.
    st.hOffsetRect = HitRect{10 + 176, 10, 30, 15, true};
    ScreenLeftDown(st, MouseTrigger{trigger}, 10 + 180, 15);
    EXPECT_TRUE(st.hOffsetGrabbed);
    ScreenLeftUp(st, MouseTrigger{trigger}, 10 + 180 + 74, 15);
    EXPECT_EQ(st.zoomOffset, 255);
    EXPECT_EQ(st.hOffset, 0);
    // At the own scale a press on the traces takes nothing, as always.
    ScreenMouseState plain;
    ScreenLeftDown(plain, MouseTrigger{trigger}, 300, 200);
    EXPECT_FALSE(plain.panGrabbed);
}

ScreenSnapshot Ramp() {
    ScreenSnapshot s = test::Distinct(test::Quiet());
    s.channels[0].on = true;
    s.timeBaseSelection = 9;  // two pixels a sample
    for (int i = 0; i < 1024; ++i) s.channels[0].data[i] = i < 512 ? (i % 100) - 50 : 0;
    return s;
}

TEST(ZoomedRender, OwnScaleDrawsAsBefore) {
    ScreenSnapshot a = Ramp(), b = Ramp();
    b.zoom = 250;  // the own scale named by its count
    PixelSurface pa(600, 400, nullptr), pb(600, 400, nullptr);
    const RenderResult ra = RenderScope(a, pa);
    const RenderResult rb = RenderScope(b, pb);
    EXPECT_TRUE(std::equal(pa.Pixels(), pa.Pixels() + 600 * 400 * 3, pb.Pixels()));
    EXPECT_FALSE(ra.zoomed);
    EXPECT_FALSE(rb.zoomed);
    EXPECT_TRUE(ra.zoomable);
    EXPECT_EQ(ra.shownElements, 250);
}

TEST(ZoomedRender, WholeBlockSpansTheTenDivisions) {
    ScreenSnapshot s = Ramp();
    s.zoom = 510;
    s.zoomOffset = 77;
    const test::Recorded r = test::Render(s);
    EXPECT_TRUE(r.result.zoomed);
    EXPECT_EQ(r.result.shownOffset, 0);
    EXPECT_EQ(r.result.shownElements, 510);
    const auto lines = test::OfColour(r.all(), test::Kind::Line, test::kCh1, 2);
    ASSERT_FALSE(lines.empty());
    int left = 1000, right = -1000;
    for (const Primitive& p : lines) {
        left = std::min({left, p.x1, p.x2});
        right = std::max({right, p.x1, p.x2});
    }
    // From the left edge to the last interval a trace draws (past 508).
    EXPECT_EQ(left, 10);
    EXPECT_GE(right, 508);
    // The record line under the graticule.
    bool recordLine = false;
    for (const Primitive& p : r.all())
        if (p.kind == test::Kind::Text && p.text.find("block 510 pairs") != std::string::npos) recordLine = true;
    EXPECT_TRUE(recordLine);
}

TEST(ZoomedRender, TenUnitsAnElementAtTheMost) {
    ScreenSnapshot s = Ramp();
    s.zoom = 50;
    s.zoomOffset = 100;
    s.drawStyle = 0;  // a dot per element: their columns tell the spacing
    const test::Recorded r = test::Render(s);
    const auto dots = test::OfColour(r.all(), test::Kind::Point, test::kCh1, 2);
    ASSERT_FALSE(dots.empty());
    std::vector<int> columns;
    for (const Primitive& p : dots)
        if (columns.empty() || p.x1 > columns.back() + 1) columns.push_back(p.x1);
    ASSERT_EQ(columns.size(), 50u);
    for (std::size_t i = 1; i < columns.size(); ++i) EXPECT_EQ(columns[i] - columns[i - 1], 10);
    EXPECT_EQ(r.result.shownOffset, 100);
    // The POS marker stands at the window's part of the bar.
    ASSERT_TRUE(r.result.rects.hOffset.has_value());
    EXPECT_EQ(r.result.rects.hOffset->x, 10 + 100 * 500 / 510);
}

// A sine of eight elements a period, zoomed in to ten units an element.
ScreenSnapshot ZoomedSine(int drawStyle) {
    ScreenSnapshot s = Ramp();
    for (int i = 0; i < 1024; ++i) s.channels[0].data[i] = static_cast<int>(std::lround(80 * std::sin(i * 0.785398)));
    s.zoom = 50;
    s.zoomOffset = 100;
    s.drawStyle = drawStyle;
    return s;
}

// The row the trace reaches at a column, from the segment that ends there.
std::optional<int> RowAt(const std::vector<Primitive>& lines, int x) {
    for (const Primitive& p : lines)
        if (p.x2 == x && p.x1 == x - 1) return p.y2;
    return std::nullopt;
}

TEST(ZoomedRender, CurvesFollowTheSplineBetweenElements) {
    const ScreenSnapshot s = ZoomedSine(1);
    const test::Recorded r = test::Render(s);
    const auto lines = test::OfColour(r.all(), test::Kind::Line, test::kCh1, 2);
    // A segment a column, across the whole width.
    ASSERT_GE(lines.size(), 480u);
    for (const Primitive& p : lines) EXPECT_EQ(p.x2 - p.x1, 1);
    const TraceRows rows{s.channels[0].zeroY, false};
    const int* v = s.channels[0].data.data() + r.result.shownOffset + 2;
    int offLine = 0;
    for (int k = 1; k < 48; ++k) {
        for (int j = 1; j <= 10; ++j) {
            const double spline = InterpolateSpline(v[k - 1], v[k], v[k + 1], v[k + 2], j / 10.0);
            const std::optional<int> row = RowAt(lines, 10 + k * 10 + j);
            ASSERT_TRUE(row.has_value()) << k << " " << j;
            EXPECT_EQ(*row, rows.Row(std::trunc(spline))) << k << " " << j;
            // Not the straight segment between the elements.
            offLine += *row != rows.Row(std::trunc(v[k] + (v[k + 1] - v[k]) * j / 10.0));
        }
    }
    EXPECT_GT(offLine, 50);
}

TEST(ZoomedRender, StairsStepAcrossEachElement) {
    const ScreenSnapshot s = ZoomedSine(2);
    const test::Recorded r = test::Render(s);
    const auto lines = test::OfColour(r.all(), test::Kind::Line, test::kCh1, 2);
    ASSERT_FALSE(lines.empty());
    const TraceRows rows{s.channels[0].zeroY, false};
    const int* v = s.channels[0].data.data() + r.result.shownOffset + 2;
    int flats = 0, risers = 0;
    for (const Primitive& p : lines) {
        // Flats and risers, and the one-column jump into each element.
        const bool flat = p.y1 == p.y2 && p.x2 - p.x1 == 1, riser = p.x1 == p.x2, jump = p.x2 - p.x1 == 1;
        EXPECT_TRUE(flat || riser || jump) << p.x1 << "," << p.y1 << " " << p.x2 << "," << p.y2;
        flats += flat;
        risers += riser;
    }
    EXPECT_GT(flats, 300);
    EXPECT_GT(risers, 100);
    // Each element's interval starts on the element and steps toward the next.
    for (int k = 0; k < 48; ++k) {
        const int x0 = 10 + k * 10;
        bool starts = false;
        for (const Primitive& p : lines) starts |= p.x1 == x0 && p.x2 == x0 + 1 && p.y1 == rows.Row(v[k]);
        EXPECT_TRUE(starts) << k;
    }
}

// Zoomed out past a column an element, curves and stairs are straight
// segments, one per element, reading no further than the block.
TEST(ZoomedRender, NarrowIntervalsAreStraight) {
    for (int style : {1, 2}) {
        ScreenSnapshot s = ZoomedSine(style);
        s.zoom = 510;
        s.zoomOffset = 0;
        const test::Recorded r = test::Render(s);
        const auto lines = test::OfColour(r.all(), test::Kind::Line, test::kCh1, 2);
        EXPECT_GE(lines.size(), 400u) << style;
        EXPECT_LE(lines.size(), 510u) << style;
    }
}

TEST(ZoomedRender, RollAndPlaybackKeepTheirOwnWindows) {
    ScreenSnapshot s = Ramp();
    s.timeBaseSelection = 17;  // the roll display
    s.zoom = 50;
    const test::Recorded r = test::Render(s);
    EXPECT_FALSE(r.result.zoomed);
    EXPECT_FALSE(r.result.zoomable);
}

}  // namespace
}  // namespace qv
