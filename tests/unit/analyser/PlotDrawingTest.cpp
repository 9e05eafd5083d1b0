#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analyser/AnalysedLog.h"
#include "analyser/MinMaxSummary.h"
#include "analyser/PlotDrawing.h"
#include "recording/LogFormat.h"
#include "screen/RecordingSurface.h"
#include "settings/SettingsRefresh.h"
#include "unit/recording/TempFiles.h"

namespace {

using Kind = qv::Primitive::Kind;

// A log of a slow ramp on CH1 with one raw spike of 250, flat 112 plus a
// little ripple on CH2.
class PlotDrawingTest : public ::testing::Test {
protected:
    // Far more pairs than the plot has columns, so in the whole view one column stands for many
    // samples.
    static constexpr std::size_t kPairs = 200000;
    static constexpr std::size_t kSpike = 123457;

    void SetUp() override {
        qv::SettingsRecord record;
        record.ch1Volts = 1;
        record.ch2Volts = 1;
        record.timeBase = 12;
        qv::LogHeader header;
        header.settings = qv::EncodeSettingsRecord(record);
        const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
        std::vector<std::uint8_t> file(image.begin(), image.end());
        for (std::size_t i = 0; i < kPairs; ++i) {
            file.push_back(i == kSpike ? 250 : static_cast<std::uint8_t>(80 + i * 40 / kPairs));
            file.push_back(static_cast<std::uint8_t>(100 + i % 25));
        }
        ASSERT_TRUE(qvtest::WriteFile(dir.File("p.log"), file));
        ASSERT_EQ(log.Load(dir.File("p.log")), qv::AnalysedLogResult::Ok);
        scene.log = &log;
        scene.summary[0] = &log.Summary(0);
        scene.summary[1] = &log.Summary(1);
        scene.width = 1096;
        scene.height = 600;
        layout.width = scene.width;
        layout.height = scene.height;
        scene.window.Reset(log.Count(), layout.PlotWidth());
    }

    std::vector<qv::Primitive> Draw() {
        surface.Reset();
        qv::DrawAnalyserPlot(surface, scene);
        return surface.Primitives();
    }

    // Lines in the trace colour of channel 0 inside its strip.
    std::vector<qv::Primitive> TraceLines(const std::vector<qv::Primitive>& all) {
        // Colour alone is not enough: the line must also lie between the top of the strip and one
        // row past its height.
        std::vector<qv::Primitive> out;
        for (const auto& p : all)
            if (p.kind == Kind::Line && p.colour == log.Settings().ch1Colour && p.y1 >= layout.StripTop(0) &&
                p.y2 <= layout.StripTop(0) + layout.StripHeight() + 1)
                out.push_back(p);
        return out;
    }

    qvtest::TempDir dir;
    qv::AnalysedLog log;
    qv::AnalyserScene scene;
    qv::PlotLayout layout;
    qv::RecordingSurface surface;
};

TEST_F(PlotDrawingTest, WholeLogIsOneStrokePerColumnAndKeepsASingleSampleSpike) {
    const std::vector<qv::Primitive> lines = TraceLines(Draw());
    // One line for each column of the plot, however many samples fall into it.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(layout.PlotWidth()));
    // The spike's column reaches higher (a smaller row) than any other.
    const int spikeColumn = static_cast<int>(scene.window.PixelOf(kSpike)) + layout.PlotLeft();
    const auto top = std::min_element(lines.begin(), lines.end(),
                                      [](const qv::Primitive& a, const qv::Primitive& b) { return a.y1 < b.y1; });
    EXPECT_EQ(top->x1, spikeColumn);
    EXPECT_EQ(top->x1, top->x2);  // vertical
}

TEST_F(PlotDrawingTest, FinestZoomJoinsAndMarksEachSample) {
    // From roughly 200 samples a pixel to 1/64 takes about 14 doublings. The limit of 40 only
    // keeps the loop from running on if the finest scale is not reached.
    for (int k = 0; k < 40 && !scene.window.AtFinest(); ++k) scene.window.ZoomAt(500, 2.0);
    scene.window.CentreOn(kSpike);
    const std::vector<qv::Primitive> all = Draw();
    const std::size_t shown = scene.window.VisibleEnd() - scene.window.VisibleBegin();
    // Samples are 64 pixels apart here; the 3 allows for the partial gaps at both edges.
    EXPECT_LE(shown, static_cast<std::size_t>(layout.PlotWidth() / 64 + 3));
    int marks = 0;
    bool spikeMarked = false;
    for (const auto& p : all) {
        // For a rectangle x2 is compared as a width: a mark is 5 wide, so its centre lies 2
        // columns right of x1, as the sample lookup below assumes.
        if (p.kind != Kind::Rectangle || p.colour != log.Settings().ch1Colour || p.x2 != 5) continue;
        ++marks;
        const double sample = scene.window.SampleAt(p.x1 + 2 - layout.PlotLeft());
        if (std::abs(sample - kSpike) < 0.01) spikeMarked = true;
    }
    // Up to two visible samples, those at the edges, may go without a mark.
    EXPECT_GE(marks, static_cast<int>(shown) - 2);
    EXPECT_TRUE(spikeMarked);
    EXPECT_FALSE(TraceLines(all).empty());
}

TEST_F(PlotDrawingTest, CursorsAreDrawnAtTheirSamplesWithTheReadout) {
    // Zooming 50 times leaves 4000 samples in view, about 4 a pixel, so both cursors are visible
    // and, 20 samples apart, fall on separate columns.
    scene.window.ZoomAt(0, 50.0);
    scene.window.CentreOn(100000);
    scene.cursors = {99990, 100010};
    bool x1 = false, x2 = false, readout = false;
    for (const auto& p : Draw()) {
        if (p.kind == Kind::Text && p.text == "X1") x1 = true;
        if (p.kind == Kind::Text && p.text == "X2") x2 = true;
        // 20 samples of 250 us are 5 ms. The rfind from position 0 tests for a prefix, so more
        // text may follow.
        if (p.kind == Kind::Text && p.text.rfind("dt 5.000 ms", 0) == 0) readout = true;
        if (p.kind == Kind::Line && p.colour == log.Settings().cursorXColour && p.x1 == p.x2) {
            const double sample = scene.window.SampleAt(p.x1 - layout.PlotLeft());
            // Within the half pixel the column is rounded to.
            const double half = scene.window.SamplesPerPixel() / 2;
            EXPECT_TRUE(std::abs(sample - 99990) <= half || std::abs(sample - 100010) <= half) << sample;
        }
    }
    EXPECT_TRUE(x1);
    EXPECT_TRUE(x2);
    EXPECT_TRUE(readout);
}

// The summaries stay set; the null log alone must reduce the drawing to a clear and the hint.
TEST_F(PlotDrawingTest, WithoutALogOnlyTheHintIsDrawn) {
    scene.log = nullptr;
    const std::vector<qv::Primitive> all = Draw();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, Kind::Clear);
    EXPECT_EQ(all[1].text, qv::kAnalyserOpenHint);
}

// A stream log of a 50 Hz sine (a few pairs a period at the log's rate, so
// that neighbouring columns differ): at every zoom, each column's stroke
// spans exactly the extremes of the pairs the column covers, found here by
// looking at every pair. A band that reaches past them (stretched towards
// its neighbours, or read from summary blocks that overlap the next column)
// draws a slow pattern that is not in the signal.
TEST(PlotDrawingSine, EveryColumnIsTheTrueEnvelopeOfItsPairsAtEveryZoom) {
    qv::SettingsRecord record;
    record.ch1Volts = 1;
    record.ch2Volts = 1;
    record.timeBase = 12;
    const double step = qv::RecordTimeStep(record.timeBase) * 1e-6;
    ASSERT_GT(step, 0.0);
    qv::LogHeader header;
    header.settings = qv::EncodeSettingsRecord(record);
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
    std::vector<std::uint8_t> file(image.begin(), image.end());
    constexpr std::size_t kPairs = 300007;
    const double kPi = std::acos(-1.0);
    for (std::size_t i = 0; i < kPairs; ++i) {
        const double t = static_cast<double>(i) * step;
        file.push_back(static_cast<std::uint8_t>(std::lround(128 + 100 * std::sin(2 * kPi * 50 * t))));
        file.push_back(static_cast<std::uint8_t>(std::lround(128 + 60 * std::cos(2 * kPi * 50 * t))));
    }
    qvtest::TempDir dir;
    ASSERT_TRUE(qvtest::WriteFile(dir.File("sine.log"), file));
    qv::AnalysedLog log;
    ASSERT_EQ(log.Load(dir.File("sine.log")), qv::AnalysedLogResult::Ok);
    ASSERT_EQ(log.Count(), kPairs);
    ASSERT_DOUBLE_EQ(log.SampleInterval(), step);
    std::vector<int> values[2] = {std::vector<int>(kPairs), std::vector<int>(kPairs)};
    for (int c = 0; c < 2; ++c) log.Read(c, 0, kPairs, values[c].data());

    qv::AnalyserScene scene;
    scene.log = &log;
    scene.summary[0] = &log.Summary(0);
    scene.summary[1] = &log.Summary(1);
    scene.width = 1096;
    scene.height = 600;
    qv::PlotLayout layout;
    layout.width = scene.width;
    layout.height = scene.height;
    scene.window.Reset(log.Count(), layout.PlotWidth());

    qv::RecordingSurface surface;
    // The whole log, then zooms of awkward factors at awkward places, down
    // to about a pair a column, with pans between.
    const double zooms[] = {1.0, 1.7, 3.3, 7.9, 13.1, 2.9, 5.3};
    for (const double zoom : zooms) {
        scene.window.ZoomAt(333.3, zoom);
        scene.window.PanPixels(-41.7);
        if (scene.window.SamplesPerPixel() < 1.0) break;
        surface.Reset();
        qv::DrawAnalyserPlot(surface, scene);
        for (int c = 0; c < 2; ++c) {
            const qv::Rgb colour = c == 0 ? log.Settings().ch1Colour : log.Settings().ch2Colour;
            const int top = layout.StripTop(c), bottom = top + layout.StripHeight() + 1;
            std::vector<const qv::Primitive*> strokes(static_cast<std::size_t>(layout.PlotWidth()), nullptr);
            for (const qv::Primitive& p : surface.Primitives()) {
                if (p.kind != Kind::Line || p.colour != colour || p.x1 != p.x2 || p.y1 < top || p.y2 > bottom) continue;
                const int x = p.x1 - layout.PlotLeft();
                if (x < 0 || x >= layout.PlotWidth()) continue;
                ASSERT_EQ(strokes[static_cast<std::size_t>(x)], nullptr) << "two strokes in column " << x;
                strokes[static_cast<std::size_t>(x)] = &p;
            }
            int columns = 0;
            for (int x = 0; x < layout.PlotWidth(); ++x) {
                // The pairs of column x: from the first at or after its
                // left edge's pair (floored) up to the next column's first.
                const auto begin = static_cast<std::size_t>(std::floor(scene.window.SampleAt(x)));
                if (begin >= kPairs) break;
                auto end = static_cast<std::size_t>(std::floor(scene.window.SampleAt(x + 1)));
                end = std::clamp(end, begin + 1, kPairs);
                const auto [lo, hi] = std::minmax_element(values[c].begin() + static_cast<std::ptrdiff_t>(begin),
                                                          values[c].begin() + static_cast<std::ptrdiff_t>(end));
                const qv::Primitive* stroke = strokes[static_cast<std::size_t>(x)];
                ASSERT_NE(stroke, nullptr) << "zoom " << zoom << " channel " << c << " column " << x;
                // The top of the stroke at the largest value, its bottom one
                // row below the smallest: the band holds both extremes and
                // nothing beyond them.
                EXPECT_EQ(stroke->y1, qv::PlotRow(layout, log, c, *hi))
                    << "zoom " << zoom << " channel " << c << " column " << x << " pairs " << begin << ".." << end;
                EXPECT_EQ(stroke->y2, qv::PlotRow(layout, log, c, *lo) + 1)
                    << "zoom " << zoom << " channel " << c << " column " << x << " pairs " << begin << ".." << end;
                ++columns;
            }
            EXPECT_GT(columns, layout.PlotWidth() / 2);
        }
    }
}

}  // namespace
