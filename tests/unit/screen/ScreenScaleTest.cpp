// The screen's size: where the screen panel and the front panel's controls
// go for a client area, the scale the picture is drawn at (window size and
// device scale together), the mouse in screen units, the scaled drawing
// surface (hairlines stay one device pixel, the graticule's divisions are
// even), and the window's place in the view options.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "screen/Graticule.h"
#include "screen/PixelSurface.h"
#include "screen/RecordingSurface.h"
#include "screen/ScaledSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenScale.h"
#include "settings/ViewOptions.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv {
namespace {

TEST(FrameLayout, FirstSizeIsTodaysLayout) {
    const FrameLayout l = LayoutFrame(kBaseClientWidth, kBaseClientHeight);
    EXPECT_EQ(l.screenPanel, (PixelRect{5, 5, 600, 396}));
    EXPECT_EQ(l.shiftX, 0);
    EXPECT_EQ(l.shiftY, 0);
    // A smaller client area (a window system that ignores the minimum) is
    // laid out as the first.
    EXPECT_EQ(LayoutFrame(400, 300).screenPanel, l.screenPanel);
}

TEST(FrameLayout, RightColumnAndBottomRowFollowTheirEdges) {
    const FrameLayout l = LayoutFrame(1920, 1080);
    EXPECT_EQ(l.shiftX, 1150);
    EXPECT_EQ(l.shiftY, 595);
    EXPECT_EQ(l.screenPanel, (PixelRect{5, 5, 1750, 991}));
    // The right column (x 608), the bottom row (y 405), the start panel in
    // the corner (both), and nothing else.
    EXPECT_EQ(PlaceControl({608, 5, 145, 47}, l), (PixelRect{1758, 5, 145, 47}));
    EXPECT_EQ(PlaceControl({5, 405, 315, 47}, l), (PixelRect{5, 1000, 315, 47}));
    EXPECT_EQ(PlaceControl({608, 405, 145, 47}, l), (PixelRect{1758, 1000, 145, 47}));
    EXPECT_EQ(PlaceControl({5, 5, 20, 20}, l), (PixelRect{5, 5, 20, 20}));
    // The gap between the screen panel and the column stays as it was.
    EXPECT_EQ(PlaceControl({608, 5, 145, 47}, l).x - (l.screenPanel.x + l.screenPanel.width), 3);
    EXPECT_EQ(PlaceControl({5, 405, 315, 47}, l).y - (l.screenPanel.y + l.screenPanel.height), 4);
}

TEST(FrameLayout, FullScreenIsThePanelAlone) {
    EXPECT_EQ(LayoutFullScreen(1920, 1080).screenPanel, (PixelRect{0, 0, 1920, 1080}));
}

struct ScaleCase {
    int clientWidth, clientHeight;
    double content;
    double windowScale, deviceScale;
    int deviceWidth, deviceHeight;
};

class ScreenScaleTable : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScreenScaleTable, PictureDivisionsAndMouse) {
    const ScaleCase c = GetParam();
    const FrameLayout l = LayoutFrame(c.clientWidth, c.clientHeight);
    const ScreenScaling s = ScaleScreen(l.screenPanel.width, l.screenPanel.height, c.content, false);
    EXPECT_DOUBLE_EQ(s.deviceScale, c.deviceScale);
    EXPECT_NEAR(s.windowScale, c.windowScale, 1e-9);
    EXPECT_EQ(s.deviceWidth, c.deviceWidth);
    EXPECT_EQ(s.deviceHeight, c.deviceHeight);
    EXPECT_EQ(s.originX, 0);
    EXPECT_EQ(s.originY, 0);
    // The picture fits its panel, but for the rows below the panel's first
    // 396 (as it always was).
    EXPECT_LE(s.logicalWidth, l.screenPanel.width);
    EXPECT_LE(std::lround(kBasePanelHeight * s.windowScale), l.screenPanel.height);
    // Divisions and ticks are whole device pixels: the graticule is even.
    const double division = s.DivisionPixels();
    EXPECT_DOUBLE_EQ(division, std::round(division));
    EXPECT_DOUBLE_EQ(10 * s.deviceScale, std::round(10 * s.deviceScale));
    // The mouse: a panel position maps back to the unit drawn there.
    for (int unit : {0, 10, 260, 509, 599}) {
        const int logical = static_cast<int>(std::ceil(unit * s.windowScale));
        EXPECT_EQ(PanelToScreenUnits(logical, s.originX, s.windowScale), unit) << unit;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizesAndScales, ScreenScaleTable,
    ::testing::Values(
        // Today's window, on a plain display and at GTK's scales.
        ScaleCase{770, 485, 1.0, 1.0, 1.0, 600, 400}, ScaleCase{770, 485, 1.5, 1.0, 1.5, 900, 600},
        ScaleCase{770, 485, 2.0, 1.0, 2.0, 1200, 800}, ScaleCase{770, 485, 3.0, 1.0, 3.0, 1800, 1200},
        // A little larger: still scale 1 until a tenth more fits.
        ScaleCase{800, 500, 1.0, 1.0, 1.0, 600, 400},
        // Half as large again (1.5), twice, a 1920 x 1080 desktop, and the
        // same desktop at GTK scale 2 (960 x 540 logical pixels).
        ScaleCase{1070, 683, 1.0, 1.5, 1.5, 900, 600}, ScaleCase{1370, 881, 1.0, 2.0, 2.0, 1200, 800},
        ScaleCase{1920, 1080, 1.0, 2.5, 2.5, 1500, 1000}, ScaleCase{960, 540, 2.0, 1.1, 2.2, 1320, 880},
        // Three times, wide or tall: the shorter side decides.
        ScaleCase{1970, 1277, 1.0, 3.0, 3.0, 1800, 1200}, ScaleCase{3000, 1277, 1.0, 3.0, 3.0, 1800, 1200},
        ScaleCase{1970, 3000, 1.0, 3.0, 3.0, 1800, 1200}));

TEST(ScreenScale, FullScreenCentresThePicture) {
    const ScreenScaling s = ScaleScreen(1920, 1080, 1.0, true);
    EXPECT_DOUBLE_EQ(s.deviceScale, 2.7);
    EXPECT_EQ(s.deviceWidth, 1620);
    EXPECT_EQ(s.deviceHeight, 1080);
    EXPECT_EQ(s.originX, 150);
    // 396 rows of 2.7: 1069 of the 1080 shown, the rest split.
    EXPECT_EQ(s.originY, 5);
    EXPECT_EQ(PanelToScreenUnits(150, s.originX, s.windowScale), 0);
    EXPECT_EQ(PanelToScreenUnits(149, s.originX, s.windowScale), -1);
}

TEST(ScreenScale, NonsenseContentScaleCountsAsOne) {
    EXPECT_DOUBLE_EQ(ScaleScreen(600, 396, 0.0, false).deviceScale, 1.0);
    EXPECT_DOUBLE_EQ(ScaleScreen(600, 396, std::nan(""), false).deviceScale, 1.0);
}

using Pixels = std::set<std::pair<int, int>>;

Pixels Lit(const PixelSurface& s) {
    Pixels lit;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.PixelAt(x, y) != Rgb{}) lit.insert({x, y});
    return lit;
}

TEST(ScaledSurface, ScaleOneDrawsTheSamePixels) {
    PixelSurface direct(600, 400, nullptr), through(600, 400, nullptr);
    ScaledSurface scaled(through, 1.0);
    PaintGraticule(direct, Rgb{128, 128, 128});
    PaintGraticule(scaled, Rgb{128, 128, 128});
    EXPECT_EQ(Lit(direct), Lit(through));
    const ScreenSnapshot snap = test::Distinct(ScreenSnapshot{});
    PixelSurface a(600, 400, nullptr), b(600, 400, nullptr);
    ScaledSurface sb(b, 1.0);
    RenderScope(snap, a);
    RenderScope(snap, sb);
    EXPECT_TRUE(std::equal(a.Pixels(), a.Pixels() + 600 * 400 * 3, b.Pixels()));
}

class GraticuleAtScale : public ::testing::TestWithParam<double> {};

// At every scale the grid's solid lines are one device pixel thick and the
// dotted division lines evenly spaced.
TEST_P(GraticuleAtScale, HairlinesAndEvenDivisions) {
    const double scale = GetParam();
    const int w = static_cast<int>(std::lround(600 * scale)), h = static_cast<int>(std::lround(400 * scale));
    PixelSurface device(w, h, nullptr);
    ScaledSurface s(device, scale);
    PaintGraticule(s, Rgb{128, 128, 128});
    // The centre horizontal line, away from the ticks: one row lit.
    const int x = static_cast<int>(std::lround(35 * scale));
    const int centreY = static_cast<int>(std::lround(180 * scale));
    int rows = 0;
    for (int y = centreY - 3; y <= centreY + 3; ++y) rows += device.PixelAt(x, y) != Rgb{} ? 1 : 0;
    EXPECT_EQ(rows, 1);
    // The outline's left edge: one column.
    const int left = static_cast<int>(std::lround(10 * scale));
    const int y = static_cast<int>(std::lround(100 * scale));
    int cols = 0;
    for (int xx = left - 3; xx <= left + 3; ++xx) cols += device.PixelAt(xx, y) != Rgb{} ? 1 : 0;
    EXPECT_EQ(cols, 1);
    // The dotted vertical division lines: every 50 units, all one gap apart.
    std::vector<int> columns;
    // The row under the outline's top, where every dotted line starts lit;
    // the outline's right edge is the last device pixel of unit 509.
    const int row = s.Device(30) + 1;
    for (int xx = left + 1; xx < s.Device(510) - 1; ++xx)
        if (device.PixelAt(xx, row) != Rgb{}) columns.push_back(xx);
    ASSERT_EQ(columns.size(), 9u);
    for (std::size_t i = 1; i < columns.size(); ++i) EXPECT_EQ(columns[i] - columns[i - 1], 50 * scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, GraticuleAtScale, ::testing::Values(1.0, 1.5, 2.0, 2.5, 3.0));

TEST(ScaledSurface, PensFontsAndTextWidths) {
    RecordingSurface device;
    ScaledSurface s(device, 2.0);
    s.SetPen(Rgb{1, 2, 3}, 1, PenStyle::Solid);
    s.DrawLine(10, 20, 30, 40);
    s.SetPen(Rgb{1, 2, 3}, 2, PenStyle::Solid);
    s.DrawLine(10, 20, 30, 40);
    s.SetFont(FontSpec{"Arial", 8, false});
    s.DrawText("x", 5, 6);
    const auto& all = device.Primitives();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0].penWidth, 1);  // a hairline stays one device pixel
    EXPECT_EQ(all[0].x1, 20);
    EXPECT_EQ(all[0].y2, 80);
    EXPECT_EQ(all[1].penWidth, 4);  // a trace's pen grows with the screen
    EXPECT_EQ(all[2].x1, 10);
    EXPECT_EQ(all[2].y1, 12);
    EXPECT_EQ(all[2].font.pointSize, 16);  // laid out at its size on the device
    EXPECT_EQ(ScaledSurface(device, 1.5).DevicePoints(11), 17);
    EXPECT_EQ(ScaledSurface(device, 1.5).DevicePen(1), 1);
}

TEST(ScaledSurface, KeptGraticuleFollowsTheScale) {
    PixelSurface device(1200, 800, nullptr);
    {
        ScaledSurface s(device, 2.0);
        PaintGraticule(s, Rgb{128, 128, 128});
    }
    // The same surface at another scale does not take the kept picture.
    ScaledSurface other(device, 1.5);
    EXPECT_FALSE(other.RestoreLayer(std::uint64_t{1} << 32 | 0x808080));
    ScaledSurface same(device, 2.0);
    EXPECT_TRUE(same.RestoreLayer(std::uint64_t{1} << 32 | 0x808080));
    // A new size forgets it.
    device.Resize(900, 600);
    EXPECT_FALSE(same.RestoreLayer(std::uint64_t{1} << 32 | 0x808080));
}

TEST(WindowPlace, RememberedInTheViewOptions) {
    ViewOptions o;
    o.windowX = -40;
    o.windowY = 30;
    o.windowWidth = 1600;
    o.windowHeight = 900;
    o.windowMaximised = true;
    EXPECT_EQ(DecodeViewOptions(EncodeViewOptions(o)), o);
    // None remembered: the file is as it was before windows grew.
    EXPECT_EQ(EncodeViewOptions(ViewOptions{}).find("window."), std::string::npos);
    EXPECT_EQ(DecodeViewOptions("window.width=-5\n"), ViewOptions{});
    EXPECT_EQ(DecodeViewOptions("window.x=--5\n"), ViewOptions{});
    EXPECT_EQ(DecodeViewOptions("window.x=-\n"), ViewOptions{});
}

}  // namespace
}  // namespace qv
