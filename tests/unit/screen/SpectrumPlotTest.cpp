#include <gtest/gtest.h>

#include "ScreenTestSupport.h"

namespace qv {
namespace {

using namespace qv::test;

ScreenSnapshot WithSpectra(int timeBase) {
    ScreenSnapshot s = Distinct(ScreenSnapshot{});
    s.ch1Fft = s.ch2Fft = true;
    s.timeBaseSelection = timeBase;
    s.triggerSource = 2;
    for (int b = 1; b < 256; ++b) s.ch1Spectrum[b] = s.ch2Spectrum[b] = 1.0f;
    return s;
}

std::vector<Primitive> SpectrumLines(const Recorded& r, Rgb colour) {
    return OfColour(r.all(), Kind::Line, colour, 1);
}

TEST(SpectrumPlot, AxisLabelsAndPeakLabel) {
    struct Case { int timeBase; int peak; std::vector<std::string> axis; const char* peakText; };
    const Case cases[] = {
        {9, 10, {"2.5k", "5.0k", "7.5k"}, "2.0kHz"},  // 250 us/div, 2 px per sample
        {0, 10, {"1.0M", "2.0M", "3.0M"}, "800.0kHz"},  // 250 ns/div, 5 px per sample
        {15, 3, {"25.0", "50.0", "75.0"}, "6.0Hz"},
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = WithSpectra(c.timeBase);
        s.ch1FftPeak = s.ch2FftPeak = c.peak;
        s.ch1Spectrum[c.peak] = s.ch2Spectrum[c.peak] = 8.0f;
        const Recorded r = Render(s);
        for (int half = 0; half < 2; ++half) {
            const int x0 = half == 0 ? 10 : 260;
            const Rgb colour = half == 0 ? kCh1Fft : kCh2Fft;
            const auto title = TextsAt(r.all(), x0, 330);
            ASSERT_EQ(title.size(), 1u);
            EXPECT_EQ(title[0].text, "f[Hz]");
            EXPECT_EQ(title[0].colour, colour);
            for (int i = 0; i < 3; ++i) {
                const auto label = TextsAt(r.all(), x0 + 50 * (i + 1), 330);
                ASSERT_EQ(label.size(), 1u);
                EXPECT_EQ(label[0].text, c.axis[i]) << "time base " << c.timeBase;
                EXPECT_EQ(label[0].font, (FontSpec{"Arial", 8, false}));
            }
            const auto peak = TextsAt(r.all(), 4 * c.peak + x0 + 10, 255);
            ASSERT_EQ(peak.size(), 1u);
            EXPECT_EQ(peak[0].text, c.peakText);
        }
    }
}

TEST(SpectrumPlot, PeakLabelOnlyInsideTheDrawnBins) {
    struct Case { int peak; bool label; };
    for (const Case c : {Case{59, true}, Case{60, false}, Case{200, false}, Case{-1, false}, Case{256, false}}) {
        ScreenSnapshot s = WithSpectra(9);
        s.ch2Fft = false;
        s.ch1FftPeak = c.peak;
        const Recorded r = Render(s);
        const auto labels = Select(r.all(), [](const Primitive& p) {
            return p.kind == Kind::Text && p.y1 == 255 && p.colour == kCh1Fft;
        });
        EXPECT_EQ(labels.size(), c.label ? 1u : 0u) << "peak " << c.peak;
        if (c.label) {
            EXPECT_EQ(labels[0].x1, 256);
        }
        EXPECT_EQ(SpectrumLines(r, kCh1Fft).size(), 60u);
    }
}

TEST(SpectrumPlot, ScaledToTheStrongestBin) {
    ScreenSnapshot s = WithSpectra(9);
    s.ch1FftPeak = 20;
    s.ch1Spectrum[20] = 10.0f;
    s.ch1Spectrum[30] = 5.0f;
    s.ch1Spectrum[60] = 10.0f;  // bin 60 is still drawn
    s.ch2FftPeak = 5;
    s.ch2Spectrum[5] = 4.0f;
    const Recorded r = Render(s);
    const auto ch1 = SpectrumLines(r, kCh1Fft);
    ASSERT_EQ(ch1.size(), 60u);
    EXPECT_EQ(ch1.front().x1, 10);
    EXPECT_EQ(ch1.back().x2, 250);
    EXPECT_EQ(ch1[0].y1, 330);  // bin 0 is never written
    EXPECT_EQ(ch1[19].x2, 90);
    EXPECT_EQ(ch1[19].y2, 230);  // the peak two divisions high
    EXPECT_EQ(ch1[29].y2, 280);  // half its magnitude
    EXPECT_EQ(ch1[59].y2, 230);
    EXPECT_EQ(ch1[1].y2, 320);  // 1 / 10 of the peak
    const auto ch2 = SpectrumLines(r, kCh2Fft);
    ASSERT_EQ(ch2.size(), 60u);
    EXPECT_EQ(ch2.front().x1, 260);
    EXPECT_EQ(ch2[4].y2, 230);   // its own scale
    EXPECT_EQ(ch2[1].y2, 305);
}

TEST(SpectrumPlot, FlatRecordLiesOnTheBottomEdge) {
    ScreenSnapshot s = WithSpectra(9);
    s.ch1Spectrum.fill(0.0f);
    s.ch1FftPeak = 0;
    s.ch2Spectrum.fill(0.0f);
    s.ch2Spectrum[7] = 3.0f;  // peak index says 0 but another bin has energy
    s.ch2FftPeak = 0;
    const Recorded r = Render(s);
    for (Rgb colour : {kCh1Fft, kCh2Fft}) {
        const auto lines = SpectrumLines(r, colour);
        ASSERT_EQ(lines.size(), 60u);
        for (const Primitive& p : lines) {
            EXPECT_EQ(p.y1, 330);
            EXPECT_EQ(p.y2, 330);
        }
    }
}

TEST(SpectrumPlot, OnlyInTheNormalView) {
    struct Case { int timeBase; bool playback; bool ch1On; bool shown; };
    const Case cases[] = {{16, false, true, true}, {17, false, true, false}, {18, false, true, false},
                          {9, true, true, false}, {9, false, false, false}};
    const ArrayPlayback log(std::vector<int>(3000, 0), std::vector<int>(3000, 0));
    for (const Case& c : cases) {
        ScreenSnapshot s = WithSpectra(c.timeBase);
        s.ch2Fft = false;
        s.ch1On = c.ch1On;
        s.isPlayingBack = c.playback;
        s.playback = &log;
                const Recorded r = Render(s);
        EXPECT_EQ(FindText(r.all(), "f[Hz]") != nullptr, c.shown) << c.timeBase << " " << c.playback;
    }
}

}  // namespace
}  // namespace qv
