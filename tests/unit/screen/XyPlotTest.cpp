// XY mode: the mapping of a pair of screen values, the volts labels of the
// graticule, a sine against a cosine drawn as a circle, and nothing drawn
// that stands for a time or a trace's place.
#include <gtest/gtest.h>

#include <cmath>

#include "screen/XyPlot.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv::test {
namespace {

TEST(XyPlot, PairsMapAboutTheCentreAndStayOnTheGraticule) {
    struct Case {
        int ch1, ch2;
        bool inv1, inv2;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, false, false, 260, 180},      {50, 0, false, false, 310, 180},
        {0, 50, false, false, 260, 130},     {-100, -75, false, false, 160, 255},
        {50, 50, true, false, 210, 130},     {50, 50, false, true, 310, 230},
        {1000, -1000, false, false, 510, 330}, {-1000, 1000, false, false, 10, 30},
        {INT32_MIN, INT32_MAX, true, true, 510, 330},
    };
    for (const Case& c : cases) {
        const XyPoint p = XyPosition(c.ch1, c.ch2, c.inv1, c.inv2);
        EXPECT_EQ(p.x, c.x) << c.ch1 << "," << c.ch2;
        EXPECT_EQ(p.y, c.y) << c.ch1 << "," << c.ch2;
    }
}

TEST(XyPlot, DivisionLabelsAreVoltsOfTheChannelsScale) {
    EXPECT_EQ(XyDivisionLabel(0, 2.0), "0");
    EXPECT_EQ(XyDivisionLabel(2, 1.0), "2 V");
    EXPECT_EQ(XyDivisionLabel(-4, 5.0), "-20 V");
    EXPECT_EQ(XyDivisionLabel(-1, 0.5), "-500 mV");
    EXPECT_EQ(XyDivisionLabel(2, 0.1), "200 mV");
    EXPECT_EQ(XyDivisionLabel(2, 0.0), "");  // GND
}

ScreenSnapshot SineAgainstCosine(int radius) {
    ScreenSnapshot s = Distinct(ScreenSnapshot{});
    s.xyMode = true;
    s.drawStyle = 1;
    for (int i = 0; i < 1024; ++i) {
        const double phase = 2 * M_PI * i / 50.0;  // a period every 50 samples
        s.channels[0].data[i] = static_cast<int>(std::lround(radius * std::sin(phase)));
        s.channels[1].data[i] = static_cast<int>(std::lround(radius * std::cos(phase)));
    }
    return s;
}

TEST(XyPlot, ASineAgainstACosineIsACircle) {
    const Recorded r = Render(SineAgainstCosine(100));
    const auto lines = OfColour(r.all(), Kind::Line, kCh1, kTracePenWidth);
    ASSERT_GE(lines.size(), 90u);
    int left = 999, right = 0, top = 999, bottom = 0;
    for (const Primitive& p : lines) {
        const double d = std::hypot(p.x1 - 260, p.y1 - 180);
        EXPECT_NEAR(d, 100, 1.5) << p.x1 << "," << p.y1;
        left = std::min(left, p.x1), right = std::max(right, p.x1);
        top = std::min(top, p.y1), bottom = std::max(bottom, p.y1);
    }
    EXPECT_LE(left, 161);
    EXPECT_GE(right, 359);
    EXPECT_LE(top, 81);
    EXPECT_GE(bottom, 279);
}

TEST(XyPlot, LabelsInEachChannelsVoltsAndNoTimeMarkers) {
    ScreenSnapshot s = SineAgainstCosine(80);
    s.channels[0].voltsIndex = 2;  // 1 V/div across
    s.channels[1].voltsIndex = 5;  // 100 mV/div up
    s.cursorXOn = s.cursorYOn = s.cursorX2On = s.cursorY2On = true;
    s.mathOn = true;
    s.channels[0].fft = true;
    s.triggerSource = 0;
    const Recorded r = Render(s);
    const Primitive* across = FindText(r.all(), "2 V");
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->colour, kCh1);
    EXPECT_EQ(across->y1, kXyBottomLabelY);
    const Primitive* up = FindText(r.all(), "-200 mV");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->colour, kCh2);
    EXPECT_EQ(up->x1, kXyLeftLabelX);
    EXPECT_NE(FindText(r.all(), "XY"), nullptr);
    for (const char* absent : {"TRIG", "POS", "X1", "X2", "Y1", "Y2", "Math"})
        EXPECT_EQ(FindText(r.all(), absent), nullptr) << absent;
    EXPECT_TRUE(OfColour(r.all(), Kind::Line, kMath, kTracePenWidth).empty());
    EXPECT_TRUE(OfColour(r.all(), Kind::Line, kCh1Fft, kSpectrumPenWidth).empty());
    EXPECT_TRUE(OfColour(r.all(), Kind::Line, kCh2, kTracePenWidth).empty());  // one trace, in CH1's colour
    // Every rectangle is handed back as not drawn, so the window's mouse
    // cannot grab a marker or cursor where the time view last drew it.
    for (const std::optional<HitRect>* rect :
         {&r.result.rects.triggerMarker, &r.result.rects.cursorX1, &r.result.rects.cursorY2,
          &r.result.rects.channelMarkers[0], &r.result.rects.channelMarkers[1], &r.result.rects.hOffset}) {
        ASSERT_TRUE(rect->has_value());
        EXPECT_FALSE((*rect)->drawn);
        EXPECT_FALSE((*rect)->Contains(525, 175));
    }
}

TEST(XyPlot, LabelsReadAtEachProbesTip) {
    ScreenSnapshot s = SineAgainstCosine(80);
    s.channels[0].voltsIndex = 2;  // 1 V/div at the input
    s.channels[0].probe = 10;
    s.channels[1].voltsIndex = 5;  // 100 mV/div
    s.channels[1].probe = 100;
    const Recorded r = Render(s);
    EXPECT_NE(FindText(r.all(), "20 V"), nullptr);   // two divisions across at x10
    EXPECT_NE(FindText(r.all(), "-20 V"), nullptr);  // two divisions down at x100
    for (const Primitive& p : TextsAt(r.all(), 260 + 100 - 9, kXyBottomLabelY)) EXPECT_NE(p.text, "2 V");
    const Primitive* across = FindText(r.all(), "20 V");
    ASSERT_NE(across, nullptr);
    EXPECT_EQ(across->y1, kXyBottomLabelY);
}

TEST(XyPlot, DotStyleDrawsEachPairAsADot) {
    ScreenSnapshot s = SineAgainstCosine(100);
    s.drawStyle = 0;
    const Recorded r = Render(s);
    EXPECT_TRUE(OfColour(r.all(), Kind::Line, kCh1, kTracePenWidth).empty());
    // The 251 pairs of the window at "250 us/div", four points each.
    EXPECT_EQ(OfColour(r.all(), Kind::Point, kCh1, kTracePenWidth).size(), 4u * 251);
}

TEST(XyPlot, AChannelSwitchedOffLeavesNoTrace) {
    ScreenSnapshot s = SineAgainstCosine(100);
    s.channels[1].on = false;
    const Recorded r = Render(s);
    EXPECT_TRUE(OfColour(r.all(), Kind::Line, kCh1, kTracePenWidth).empty());
    EXPECT_NE(FindText(r.all(), "XY"), nullptr);
}

}  // namespace
}  // namespace qv::test
