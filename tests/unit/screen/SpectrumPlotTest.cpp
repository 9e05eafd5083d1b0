#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "screen/SpectrumPlot.h"

#include "ScreenTestSupport.h"

namespace qv {
namespace {

using namespace qv::test;

ScreenSnapshot WithSpectra(int timeBase) {
    ScreenSnapshot s = Distinct(ScreenSnapshot{});
    s.channels[0].fft = s.channels[1].fft = true;
    s.timeBaseSelection = timeBase;
    s.triggerSource = 2;
    for (int b = 1; b < 256; ++b) s.channels[0].spectrum[b] = s.channels[1].spectrum[b] = 1.0f;
    return s;
}

std::vector<Primitive> SpectrumLines(const Recorded& r, Rgb colour) {
    return OfColour(r.all(), Kind::Line, colour, 1);
}

// The classic view keeps its axis values; they stand where those
// frequencies really are (12.8 bins of rate / 512 apart, 51.2 pixels), and
// the peak reads the interpolated tone at the true bin spacing.
TEST(SpectrumPlot, AxisLabelsAndPeakLabelAtTheTrueBinSpacing) {
    struct Case { int timeBase; int peak; double peakBin; std::vector<std::string> axis; const char* peakText; };
    const Case cases[] = {
        // 250 us/div, 2 px per sample: 100 kHz, 195.3125 Hz per bin
        {9, 10, 10.0, {"2.5k", "5.0k", "7.5k"}, "2.0kHz"},
        {9, 10, 10.5, {"2.5k", "5.0k", "7.5k"}, "2.1kHz"},
        {9, 51, 51.2, {"2.5k", "5.0k", "7.5k"}, "10.0kHz"},  // the old rule said 10.2kHz
        // 250 ns/div, 5 px per sample: 40 MHz, 78125 Hz per bin
        {0, 10, 10.0, {"1.0M", "2.0M", "3.0M"}, "781.2kHz"},
        {15, 3, 3.0, {"25.0", "50.0", "75.0"}, "5.9Hz"},
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = WithSpectra(c.timeBase);
        s.channels[0].fftPeak = s.channels[1].fftPeak = c.peak;
        s.channels[0].peakBin = s.channels[1].peakBin = c.peakBin;
        s.channels[0].spectrum[c.peak] = s.channels[1].spectrum[c.peak] = 8.0f;
        const Recorded r = Render(s);
        for (int half = 0; half < 2; ++half) {
            const int x0 = half == 0 ? 10 : 260;
            const Rgb colour = half == 0 ? kCh1Fft : kCh2Fft;
            const auto title = TextsAt(r.all(), x0, 330);
            ASSERT_EQ(title.size(), 1u);
            EXPECT_EQ(title[0].text, "f[Hz]");
            EXPECT_EQ(title[0].colour, colour);
            const int axisX[] = {51, 102, 154};
            for (int i = 0; i < 3; ++i) {
                const auto label = TextsAt(r.all(), x0 + axisX[i], 330);
                ASSERT_EQ(label.size(), 1u) << "time base " << c.timeBase << " label " << i;
                EXPECT_EQ(label[0].text, c.axis[i]) << "time base " << c.timeBase;
                EXPECT_EQ(label[0].font, (FontSpec{"Arial", 8, false}));
            }
            const auto peak = TextsAt(r.all(), 4 * c.peak + x0 + 10, 255);
            ASSERT_EQ(peak.size(), 1u);
            EXPECT_EQ(peak[0].text, c.peakText) << "peak bin " << c.peakBin;
        }
    }
}

TEST(SpectrumPlot, BinSpacingIsTheScreenRateOver512) {
    struct Case { double timeBaseValue; int step; double rate; };
    for (const Case c : {Case{25000, 2, 100e3}, Case{25, 5, 40e6}, Case{500, 1, 10e6}, Case{0, 2, 0}, Case{100, 0, 0}}) {
        EXPECT_DOUBLE_EQ(ScreenSampleRate(c.timeBaseValue, c.step), c.rate);
        EXPECT_DOUBLE_EQ(SpectrumBinHertz(c.timeBaseValue, c.step), c.rate / 512);
    }
}

// The zoomed-out bands spread their bins over the same 240 pixels, with the
// axis labels at 2 and 4 classic steps so that they stay apart.
TEST(SpectrumPlot, BandsSpreadTheirBinsOverTheHalf) {
    struct Case { int bins; std::vector<std::string> axis; std::vector<int> axisX; int peak; int peakX; };
    const Case cases[] = {
        {60, {"2.5k", "5.0k", "7.5k"}, {51, 102, 154}, 59, 256},
        {128, {"5.0k", "10.0k", "15.0k"}, {48, 96, 144}, 100, 207},  // 100 * 240 / 128 = 187
        {255, {"10.0k", "20.0k", "30.0k"}, {48, 96, 145}, 254, 259},  // 254 * 240 / 255 = 239
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = WithSpectra(9);
        s.channels[1].fft = false;
        s.spectrumBins = c.bins;
        s.channels[0].fftPeak = c.peak;
        s.channels[0].peakBin = c.peak;
        s.channels[0].spectrum[c.peak] = 10.0f;
        const Recorded r = Render(s);
        const auto lines = SpectrumLines(r, kCh1Fft);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.bins)) << c.bins;
        EXPECT_EQ(lines.front().x1, 10);
        EXPECT_EQ(lines.back().x2, 250);
        for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].x1, lines[i - 1].x2);
        // The peak bin two divisions high wherever it falls.
        const auto top = Select(lines, [](const Primitive& p) { return p.y2 == 230; });
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].x2, 10 + c.peak * 240 / c.bins);
        for (int i = 0; i < 3; ++i) {
            const auto label = TextsAt(r.all(), 10 + c.axisX[i], 330);
            ASSERT_EQ(label.size(), 1u) << c.bins << " label " << i;
            EXPECT_EQ(label[0].text, c.axis[i]);
        }
        EXPECT_EQ(TextsAt(r.all(), c.peakX, 255).size(), 1u) << c.bins;
    }
}

// Levels in dBV of the tone a magnitude stands for, against values worked
// out by hand: a rectangular window's magnitude m of a tone of amplitude A
// screen units is A * 512 / 2.
TEST(SpectrumPlot, DecibelLevelsAgainstAComputedReference) {
    struct Case { double magnitude; double voltsPerUnit; double dbv; };
    const double oneVoltPerDiv = 2.0 / 512 * 1.0 / 50;  // rectangular, 1 V/div
    const Case cases[] = {
        {256 * 50 * std::sqrt(2.0), oneVoltPerDiv, 0.0},  // 1.414 V peak: 1 V rms
        {256 * 5 * std::sqrt(2.0), oneVoltPerDiv, -20.0},
        {256 * 50.0, oneVoltPerDiv, -3.0103},                     // 1 V peak
        {256 * 50.0, oneVoltPerDiv / 10, -23.0103},
        {0.0, oneVoltPerDiv, -240.0},
        {100.0, 0.0, -240.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(SpectrumDbv(c.magnitude, c.voltsPerUnit), c.dbv, 1e-3) << c.magnitude;

    struct Top { double voltsPerDiv; int top; };
    // Three divisions' amplitude: 15 V peak = +20.5 dBV at 5 V/div, 3 V peak
    // = +6.5 at 1 V/div, 1.5 V = +0.5 at 0.5 V/div, 0.3 V = -13.5 at 0.1.
    for (const Top t : {Top{5, 40}, Top{2, 20}, Top{1, 20}, Top{0.5, 20}, Top{0.2, 0}, Top{0.1, 0}, Top{0, 0}})
        EXPECT_EQ(SpectrumTopDbv(t.voltsPerDiv), t.top) << t.voltsPerDiv;
    EXPECT_EQ(SpectrumLevelText(20, true), "+20dBV");
    EXPECT_EQ(SpectrumLevelText(0, false), "0");
    EXPECT_EQ(SpectrumLevelText(-40, false), "-40");
}

// The dBV view: 20 dB per division from the top line down, each level
// labelled on a dotted line, the trace at each bin's level.
TEST(SpectrumPlot, DecibelViewDrawsItsGridAndLevels) {
    ScreenSnapshot s = WithSpectra(9);
    s.channels[1].fft = false;
    s.channels[0].voltsIndex = 2;  // 1 V/div: top line +20 dBV
    s.spectrumDecibels = true;
    s.spectrumAmplitudeScale = 2.0 / 512;
    const float rms1V = static_cast<float>(256 * 50 * std::sqrt(2.0));  // 0 dBV
    s.channels[0].spectrum.fill(0.0f);
    s.channels[0].spectrum[20] = rms1V;           // 0 dBV: row 30 + 20 * 2.5 = 80
    s.channels[0].spectrum[21] = rms1V / 10;      // -20 dBV: row 130
    s.channels[0].spectrum[22] = rms1V / 1000;    // -60 dBV: row 230
    s.channels[0].spectrum[23] = rms1V * 1e-6f;   // -120 dBV: below the bottom, held there
    s.channels[0].spectrum[24] = rms1V * 100;     // +40 dBV: above the top, held there
    s.channels[0].fftPeak = 20;
    s.channels[0].peakBin = 20.0;
    s.channels[0].peakMagnitude = rms1V / 10;     // the tone's level for the label
    const Recorded r = Render(s);

    const auto trace = Select(SpectrumLines(r, kCh1Fft), [](const Primitive& p) { return p.penStyle == PenStyle::Solid; });
    ASSERT_EQ(trace.size(), 60u);
    EXPECT_EQ(trace[0].y1, 330);  // bin 0
    EXPECT_EQ(trace[19].y2, 80);
    EXPECT_EQ(trace[20].y2, 130);
    EXPECT_EQ(trace[21].y2, 230);
    EXPECT_EQ(trace[22].y2, 330);
    EXPECT_EQ(trace[23].y2, 30);
    EXPECT_EQ(trace[24].y2, 330);

    const auto grid = Select(SpectrumLines(r, kCh1Fft), [](const Primitive& p) { return p.penStyle == PenStyle::Dotted; });
    const char* levels[] = {"+20dBV", "0", "-20", "-40", "-60", "-80"};
    for (int i = 0; i < 6; ++i) {
        const int row = 30 + 50 * i;
        const auto label = TextsAt(r.all(), 12, row + 2);
        ASSERT_EQ(label.size(), 1u) << row;
        EXPECT_EQ(label[0].text, levels[i]);
        EXPECT_EQ(label[0].colour, kCh1Fft);
        EXPECT_EQ(std::count_if(grid.begin(), grid.end(),
                                [&](const Primitive& p) { return p.y1 == row && p.y2 == row && p.x1 == 10 && p.x2 == 250; }),
                  1)
            << row;
    }
    // Verticals at the three axis frequencies.
    for (int x : {61, 112, 164})
        EXPECT_EQ(std::count_if(grid.begin(), grid.end(),
                                [&](const Primitive& p) { return p.x1 == x && p.x2 == x && p.y1 == 30 && p.y2 == 330; }),
                  1)
            << x;
    // The peak's label names its frequency and level, above the tone's row.
    const Primitive* label = FindText(r.all(), "3.9kHz -20.0dBV");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x1, 4 * 20 + 20);
    EXPECT_EQ(label->y1, 130 - 14);
}

TEST(SpectrumPlot, DecibelViewOfAChannelWithoutVoltsLiesOnTheBottom) {
    ScreenSnapshot s = WithSpectra(9);
    s.channels[1].fft = false;
    s.channels[0].voltsIndex = 6;  // GND
    s.spectrumDecibels = true;
    s.channels[0].fftPeak = 5;
    s.channels[0].peakBin = 5;
    s.channels[0].peakMagnitude = 1;
    const Recorded r = Render(s);
    const auto trace = Select(SpectrumLines(r, kCh1Fft), [](const Primitive& p) { return p.penStyle == PenStyle::Solid; });
    ASSERT_EQ(trace.size(), 60u);
    for (const Primitive& p : trace) EXPECT_EQ(p.y1 + p.y2, 660);
    ASSERT_NE(FindText(r.all(), "976.6Hz"), nullptr);  // no level to name
    EXPECT_EQ(FindText(r.all(), "0dBV"), nullptr);      // nor a grid of levels
    EXPECT_EQ(FindText(r.all(), "+20dBV"), nullptr);
}

TEST(SpectrumPlot, PeakLabelOnlyInsideTheDrawnBins) {
    struct Case { int peak; bool label; };
    for (const Case c : {Case{59, true}, Case{60, false}, Case{200, false}, Case{-1, false}, Case{256, false}}) {
        ScreenSnapshot s = WithSpectra(9);
        s.channels[1].fft = false;
        s.channels[0].fftPeak = c.peak;
        s.channels[0].peakBin = c.peak;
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
    s.channels[0].fftPeak = 20;
    s.channels[0].spectrum[20] = 10.0f;
    s.channels[0].spectrum[30] = 5.0f;
    s.channels[0].spectrum[60] = 10.0f;  // bin 60 is still drawn
    s.channels[1].fftPeak = 5;
    s.channels[1].spectrum[5] = 4.0f;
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
    s.channels[0].spectrum.fill(0.0f);
    s.channels[0].fftPeak = 0;
    s.channels[1].spectrum.fill(0.0f);
    s.channels[1].spectrum[7] = 3.0f;  // peak index says 0 but another bin has energy
    s.channels[1].fftPeak = 0;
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
        s.channels[1].fft = false;
        s.channels[0].on = c.ch1On;
        s.isPlayingBack = c.playback;
        s.playback = &log;
                const Recorded r = Render(s);
        EXPECT_EQ(FindText(r.all(), "f[Hz]") != nullptr, c.shown) << c.timeBase << " " << c.playback;
    }
}

}  // namespace
}  // namespace qv
