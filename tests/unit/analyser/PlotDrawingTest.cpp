/*
 * Draws the analyser's plot onto a surface that records primitives, then checks the strokes,
 * marks, cursors and texts in that record. The fixture writes and loads a real log, summarises
 * both channels and points the scene at the results; a test then moves the window or sets cursors
 * before it calls Draw. Trace strokes are recognised by colour and position, as the record does
 * not say what a line stands for.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "analyser/AnalysedLog.h"
#include "analyser/MinMaxSummary.h"
#include "analyser/PlotDrawing.h"
#include "recording/LogFormat.h"
#include "screen/RecordingSurface.h"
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
            // The integer division lifts CH1 from 80 to 119 over the log, which leaves the 250 at
            // kSpike well above the rest. CH2 runs from 100 to 124 and starts over.
            file.push_back(i == kSpike ? 250 : static_cast<std::uint8_t>(80 + i * 40 / kPairs));
            file.push_back(static_cast<std::uint8_t>(100 + i % 25));
        }
        ASSERT_TRUE(qvtest::WriteFile(dir.File("p.log"), file));
        ASSERT_EQ(log.Load(dir.File("p.log")), qv::AnalysedLogResult::Ok);
        // The summaries are built from the loaded samples, so this has to follow Load. The scene
        // then holds pointers to fixture members, which live as long as the test.
        for (int c = 0; c < 2; ++c) summary[c] = qv::MinMaxSummary(log.Channel(c), log.Count());
        scene.log = &log;
        scene.summary[0] = &summary[0];
        scene.summary[1] = &summary[1];
        scene.width = 1096;
        scene.height = 600;
        layout.width = scene.width;
        layout.height = scene.height;
        // The window takes its width from the layout, so the layout's size must be set first.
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
    qv::MinMaxSummary summary[2];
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

}  // namespace
