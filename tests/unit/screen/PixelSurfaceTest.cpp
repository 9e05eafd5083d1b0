// The picture in memory the screen is drawn into: plain lines in every
// direction, the dotted pen, wide pens, outlines, fills, texts from their
// laid-out images, drawing far outside the picture, and the graticule kept
// from render to render until its colour changes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "screen/Graticule.h"
#include "screen/PixelSurface.h"
#include "screen/ScreenRenderer.h"

namespace {

using qv::PixelSurface;
using qv::Rgb;

constexpr Rgb kInk{200, 100, 50};
using Pixels = std::set<std::pair<int, int>>;

Pixels Lit(const PixelSurface& s) {
    Pixels lit;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.PixelAt(x, y) != Rgb{}) lit.insert({x, y});
    return lit;
}

Pixels LineOf(int x1, int y1, int x2, int y2, int width = 1, qv::PenStyle style = qv::PenStyle::Solid,
              int size = 100) {
    PixelSurface s(size, size, nullptr);
    s.SetPen(kInk, width, style);
    s.DrawLine(x1, y1, x2, y2);
    return Lit(s);
}

struct Ends {
    int x1, y1, x2, y2;
};

class LineDirections : public ::testing::TestWithParam<Ends> {};

// Each of the eight octants, both sides of the diagonals and the axes: the
// start is drawn and the end left to the next segment, one pixel per step
// of the longer axis, each within half a pixel of the true line, and each
// touching the one before.
TEST_P(LineDirections, OnePixelPerStepOnTheLineWithoutItsEnd) {
    const Ends e = GetParam();
    const Pixels lit = LineOf(e.x1, e.y1, e.x2, e.y2);
    const int dx = e.x2 - e.x1, dy = e.y2 - e.y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(static_cast<int>(lit.size()), steps);
    EXPECT_TRUE(lit.count({e.x1, e.y1}));
    EXPECT_FALSE(lit.count({e.x2, e.y2}));
    for (const auto& [x, y] : lit) {
        // Distance from the ideal line along the shorter axis.
        if (std::abs(dx) >= std::abs(dy)) {
            const double ideal = e.y1 + static_cast<double>(dy) * (x - e.x1) / dx;
            EXPECT_LE(std::abs(y - ideal), 0.5 + 1e-9) << x << "," << y;
        } else {
            const double ideal = e.x1 + static_cast<double>(dx) * (y - e.y1) / dy;
            EXPECT_LE(std::abs(x - ideal), 0.5 + 1e-9) << x << "," << y;
        }
        if (x == e.x1 && y == e.y1) continue;
        bool touches = false;
        for (int ny = -1; ny <= 1; ++ny)
            for (int nx = -1; nx <= 1; ++nx)
                if ((nx || ny) && lit.count({x + nx, y + ny})) touches = true;
        EXPECT_TRUE(touches) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Octants, LineDirections,
                         ::testing::Values(Ends{50, 50, 90, 60}, Ends{50, 50, 60, 90}, Ends{50, 50, 40, 90},
                                           Ends{50, 50, 10, 60}, Ends{50, 50, 10, 40}, Ends{50, 50, 40, 10},
                                           Ends{50, 50, 60, 10}, Ends{50, 50, 90, 40}, Ends{50, 50, 90, 50},
                                           Ends{50, 50, 50, 90}, Ends{50, 50, 10, 50}, Ends{50, 50, 50, 10},
                                           Ends{50, 50, 80, 80}, Ends{50, 50, 20, 80}, Ends{50, 50, 20, 20},
                                           Ends{50, 50, 80, 20}, Ends{50, 50, 51, 50}));

// A wide line is the union of its pen's spot at every step, whichever way
// it runs and wherever the picture's edge clips it: each step that keeps
// the other coordinate adds only its spot's front edge, which must come to
// the same pixels as whole spots.
TEST(PixelSurface, AWideLineIsItsSpotAtEveryStep) {
    const Ends lines[] = {{10, 50, 90, 57}, {90, 57, 10, 50}, {50, 10, 57, 90}, {57, 90, 50, 10},
                          {20, 20, 80, 80}, {5, 40, 95, 40},  {40, 5, 40, 95},  {-20, 30, 60, 45},
                          {30, -15, 45, 120}, {95, 10, 3, 97}, {60, 60, 61, 20}, {0, 99, 99, 98}};
    for (int width = 2; width <= 9; ++width) {
        for (const Ends& e : lines) {
            const long dx = e.x2 - e.x1, dy = e.y2 - e.y1;
            const bool xMajor = std::labs(dx) >= std::labs(dy);
            const long n = xMajor ? std::labs(dx) : std::labs(dy), m = xMajor ? std::labs(dy) : std::labs(dx);
            const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1, minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
            PixelSurface spots(100, 100, nullptr);
            spots.SetPen(kInk, width, qv::PenStyle::Solid);
            for (long t = 0; t <= n; ++t) {
                const long q = (2 * t * m + n) / (2 * std::max(n, 1L));
                const int major = static_cast<int>((xMajor ? e.x1 : e.y1) + majorSign * t);
                const int minor = static_cast<int>((xMajor ? e.y1 : e.x1) + minorSign * q);
                const int x = xMajor ? major : minor, y = xMajor ? minor : major;
                spots.DrawLine(x, y, x, y);  // a zero-length line: one whole spot
            }
            EXPECT_EQ(LineOf(e.x1, e.y1, e.x2, e.y2, width), Lit(spots))
                << width << ": " << e.x1 << "," << e.y1 << " " << e.x2 << "," << e.y2;
        }
    }
}

TEST(PixelSurface, AZeroLengthLineOfAThinPenDrawsNothingAndAWidePenADot) {
    EXPECT_TRUE(LineOf(30, 30, 30, 30).empty());
    EXPECT_EQ(LineOf(30, 30, 30, 30, 2), (Pixels{{29, 29}, {30, 29}, {29, 30}, {30, 30}}));
}

TEST(PixelSurface, SegmentsThatContinueOneAnotherLeaveNoGapAndNoDoubledPixel) {
    PixelSurface s(100, 100, nullptr);
    s.SetPen(kInk, 1, qv::PenStyle::Solid);
    s.DrawLine(10, 10, 20, 14);
    s.DrawLine(20, 14, 30, 10);
    const Pixels lit = Lit(s);
    EXPECT_EQ(lit.size(), 20u);
    EXPECT_TRUE(lit.count({20, 14}));
    EXPECT_FALSE(lit.count({30, 10}));
}

TEST(PixelSurface, DottedPenIsThreeOnThreeOffRestartingWithEveryLine) {
    Pixels expected;
    for (int x = 10; x < 40; ++x)
        if ((x - 10) % 6 < 3) expected.insert({x, 5});
    EXPECT_EQ(LineOf(10, 5, 40, 5, 1, qv::PenStyle::Dotted), expected);
    // From the other end the pattern starts there.
    const Pixels back = LineOf(40, 5, 10, 5, 1, qv::PenStyle::Dotted);
    EXPECT_TRUE(back.count({40, 5}) && back.count({38, 5}) && !back.count({37, 5}) && back.count({34, 5}));
    // Vertical, as the grid's columns are.
    const Pixels column = LineOf(7, 20, 7, 32, 1, qv::PenStyle::Dotted);
    EXPECT_EQ(column, (Pixels{{7, 20}, {7, 21}, {7, 22}, {7, 26}, {7, 27}, {7, 28}}));
    // A line that starts outside keeps the pattern it would have had.
    const Pixels clipped = LineOf(-4, 5, 20, 5, 1, qv::PenStyle::Dotted);
    EXPECT_EQ(clipped, (Pixels{{2, 5}, {3, 5}, {4, 5}, {8, 5}, {9, 5}, {10, 5}, {14, 5}, {15, 5}, {16, 5}}));
}

TEST(PixelSurface, WidePensCoverTheirWidthAcrossTheLineAndItsEnd) {
    // Two pixels: the row of the line and the one above it.
    Pixels two;
    for (int x = 10; x <= 20; ++x) {
        two.insert({x - 1, 29});
        two.insert({x - 1, 30});
        two.insert({x, 29});
        two.insert({x, 30});
    }
    EXPECT_EQ(LineOf(10, 30, 20, 30, 2), two);
    // Fourteen (the banner): fourteen rows at the middle, rounded ends.
    const Pixels banner = LineOf(20, 50, 80, 50, 14);
    int rows = 0;
    for (int y = 30; y < 70; ++y) rows += banner.count({50, y}) ? 1 : 0;
    EXPECT_EQ(rows, 14);
    EXPECT_TRUE(banner.count({50, 43}) && banner.count({50, 56}));
    EXPECT_FALSE(banner.count({13, 43}));  // the corner of a square end
    EXPECT_TRUE(banner.count({13, 49}));   // the round end's tip
}

TEST(PixelSurface, RectangleOutlineRunsThroughItsFirstAndLastPixels) {
    PixelSurface s(50, 50, nullptr);
    s.SetPen(kInk, 1, qv::PenStyle::Solid);
    s.DrawRectangle(10, 20, 5, 3);
    EXPECT_EQ(Lit(s), (Pixels{{10, 20}, {11, 20}, {12, 20}, {13, 20}, {14, 20}, {10, 21}, {14, 21}, {10, 22},
                              {11, 22}, {12, 22}, {13, 22}, {14, 22}}));
    PixelSurface none(50, 50, nullptr);
    none.SetPen(kInk, 1, qv::PenStyle::Solid);
    none.DrawRectangle(10, 10, 0, 5);
    none.DrawRectangle(10, 10, 5, -2);
    EXPECT_TRUE(Lit(none).empty());
    PixelSurface thin(50, 50, nullptr);
    thin.SetPen(kInk, 1, qv::PenStyle::Solid);
    thin.DrawRectangle(3, 4, 1, 3);
    EXPECT_EQ(Lit(thin), (Pixels{{3, 4}, {3, 5}, {3, 6}}));
}

TEST(PixelSurface, EllipseIsAClosedOutlineInsideItsBoxSymmetricAboutItsCentre) {
    PixelSurface s(60, 60, nullptr);
    s.SetPen(kInk, 1, qv::PenStyle::Solid);
    s.DrawEllipse(10, 20, 31, 21);  // centre (25, 30)
    const Pixels lit = Lit(s);
    ASSERT_FALSE(lit.empty());
    for (const auto& [x, y] : lit) {
        EXPECT_TRUE(x >= 10 && x <= 40 && y >= 20 && y <= 40) << x << "," << y;
        EXPECT_TRUE(lit.count({50 - x, y}) && lit.count({x, 60 - y})) << x << "," << y;
    }
    EXPECT_TRUE(lit.count({10, 30}) && lit.count({40, 30}) && lit.count({25, 20}) && lit.count({25, 40}));
    EXPECT_FALSE(lit.count({25, 30}));
    // Closed: every row between top and bottom has its two sides.
    for (int y = 21; y < 40; ++y) {
        int n = 0;
        for (int x = 10; x <= 40; ++x) n += lit.count({x, y}) ? 1 : 0;
        EXPECT_GE(n, 2) << y;
    }
}

TEST(PixelSurface, FillCoversItsAreaClippedAndLeavesThePenItsColour) {
    PixelSurface s(20, 10, nullptr);
    s.FillRectangle(15, -3, 100, 5, kInk);
    Pixels expected;
    for (int y = 0; y < 2; ++y)
        for (int x = 15; x < 20; ++x) expected.insert({x, y});
    EXPECT_EQ(Lit(s), expected);
    s.DrawPoint(1, 8);
    EXPECT_EQ(s.PixelAt(1, 8), kInk);
    s.FillRectangle(0, 0, 20, 10, Rgb{});
    EXPECT_TRUE(Lit(s).empty());
}

// Texts as full boxes of their string's length times the font's size.
class BoxTextForEdges : public qv::TextRasteriser {
public:
    qv::TextImage Rasterise(const qv::FontSpec& font, const std::string& text) override {
        qv::TextImage image;
        image.width = image.advance = static_cast<int>(text.size()) * font.pointSize;
        image.height = font.pointSize;
        image.coverage.assign(static_cast<std::size_t>(image.width * image.height), 255);
        return image;
    }
};

// Whatever the coordinates, only pixels of the picture are written (the
// sanitizer builds watch the writes), and they are the right ones.
TEST(PixelSurface, DrawingFarOutsideThePictureWritesOnlyWhatFallsInside) {
    BoxTextForEdges engine;
    PixelSurface s(40, 30, &engine);
    s.SetPen(kInk, 3, qv::PenStyle::Solid);
    s.DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    s.DrawLine(INT_MAX, INT_MIN, INT_MIN, INT_MIN);
    s.DrawRectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    s.DrawRectangle(INT_MAX - 2, INT_MAX - 2, INT_MAX, INT_MAX);
    s.DrawEllipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    s.DrawEllipse(-100000, -100000, 200040, 200030);
    s.FillRectangle(INT_MIN, INT_MAX - 1, INT_MAX, INT_MAX, kInk);
    s.SetPen(kInk, INT_MAX, qv::PenStyle::Dotted);
    s.DrawLine(-5, -5, -5, -5);
    s.DrawPoint(INT_MIN, 3);
    s.DrawPoint(40, 3);
    s.SetFont(qv::FontSpec{"Arial", 3, false});
    s.DrawText("text", INT_MAX, INT_MIN);
    s.DrawText("text", 45, 28);  // right of the last column, on the last rows
    s.DrawText("text", -100, 28);
    s.FillRectangle(45, 29, 10, 10, kInk);  // right of the last column, on the last row
    s.FillRectangle(-20, 29, 10, 10, kInk);
    // The diagonal through the picture is there, as far as it reaches.
    const Pixels lit = Lit(s);
    for (int k = 0; k < 30; ++k) EXPECT_TRUE(lit.count({k, k})) << k;
    // A line across from far left to far right is one row, end to end.
    PixelSurface row(40, 30, nullptr);
    row.SetPen(kInk, 1, qv::PenStyle::Solid);
    row.DrawLine(-100000, 12, 100000, 12);
    Pixels across;
    for (int x = 0; x < 40; ++x) across.insert({x, 12});
    EXPECT_EQ(Lit(row), across);
}

// Texts: a made-up text engine that counts its layouts and draws each text
// as a box whose left column is half covered.
class BoxText : public qv::TextRasteriser {
public:
    qv::TextImage Rasterise(const qv::FontSpec& font, const std::string& text) override {
        ++layouts;
        qv::TextImage image;
        image.width = static_cast<int>(text.size()) * font.pointSize;
        image.height = font.pointSize;
        image.advance = image.width + 1;
        image.coverage.assign(static_cast<std::size_t>(image.width * image.height), 255);
        for (int y = 0; y < image.height; ++y) image.coverage[static_cast<std::size_t>(y * image.width)] = 128;
        return image;
    }
    int layouts = 0;
};

TEST(PixelSurface, TextIsLaidOutOncePerStringAndFontAndDrawnInTheColourOfTheMoment) {
    BoxText engine;
    PixelSurface s(100, 50, &engine);
    s.SetFont(qv::FontSpec{"Arial", 4, false});
    s.SetTextColour(Rgb{255, 255, 255});
    s.DrawText("ab", 10, 10);
    EXPECT_EQ(s.PixelAt(11, 11), (Rgb{255, 255, 255}));
    EXPECT_EQ(s.PixelAt(10, 11), (Rgb{128, 128, 128}));  // half covered over black
    EXPECT_EQ(s.PixelAt(18, 11), Rgb{});                 // 8 pixels wide
    EXPECT_EQ(s.TextWidth("ab"), 9);
    s.SetTextColour(Rgb{0, 0, 200});
    s.DrawText("ab", 10, 30);
    EXPECT_EQ(s.PixelAt(12, 31), (Rgb{0, 0, 200}));
    EXPECT_EQ(engine.layouts, 1);
    // Over a colour, a half-covered pixel is half way.
    s.FillRectangle(50, 0, 20, 10, Rgb{100, 0, 0});
    s.SetTextColour(Rgb{200, 200, 0});
    s.DrawText("ab", 50, 0);
    EXPECT_EQ(s.PixelAt(50, 2), (Rgb{150, 100, 0}));
    EXPECT_EQ(engine.layouts, 1);
    // Another font is another layout; so is another string.
    s.SetFont(qv::FontSpec{"Arial", 4, true});
    s.DrawText("ab", 10, 10);
    s.SetFont(qv::FontSpec{"Arial", 5, false});
    EXPECT_EQ(s.TextWidth("ab"), 11);
    s.DrawText("abc", 10, 10);
    EXPECT_EQ(engine.layouts, 4);
    s.SetFont(qv::FontSpec{"Arial", 4, false});
    s.DrawText("ab", 0, 0);
    EXPECT_EQ(engine.layouts, 4);
    // Clipped at every edge.
    s.DrawText("abcdefgh", -10, -2);
    s.DrawText("abcdefgh", 95, 48);
    EXPECT_EQ(s.PixelAt(0, 0), (Rgb{200, 200, 0}));
    EXPECT_EQ(s.PixelAt(99, 49), (Rgb{200, 200, 0}));
}

// A text engine whose image does not fit its own size is drawn as nothing.
class BrokenText : public qv::TextRasteriser {
public:
    qv::TextImage Rasterise(const qv::FontSpec&, const std::string&) override {
        qv::TextImage image;
        image.width = 1000;
        image.height = 1000;
        image.advance = 7;
        image.coverage.assign(10, 255);
        return image;
    }
};

TEST(PixelSurface, AnUnsoundTextImageDrawsNothing) {
    BrokenText engine;
    PixelSurface s(20, 20, &engine);
    s.SetTextColour(kInk);
    s.DrawText("x", 0, 0);
    EXPECT_TRUE(Lit(s).empty());
    EXPECT_EQ(s.TextWidth("x"), 7);
}

// A surface that counts how often the graticule is drawn and kept.
class CountingSurface : public PixelSurface {
public:
    CountingSurface() : PixelSurface(600, 400, nullptr) {}
    void KeepLayer(std::uint64_t key) override {
        ++kept;
        PixelSurface::KeepLayer(key);
    }
    int kept = 0;
};

qv::ScreenSnapshot Busy() {
    qv::ScreenSnapshot snap;
    snap.channels[0].on = snap.channels[1].on = snap.mathOn = true;
    snap.cursorXOn = snap.cursorYOn = true;
    for (int i = 0; i < 1024; ++i) {
        snap.channels[0].data[i] = static_cast<int>(60 * std::sin(i * 0.1));
        snap.channels[1].data[i] = (i % 40) - 20;
    }
    return snap;
}

TEST(PixelSurface, TheGraticuleIsDrawnAgainOnlyWhenItsColourChanges) {
    CountingSurface kept;
    qv::ScreenSnapshot snap = Busy();
    qv::RenderScope(snap, kept);
    qv::RenderScope(snap, kept);
    snap.channels[0].data[100] += 30;
    snap.colours[qv::DisplayColour::Ch1] = Rgb{1, 2, 3};  // not a colour of the graticule
    qv::RenderScope(snap, kept);
    EXPECT_EQ(kept.kept, 1);

    // What was put back is what a fresh surface draws.
    PixelSurface fresh(600, 400, nullptr);
    qv::RenderScope(snap, fresh);
    EXPECT_EQ(Lit(kept), Lit(fresh));
    EXPECT_EQ(kept.PixelAt(10, 180), fresh.PixelAt(10, 180));

    snap.named.grey = Rgb{90, 91, 92};
    snap.cursorXOn = snap.cursorYOn = false;  // nothing over the graticule's corner
    qv::RenderScope(snap, kept);
    EXPECT_EQ(kept.kept, 2);
    EXPECT_EQ(kept.PixelAt(10, 30), (Rgb{90, 91, 92}));
    EXPECT_EQ(kept.PixelAt(10, 80), (Rgb{90, 91, 92}));  // the dotted grid too
    qv::RenderScope(snap, kept);
    EXPECT_EQ(kept.kept, 2);

    // A new size forgets it.
    kept.Resize(600, 400);
    qv::PaintGraticule(kept, snap.named.grey);
    EXPECT_EQ(kept.kept, 3);
}

}  // namespace
