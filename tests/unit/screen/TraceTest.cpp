// Traces as recorded primitives: window, the three styles, roll display,
// playback window and the math trace.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ScreenTestSupport.h"

namespace qv {
namespace {

using namespace qv::test;

std::vector<Primitive> Ch1Points(const Recorded& r) { return OfColour(r.all(), Kind::Point, kCh1, 2); }
std::vector<Primitive> Ch1Lines(const Recorded& r) { return OfColour(r.all(), Kind::Line, kCh1, 2); }

ScreenSnapshot Ch1Only(int timeBase, int style) {
    ScreenSnapshot s = Distinct(Quiet());
    s.channels[0].on = true;
    s.timeBaseSelection = timeBase;
    s.drawStyle = style;
    s.triggerSource = 2;
    return s;
}

TEST(Graticule, FrameCentreLinesTicksAndDottedGrid) {
    const Recorded r = Render(Quiet());
    ASSERT_FALSE(r.all().empty());
    EXPECT_EQ(r.all().front().kind, Kind::Clear);
    const Rgb grey{128, 128, 128};
    auto solid = Select(r.all(), [&](const Primitive& p) {
        return p.colour == grey && p.penStyle == PenStyle::Solid && p.kind == Kind::Line;
    });
    auto dotted = Select(r.all(), [&](const Primitive& p) {
        return p.colour == grey && p.penStyle == PenStyle::Dotted && p.kind == Kind::Line;
    });
    auto frame = Select(r.all(), [&](const Primitive& p) { return p.kind == Kind::Rectangle && p.colour == grey; });
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].x1, 10); EXPECT_EQ(frame[0].y1, 30); EXPECT_EQ(frame[0].x2, 500); EXPECT_EQ(frame[0].y2, 300);
    EXPECT_EQ(solid.size(), 2u + 49u + 29u);
    int hTicks = 0, vTicks = 0;
    for (const Primitive& p : solid) {
        if (p.y1 == 177 && p.y2 == 184) ++hTicks;
        if (p.x1 == 257 && p.x2 == 264) ++vTicks;
    }
    EXPECT_EQ(hTicks, 49);
    EXPECT_EQ(vTicks, 29);
    std::set<int> rows, columns;
    for (const Primitive& p : dotted) (p.y1 == p.y2 ? rows.insert(p.y1) : columns.insert(p.x1));
    EXPECT_EQ(rows, (std::set<int>{80, 130, 180, 230, 280}));
    EXPECT_EQ(columns, (std::set<int>{60, 110, 160, 210, 260, 310, 360, 410, 460}));
}

TEST(DotMode, IntervalsAtBothSteps) {
    struct Case { int timeBase; int step; int intervals; };
    for (const Case c : {Case{0, 5, 100}, Case{9, 2, 250}}) {
        const Recorded r = Render(Ch1Only(c.timeBase, 0));
        const auto points = Ch1Points(r);
        ASSERT_EQ(points.size(), 4u * c.intervals) << "time base " << c.timeBase;
        for (int k = 0; k < c.intervals; ++k) {
            const Primitive* dot = &points[4 * k];
            const int x = 10 + k * c.step;
            EXPECT_EQ(dot[0].x1, x); EXPECT_EQ(dot[1].x1, x); EXPECT_EQ(dot[2].x1, x + 1); EXPECT_EQ(dot[3].x1, x + 1);
            EXPECT_EQ(dot[1].y1, dot[0].y1 + 1);
            EXPECT_EQ(dot[3].y1, dot[2].y1 + 1);
        }
        EXPECT_EQ(r.result.pixelsPerSample, c.step);
    }
}

TEST(Window, HorizontalOffsetPinsTheWindow) {
    struct Case { int timeBase; int hOffset; int first; int last; int barFrom; int barTo; };
    const Case cases[] = {
        {0, -1, 2, 101, 10, 110},  {0, 0, 2, 101, 10, 110},  {0, 1000, 402, 501, 410, 510},
        {0, 37, 39, 138, 47, 147}, {9, 1000, 252, 501, 260, 510}, {9, -5, 2, 251, 10, 260},
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = Ch1Only(c.timeBase, 0);
        s.hOffset = c.hOffset;
        // The first and last samples shown stand out, their outer
        // neighbours too (which must not be drawn).
        s.channels[0].data[c.first] = 100;
        s.channels[0].data[c.first - 1] = -100;
        s.channels[0].data[c.last] = 50;
        s.channels[0].data[c.last + 1] = -50;
        const Recorded r = Render(s);
        const auto points = Ch1Points(r);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(points.front().y1, 80) << "offset " << c.hOffset;
        EXPECT_EQ(points[points.size() - 4].y1, 130) << "offset " << c.hOffset;
        for (const Primitive& p : points) EXPECT_TRUE(p.y1 != 280 && p.y1 != 230 && p.y1 != 281 && p.y1 != 231);
        const auto bar = OfColour(r.all(), Kind::Line, kTrig, 3);
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_EQ(bar[0].x1, c.barFrom);
        EXPECT_EQ(bar[0].x2, c.barTo);
    }
}

TEST(CurveMode, RunsOneSampleAheadOfDots) {
    ScreenSnapshot s = Ch1Only(0, 0);
    s.channels[0].data[2 + 10] = 100;  // sample 10 of the window, row 80
    const auto dots = Ch1Points(Render(s));
    std::set<int> dotColumns;
    for (const Primitive& p : dots)
        if (p.y1 == 80) dotColumns.insert(p.x1);
    EXPECT_EQ(dotColumns, (std::set<int>{60, 61}));

    s.drawStyle = 1;
    const auto lines = Ch1Lines(Render(s));
    std::set<int> peakColumns;
    for (const Primitive& p : lines) {
        if (p.y1 == 80) peakColumns.insert(p.x1);
        if (p.y2 == 80) peakColumns.insert(p.x2);
    }
    // The end of interval 8 and the start of interval 9 (x 50 and 55).
    EXPECT_EQ(peakColumns, (std::set<int>{55, 56}));
    // Each interval carries step + 1 lines, the last overlapping the next one.
    EXPECT_EQ(lines.size(), 100u * 6u);
    EXPECT_EQ(lines[5].x1, 15);
    EXPECT_EQ(lines[5].x2, 16);
}

TEST(StairMode, EqualStepsThenTheJump) {
    struct Case { int timeBase; std::vector<std::pair<int, int>> points; };
    const Case cases[] = {
        {0, {{10, 180}, {11, 180}, {11, 178}, {12, 178}, {12, 176}, {13, 176}, {13, 174}, {14, 174},
             {14, 172}, {15, 172}, {16, 167}}},
        {9, {{10, 180}, {11, 180}, {11, 174}, {12, 167}}},
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = Ch1Only(c.timeBase, 2);
        s.channels[0].data[3] = 13;  // window samples 0 and 1: 0 then 13
        s.channels[0].data[4] = 13;
        const auto lines = Ch1Lines(Render(s));
        ASSERT_GE(lines.size(), c.points.size() - 1);
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            EXPECT_EQ(lines[i - 1].x1, c.points[i - 1].first) << "segment " << i;
            EXPECT_EQ(lines[i - 1].y1, c.points[i - 1].second) << "segment " << i;
            EXPECT_EQ(lines[i - 1].x2, c.points[i].first) << "segment " << i;
            EXPECT_EQ(lines[i - 1].y2, c.points[i].second) << "segment " << i;
        }
    }
}

// Traces stay inside the graticule: a value beyond it is held at its edge
// and the channel's box says "OVR" where it said "ON".
TEST(ValuesOffTheGraticule, HeldAtTheEdgeAndMarkedOverRange) {
    struct Case { int value; bool inverted; int row; bool over; };
    for (const Case c : {Case{200, false, 30, true}, Case{200, true, 330, true}, Case{-30, false, 210, false},
                         Case{-30, true, 150, false}, Case{150, false, 30, false}, Case{151, false, 30, true}}) {
        ScreenSnapshot s = Ch1Only(9, 0);
        s.channels[0].data[2] = c.value;
        s.channels[0].invert = c.inverted;
        const Recorded r = Render(s);
        EXPECT_EQ(Ch1Points(r).front().y1, c.row) << c.value << " inverted " << c.inverted;
        EXPECT_EQ(FindText(r.all(), "OVR") != nullptr, c.over) << c.value << " inverted " << c.inverted;
    }
    // Samples at the converter's ends mark the box even inside the graticule.
    ScreenSnapshot s = Ch1Only(9, 0);
    s.channels[0].overRange = true;
    EXPECT_NE(FindText(Render(s).all(), "OVR"), nullptr);
}

// At a fast time base no drawn value leaves the received samples' range,
// not even the curve style's overshoot.
TEST(ValuesOffTheGraticule, FastTimeBaseCurvesStayWithinTheReceivedRange) {
    ScreenSnapshot s = Ch1Only(0, 1);
    for (int i = 0; i < 1024; ++i) s.channels[0].data[i] = (i / 3) % 2 ? 40 : -40;
    for (const Primitive& p : Ch1Lines(Render(s))) {
        EXPECT_GE(p.y1, 140);
        EXPECT_LE(p.y1, 220);
    }
    s.timeBaseSelection = 4;  // elsewhere the curve may pass its samples
    int beyond = 0;
    for (const Primitive& p : Ch1Lines(Render(s))) beyond += p.y1 < 140 || p.y1 > 220;
    EXPECT_GT(beyond, 0);
}

// The roll display spans the screen with its pairs: 250 at "100 ms/div"
// (2 pixels each), 625 at "250 ms/div" (0.8 pixels each: 2.5 s of the
// instrument's 4 ms pairs), with the gap around the write position.
TEST(RollDisplay, GapAroundTheWritePosition) {
    struct Case { int timeBase; int style; int pairs; int segments; };
    for (const Case c : {Case{18, 1, 625, 623}, Case{18, 2, 625, 623}, Case{17, 1, 250, 250}}) {
        ScreenSnapshot s = Distinct(Quiet());
        s.channels[1].on = true;  // CH1 off: CH2 still covers the whole width
        s.timeBaseSelection = c.timeBase;
        s.drawStyle = c.style;
        s.rollPos = 100;
        for (int i = 0; i < 1024; ++i) s.channels[1].data[i] = i % 97 - 48;
        const Recorded r = Render(s);
        EXPECT_EQ(r.result.screenPairs, c.pairs);
        const auto lines = OfColour(r.all(), Kind::Line, kCh2, 2);
        std::vector<Primitive> expected;
        for (int k = 0; k < c.segments; ++k) {
            if (k >= 99 && k <= 110) continue;
            Primitive p;
            p.x1 = 10 + k * 500 / c.pairs;
            p.x2 = 10 + (k + 1) * 500 / c.pairs;
            p.y1 = 180 - s.channels[1].data[k];
            p.y2 = 180 - s.channels[1].data[k + 1];
            expected.push_back(p);
        }
        ASSERT_EQ(lines.size(), expected.size()) << c.timeBase;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].x1, expected[i].x1) << i;
            EXPECT_EQ(lines[i].x2, expected[i].x2) << i;
            EXPECT_EQ(lines[i].y1, expected[i].y1) << i;
            EXPECT_EQ(lines[i].y2, expected[i].y2) << i;
        }
        EXPECT_EQ(lines.front().x1, 10);
        EXPECT_GE(lines.back().x2, 508);  // the first end past 508
        EXPECT_LE(lines.back().x2, 510);
    }
}

TEST(RollDisplay, ChannelDotsLeaveNoGapMathDotsDo) {
    ScreenSnapshot s = Distinct(Quiet());
    s.channels[0].on = true;
    s.mathOn = true;
    s.timeBaseSelection = 18;
    s.drawStyle = 0;
    s.rollPos = 100;
    const Recorded r = Render(s);
    EXPECT_EQ(Ch1Points(r).size(), 2u * 623u);  // the 623 intervals of 625 pairs
    const auto math = OfColour(r.all(), Kind::Point, kMath, 2);
    EXPECT_EQ(math.size(), 4u * (623u - 12u));
}

TEST(MathTrace, OperationsAndStraightLines) {
    struct Case { int mode; int value; };
    for (const Case c : {Case{0, 30 + 10}, Case{1, 30 - 10}, Case{2, 10 - 30}, Case{9, 40}}) {
        ScreenSnapshot s = Distinct(Quiet());
        s.mathOn = true;
        s.mathMode = c.mode;
        s.mathZeroY = 200;
        s.drawStyle = 2;  // stairs for channels, straight lines for math
        s.timeBaseSelection = 0;
        s.channels[0].data.fill(30);
        s.channels[1].data.fill(10);
        const Recorded r = Render(s);
        const auto lines = OfColour(r.all(), Kind::Line, kMath, 2);
        const auto trace = Select(lines, [](const Primitive& p) { return p.x2 - p.x1 == 5; });
        ASSERT_EQ(trace.size(), 100u) << "mode " << c.mode;
        EXPECT_EQ(trace[0].y1, 200 - c.value);
        EXPECT_EQ(r.result.mathData[7], c.value);
    }
}

// Channels at different scales: the math trace is computed in volts and
// drawn at the coarser scale, which its box names; at equal scales the
// screen values are combined as they are.
TEST(MathTrace, InVoltsWhereTheScalesDiffer) {
    struct Case { int v1, v2; int mode; int value; const char* scale; };
    const Case cases[] = {
        // 1 V on CH1 (50 pixels at 1 V/div) and 1 V on CH2 (25 at 2 V/div).
        {2, 1, 0, 50, "2 V"},  // 2 V at 2 V/div
        {2, 1, 1, 0, "2 V"},
        {1, 2, 2, -38, "2 V"},    // CH2 - CH1 = 0.5 V - 2 V = -1.5 V: -37.5 pixels at 2 V/div
        {5, 5, 0, 75, "100 mV"},  // equal: 50 + 25 pixels as before
        {2, 6, 0, 75, "1 V"},     // CH2 at GND: the pixel rule, at CH1's scale
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = Distinct(Quiet());
        s.mathOn = true;
        s.mathMode = c.mode;
        s.timeBaseSelection = 9;
        s.channels[0].voltsIndex = c.v1;
        s.channels[1].voltsIndex = c.v2;
        s.channels[0].data.fill(50);
        s.channels[1].data.fill(25);
        const Recorded r = Render(s);
        EXPECT_EQ(r.result.mathData[7], c.value) << c.v1 << " " << c.v2 << " mode " << c.mode;
        std::string boxScale = "<none>";
        for (const Primitive& p : r.all())
            if (p.kind == Kind::Text && p.x1 == 351 && p.y1 == 369) boxScale = p.text;
        EXPECT_EQ(boxScale, c.scale) << c.v1 << " " << c.v2;
    }
}

// A log of n pairs whose index the two rows spell, inside the graticule:
// CH1 at row 180 + its last two digits, CH2 at 180 + the hundreds.
struct Log : ArrayPlayback {
    explicit Log(int n) : ArrayPlayback(std::vector<int>(n), std::vector<int>(n, 0)) {
        for (int i = 0; i < n; ++i) {
            ch1[i] = -(i % 100);
            ch2[i] = -(i / 100 % 100);
        }
    }
};
std::vector<Primitive> Ch2Lines(const Recorded& r) { return OfColour(r.all(), Kind::Line, kCh2, 2); }
int IndexAt(int ch1Row, int ch2Row) { return 100 * (ch2Row - 180) + ch1Row - 180; }

ScreenSnapshot Playback(const Log& log, int timeBase, int style) {
    ScreenSnapshot s = Ch1Only(timeBase, style);
    s.isPlayingBack = true;
    s.playback = &log;
    return s;
}

TEST(PlaybackView, WindowStaysInsideTheLog) {
    struct Case { int n; int hOffset; int fine; int start; int fineAfter; int barFrom; int barTo; };
    const Case cases[] = {
        // 251 of 10000 samples on screen: 12 bar units of 500, a travel of
        // 488 spanning starts 0 .. 9749.
        {10000, 0, 0, 0, 0, 10, 22},
        {10000, 100, 0, 1997, 0, 110, 122},
        {10000, 488, 0, 9749, 0, 498, 510},          // POS at the end of its travel: the last screen
        {10000, 600, 0, 9749, 0, 498, 510},          // beyond it
        {10000, 600, 5000, 9749, 0, 498, 510},       // paged past the end
        {10000, 0, -125, 0, 0, 10, 22},              // paged before the start
        {10000, 100, -50000, 0, 0, 10, 22},          // the bar follows back to the start
        {10000, 0, 5000, 5000, 6, 260, 272},         // paged to the middle: the bar there too
        {251, 0, 10, 0, 0, 10, 510},                 // exactly one screen
        {100, 50, 125, 0, 0, 10, 510},               // shorter than a screen
    };
    for (const Case& c : cases) {
        const Log log(c.n);
        ScreenSnapshot s = Playback(log, 9, 1);  // step 2
        s.channels[1].on = true;
        s.hOffset = c.hOffset;
        s.hOffsetFine = c.fine;
        const Recorded r = Render(s);
        EXPECT_EQ(r.result.hOffsetFine, c.fineAfter) << "n " << c.n << " fine " << c.fine;
        EXPECT_EQ(r.result.hOffset, c.barFrom - 10) << "the POS position follows the window";
        const auto lines = Ch1Lines(r);
        const auto lines2 = Ch2Lines(r);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.size(), lines2.size());
        EXPECT_EQ(IndexAt(lines.front().y1, lines2.front().y1), c.start) << "n " << c.n << " fine " << c.fine;
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(std::min(250, c.n - 1)));
        for (std::size_t i = 0; i < lines.size(); ++i)  // never past the last element
            EXPECT_LT(IndexAt(lines[i].y2, lines2[i].y2), c.n);
        const auto bar = OfColour(r.all(), Kind::Line, kTrig, 3);
        ASSERT_EQ(bar.size(), 1u);
        EXPECT_EQ(bar[0].x1, c.barFrom);
        EXPECT_EQ(bar[0].x2, c.barTo);
    }
}

TEST(PlaybackView, TinyLogsDrawWhatTheyHave) {
    struct Case { int n; int style; std::size_t lines; std::size_t points; };
    for (const Case c : {Case{0, 1, 0, 0}, Case{1, 1, 0, 0}, Case{1, 0, 0, 2}, Case{2, 2, 1, 0}, Case{3, 0, 0, 6}}) {
        const Log log(c.n);
        ScreenSnapshot s = Playback(log, 0, c.style);
        s.mathOn = true;
        if (c.n == 0) s.playback = nullptr;
        const Recorded r = Render(s);
        EXPECT_EQ(Ch1Lines(r).size(), c.lines) << "n " << c.n;
        EXPECT_EQ(Ch1Points(r).size(), c.points) << "n " << c.n;
        EXPECT_EQ(OfColour(r.all(), Kind::Point, kMath, 2).size(), c.points) << "n " << c.n;
    }
}

// A render converts the pairs on screen and no more, whatever the log's
// length: a window read, not the log.
TEST(PlaybackView, ARenderReadsOnlyTheScreensPairs) {
    struct CountingLog : Log {
        using Log::Log;
        void Read(int start, int n, int* out1, int* out2) const override {
            pairsRead += n;
            Log::Read(start, n, out1, out2);
        }
        mutable long pairsRead = 0;
    };
    struct Case { int timeBase; int pairs; long read; };
    const Case cases[] = {
        {0, 100000, 101},  // 5 pixels a pair
        {9, 100000, 251},  // 2 pixels a pair
        {9, 120, 120},     // a log shorter than a screen: all of it
        {18, 100000, 626}, // 2.5 s of 4 ms pairs
    };
    for (const Case& c : cases) {
        const CountingLog log(c.pairs);
        ScreenSnapshot s = Playback(log, c.timeBase, 1);
        s.channels[1].on = s.mathOn = true;
        s.hOffsetFine = c.pairs / 2;
        Render(s);
        EXPECT_EQ(log.pairsRead, c.read) << "time base " << c.timeBase << ", " << c.pairs << " pairs";
    }
}

// A "250 ms/div" log: 625 pairs of 4 ms across the ten divisions.
TEST(PlaybackView, TwoAndAHalfSecondsAcrossTheScreenAtTwoHundredFiftyMilliseconds) {
    const Log log(5000);
    ScreenSnapshot s = Playback(log, 18, 1);
    const Recorded r = Render(s);
    EXPECT_EQ(r.result.screenPairs, 625);
    const auto lines = OfColour(r.all(), Kind::Line, kCh1, 2);
    ASSERT_EQ(lines.size(), 623u);
    EXPECT_EQ(lines.front().x1, 10);
    EXPECT_EQ(lines[250].x1, 210);  // 1 s in: four divisions
    EXPECT_EQ(lines.back().x2, 508);
}

TEST(PlaybackView, StepFiveAtTimeBasesTwelveAndThirteen) {
    const Log log(50000);
    ScreenSnapshot s = Playback(log, 12, 0);
    const Recorded r = Render(s);
    EXPECT_EQ(r.result.pixelsPerSample, 5);
    const auto points = Ch1Points(r);
    ASSERT_EQ(points.size(), 2u * 100u);  // column dots
    EXPECT_EQ(points[2].x1, 15);
    EXPECT_EQ(points[3].y1, points[2].y1 + 1);
}

}  // namespace
}  // namespace qv
