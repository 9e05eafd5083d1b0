/*
 * Checks the arithmetic that maps plot pixels to samples as the view zooms, pans and changes
 * width. Reset sets the log's length and the plot's width and shows the whole log; the later moves
 * start from there and must stay within the log and the finest scale.
 */
#include <gtest/gtest.h>

#include "analyser/ViewWindow.h"

namespace {

constexpr std::size_t kHour = 14400000;  // pairs of an hour at 250 us

TEST(ViewWindow, StartsWithTheWholeLogAndCannotZoomOutFurther) {
    qv::ViewWindow w;
    w.Reset(kHour, 1000);
    EXPECT_TRUE(w.ShowsAll());
    EXPECT_DOUBLE_EQ(w.First(), 0);
    EXPECT_DOUBLE_EQ(w.SamplesPerPixel(), 14400.0);
    EXPECT_EQ(w.VisibleEnd(), kHour);
    // A factor below 1 zooms out, which a whole view must not do.
    w.ZoomAt(300, 0.5);
    EXPECT_TRUE(w.ShowsAll());
    EXPECT_DOUBLE_EQ(w.First(), 0);
}

TEST(ViewWindow, ZoomKeepsTheSampleUnderThePointerDownToTheFinestScaleAndBack) {
    qv::ViewWindow w;
    w.Reset(kHour, 1000);
    const double anchor = w.SampleAt(700);
    int steps = 0;
    // From 14400 samples a pixel to 1/64 takes 20 doublings, the last cut short at the limit; 200
    // only bounds the loop.
    while (!w.AtFinest() && steps < 200) {
        w.ZoomAt(700, 2.0);
        ++steps;
        ASSERT_NEAR(w.SampleAt(700), anchor, 1e-6 * anchor) << "step " << steps;
    }
    EXPECT_TRUE(w.AtFinest());
    EXPECT_DOUBLE_EQ(w.SamplesPerPixel(), 1.0 / qv::ViewWindow::kMaxPixelsPerSample);
    EXPECT_LE(w.VisibleEnd() - w.VisibleBegin(), 1000 / 64 + 3u);  // single samples apart
    w.ZoomAt(700, 2.0);
    EXPECT_DOUBLE_EQ(w.SamplesPerPixel(), 1.0 / qv::ViewWindow::kMaxPixelsPerSample);
    // The two extra steps push against the outer limit, where the view must settle on the whole
    // log again.
    for (int k = 0; k < steps + 2; ++k) w.ZoomAt(700, 0.5);
    EXPECT_TRUE(w.ShowsAll());
    EXPECT_DOUBLE_EQ(w.First(), 0);
}

TEST(ViewWindow, PanStopsAtBothEnds) {
    qv::ViewWindow w;
    w.Reset(kHour, 1000);
    // This leaves 144 samples a pixel, so the pan of 5000 pixels below asks for 720000 samples
    // before the start.
    w.ZoomAt(0, 100.0);
    const double span = w.SamplesPerPixel() * 1000;
    w.PanPixels(5000);  // towards the start, past it
    EXPECT_DOUBLE_EQ(w.First(), 0);
    w.PanPixels(-1e9);
    EXPECT_DOUBLE_EQ(w.First(), kHour - span);
    EXPECT_EQ(w.VisibleEnd(), kHour);
    w.ShowStart();
    EXPECT_DOUBLE_EQ(w.First(), 0);
    w.ShowEnd();
    EXPECT_DOUBLE_EQ(w.First(), kHour - span);
    w.CentreOn(1000000);
    EXPECT_NEAR(w.SampleAt(500), 1000000, 1e-6);
}

TEST(ViewWindow, ShortLogIsSpreadOverThePlotAndOddMovesAreIgnored) {
    qv::ViewWindow w;
    w.Reset(10, 1000);
    EXPECT_TRUE(w.ShowsAll());
    EXPECT_DOUBLE_EQ(w.SamplesPerPixel(), 1.0 / 64);  // 10 samples need only 640 pixels
    w.Reset(0, 1000);
    EXPECT_EQ(w.VisibleBegin(), 0u);
    EXPECT_EQ(w.VisibleEnd(), 0u);
    w.Reset(kHour, 1000);
    // A factor that is not a number or is negative, or an infinite distance, must leave the view
    // unchanged.
    w.ZoomAt(10, std::numeric_limits<double>::quiet_NaN());
    w.ZoomAt(10, -3);
    w.PanPixels(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(w.ShowsAll());
    w.SetWidth(500);  // a whole view stays whole when the plot narrows
    EXPECT_DOUBLE_EQ(w.SamplesPerPixel(), kHour / 500.0);
}

}  // namespace
