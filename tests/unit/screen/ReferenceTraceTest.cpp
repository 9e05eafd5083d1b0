// Reference traces: made from a shown channel or from volts, drawn at their
// own scales in their own colour beneath the live traces, labelled and
// measured as a channel is.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/BlockMeasurements.h"
#include "model/SampleGeometry.h"
#include "screen/MeasurementPanel.h"
#include "screen/ReferenceTrace.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv::test {
namespace {

// The tests pick primitives out of a recorded picture by colour, so these two must match nothing
// else drawn there.
constexpr Rgb kRefA{201, 202, 3}, kRefB{4, 205, 206};

ScreenSnapshot WithRefColours(ScreenSnapshot s) {
    s = Distinct(s);
    s.colours[DisplayColour::RefA] = kRefA;
    s.colours[DisplayColour::RefB] = kRefB;
    return s;
}

// Screen values are rows, 50 to a division, and 0.02 is volts a row: 50 becomes 1 V, -25 becomes
// -0.5 V, and a division is worth 50 * 0.02 = 1 V.
TEST(ReferenceTrace, FromScreenValuesKeepsVoltsAndScales) {
    const int values[] = {0, 50, -25, 100};
    const ReferenceTrace r = ReferenceFromScreenValues(values, 4, 0.02, 1e-5, 100, 150, "CH1");
    ASSERT_EQ(r.volts.size(), 4u);
    EXPECT_FLOAT_EQ(r.volts[1], 1.0f);
    EXPECT_FLOAT_EQ(r.volts[2], -0.5f);
    EXPECT_DOUBLE_EQ(r.voltsPerDiv, 1.0);
    EXPECT_DOUBLE_EQ(r.secondsPerDiv, 1e-4);  // 100 samples 10 us apart over ten divisions
    EXPECT_EQ(r.zeroY, 150);
    EXPECT_TRUE(IsDrawable(r));
    // GND has no volts, a missing interval no time.
    EXPECT_FALSE(IsDrawable(ReferenceFromScreenValues(values, 4, 0.0, 1e-5, 100, 180, "CH1")));
    EXPECT_FALSE(IsDrawable(ReferenceFromScreenValues(values, 4, 0.02, 0.0, 100, 180, "CH1")));
    EXPECT_FALSE(IsDrawable(ReferenceFromScreenValues(values, 1, 0.02, 1e-5, 100, 180, "CH1")));
}

// The peak is the largest magnitude, here always a negative sample. A scale holds three divisions
// either side of zero: 0.29 V is 2.9 divisions at 0.1 V, while 0.31 V would be 3.1 and moves up to
// 0.2 V. 40 V fits no scale and stays at the largest, 5 V.
TEST(ReferenceTrace, FromVoltsChoosesTheSmallestScaleThatHoldsThePeak) {
    struct Case {
        float peak;
        double voltsPerDiv;
    };
    const Case cases[] = {{0.25f, 0.1}, {0.29f, 0.1}, {0.31f, 0.2}, {2.9f, 1.0}, {14.9f, 5.0}, {40.0f, 5.0}};
    for (const Case& c : cases) {
        const ReferenceTrace r = ReferenceFromVolts({0.0f, -c.peak, c.peak / 2}, 1e-3, "f.csv CH1");
        EXPECT_DOUBLE_EQ(r.voltsPerDiv, c.voltsPerDiv) << c.peak;
    }
    // NaN and infinity become 0 V in place instead of being dropped, so later samples keep their
    // time.
    const ReferenceTrace nan = ReferenceFromVolts({1.0f, std::nanf(""), INFINITY}, 1e-3, "x");
    ASSERT_TRUE(IsDrawable(nan));
    EXPECT_EQ(nan.volts[1], 0.0f);
    EXPECT_EQ(nan.volts[2], 0.0f);
    EXPECT_FALSE(IsDrawable(ReferenceFromVolts({1.0f}, 1e-3, "x")));
    EXPECT_FALSE(IsDrawable(ReferenceFromVolts({1.0f, 2.0f}, -1, "x")));
    // NaN needs its own case because comparisons with it are false: a check for interval <= 0
    // alone would let it through.
    EXPECT_FALSE(IsDrawable(ReferenceFromVolts({1.0f, 2.0f}, NAN, "x")));
    EXPECT_EQ(ReferenceFromVolts(std::vector<float>(100000, 1.0f), 1e-6, "x").volts.size(), kReferenceSampleLimit);
    // Up to 500 samples across the ten divisions.
    EXPECT_DOUBLE_EQ(ReferenceFromVolts(std::vector<float>(2000, 1.0f), 1e-6, "x").secondsPerDiv, 50e-6);
    // 101 samples 1 us apart span 100 us, so ten divisions of 10 us show them all.
    EXPECT_DOUBLE_EQ(ReferenceFromVolts(std::vector<float>(101, 1.0f), 1e-6, "x").secondsPerDiv, 10e-6);
}

// A ramp of 1 V a sample at 1 V/div and 5 samples a division (10 units a
// sample), zero at row 180.
ReferenceTrace Ramp() {
    ReferenceTrace r;
    // The volts run from -2.5 to 2.5 and restart every sixth sample. Ten divisions take 51
    // samples, so the last nine lie beyond the right edge and must not be drawn.
    for (int i = 0; i < 60; ++i) r.volts.push_back(static_cast<float>(i % 6) - 2.5f);
    r.sampleInterval = 1e-3;
    r.secondsPerDiv = 5e-3;
    r.voltsPerDiv = 1;
    r.zeroY = 180;
    r.source = "CH1";
    return r;
}

TEST(ReferenceTrace, DrawnAtItsOwnScalesWhateverTheChannelsShow) {
    RecordingSurface surface;
    DrawReferenceTrace(surface, Ramp(), kRefA);
    const auto lines = OfColour(surface.Primitives(), Kind::Line, kRefA, kTracePenWidth);
    ASSERT_EQ(lines.size(), 50u);  // x 10 .. 510 in steps of 10
    EXPECT_EQ(lines.front().x1, 10);
    // Rows grow downwards, 50 to the volt here: -2.5 V lies 125 rows below the zero row, and the
    // next sample, -1.5 V, 75 below.
    EXPECT_EQ(lines.front().y1, 180 + 125);  // -2.5 V
    EXPECT_EQ(lines.front().x2, 20);
    EXPECT_EQ(lines.front().y2, 180 + 75);
    EXPECT_EQ(lines.back().x2, 510);

    // The same picture on a screen at other scales.
    ScreenSnapshot s = WithRefColours(Quiet());
    s.references[0] = std::make_shared<const ReferenceTrace>(Ramp());
    // CH1's volts and time base both change between the passes, yet every segment must end on the
    // row it had when drawn straight onto a surface.
    for (int volts : {0, 5}) {
        s.channels[0].voltsIndex = volts;
        s.timeBaseSelection = volts == 0 ? 3 : 15;
        const Recorded r = Render(s);
        const auto drawn = OfColour(r.all(), Kind::Line, kRefA, kTracePenWidth);
        ASSERT_EQ(drawn.size(), lines.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].y2, lines[i].y2) << i;
    }
}

TEST(ReferenceTrace, HeldToTheGraticule) {
    ReferenceTrace r = Ramp();
    r.voltsPerDiv = 0.1;  // +-25 divisions
    RecordingSurface surface;
    DrawReferenceTrace(surface, r, kRefA);
    // At 0.1 V/div a peak of 2.5 V would lie 1250 rows from zero. The graticule ends 150 rows
    // either side of row 180, so both ends of each line must stay within 30 to 330.
    for (const Primitive& p : surface.Primitives()) {
        if (p.kind != Kind::Line) continue;
        EXPECT_GE(std::min(p.y1, p.y2), 30);
        EXPECT_LE(std::max(p.y1, p.y2), 330);
    }
}

TEST(ReferenceTrace, ScreenShowsItBeneathTheLiveTraceWithItsLabel) {
    ScreenSnapshot s = WithRefColours(ScreenSnapshot{});
    s.channels[1].on = false;
    ReferenceTrace b = Ramp();
    b.source = "run.log CH2";
    s.references[1] = std::make_shared<const ReferenceTrace>(b);
    const Recorded r = Render(s);
    const auto& all = r.all();
    const Primitive* label = FindText(all, "REF B run.log CH2 1 V 5 ms");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour, kRefB);
    EXPECT_EQ(label->x1, kReferenceLabelX);
    EXPECT_EQ(label->y1, ReferenceLabelY(1));
    // Only lines count, since the label has the same colour. The search from the back finds the
    // last reference line, and base() points one past it, so the first distance below includes
    // that line.
    const auto lastRef = std::find_if(all.rbegin(), all.rend(), [](const Primitive& p) {
        return p.kind == Kind::Line && p.colour == kRefB;
    });
    const auto firstLive = std::find_if(all.begin(), all.end(), [](const Primitive& p) {
        return p.kind == Kind::Line && p.colour == kCh1 && p.penWidth == kTracePenWidth;
    });
    ASSERT_NE(lastRef, all.rend());
    ASSERT_NE(firstLive, all.end());
    EXPECT_LT(std::distance(all.begin(), lastRef.base()), std::distance(all.begin(), firstLive));

    s.xyMode = true;  // a time trace means nothing against CH1
    const Recorded xy = Render(s);
    EXPECT_TRUE(OfColour(xy.all(), Kind::Line, kRefB, kTracePenWidth).empty());
    EXPECT_EQ(FindText(xy.all(), "REF B run.log CH2 1 V 5 ms"), nullptr);
}

TEST(ReferenceTrace, LabelsKeepALongNameShortAndWhole) {
    ReferenceTrace r = Ramp();
    // Cutting between the letter's two bytes would leave broken UTF-8, so it is dropped whole and
    // the dots follow the 27 letters before it.
    r.source = std::string(27, 'a') + "\xc3\xa9" + "bbbbbbbbbb";  // a two-byte letter across the cut
    const std::string label = ReferenceLabel(0, r);
    EXPECT_EQ(label, "REF A " + std::string(27, 'a') + "... 1 V 5 ms");
    EXPECT_EQ(ReferenceVoltsText(0.2), "200 mV");
    EXPECT_EQ(ReferenceTimeText(2.5e-3), "2.5 ms");
    EXPECT_EQ(ReferenceTimeText(250e-9), "250 ns");
}

TEST(ReferenceTrace, ShownTraceRoundTripsOntoTheSameRows) {
    // Live, zoomed, roll display and playback: the reference drawn at its
    // own scales stands where the channel's samples stood.
    ArrayPlayback log(std::vector<int>(3000, 0), std::vector<int>(3000, 0));
    // CH2 is a sawtooth from -20 to 19 while CH1 stays at zero, so reading the wrong channel shows
    // at the first sample.
    for (std::size_t i = 0; i < log.ch1.size(); ++i) log.ch2[i] = static_cast<int>(i % 40) - 20;
    struct Case {
        const char* name;
        int timeBase;
        bool playback;
        int zoom;
        int channel;
    };
    const Case cases[] = {{"live", 9, false, 0, 0},
                          {"zoomed", 9, false, 400, 0},
                          {"roll", 17, false, 0, 1},
                          {"playback", 12, true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenSnapshot s = WithRefColours(ScreenSnapshot{});
        s.timeBaseSelection = c.timeBase;
        s.zoom = c.zoom;
        s.isPlayingBack = c.playback;
        // The snapshot takes only the log's address, so the log is declared outside the loop and
        // outlives it.
        if (c.playback) s.playback = &log;
        s.channels[c.channel].zeroY = 150;
        s.channels[c.channel].voltsIndex = 3;  // 500 mV/div
        for (int i = 0; i < 1024; ++i) s.channels[c.channel].data[i] = (i * 7) % 60 - 30;
        const std::optional<ReferenceTrace> ref = ShownTraceAsReference(s, c.channel);
        ASSERT_TRUE(ref);
        EXPECT_DOUBLE_EQ(ref->voltsPerDiv, 0.5);
        EXPECT_DOUBLE_EQ(ref->secondsPerDiv, TimeBaseValue(c.timeBase) * 1e-8);
        EXPECT_EQ(ref->zeroY, 150);
        // The sample at the left edge depends on the display: roll and playback begin with the
        // first, live and zoomed with data[2], which is 14 - 30 = -16. At 0.01 V a row that is
        // -0.16 V, drawn at row 166.
        const int first = c.playback ? log.ch2[0] : c.timeBase == 17 ? s.channels[1].data[0]
                                                                        : s.channels[0].data[2];
        EXPECT_FLOAT_EQ(ref->volts[0], static_cast<float>(first * VoltsPerPixel(3)));
        RecordingSurface surface;
        DrawReferenceTrace(surface, *ref, kRefA);
        const auto lines = OfColour(surface.Primitives(), Kind::Line, kRefA, kTracePenWidth);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().x1, 10);
        EXPECT_EQ(lines.front().y1, 150 - first);
        EXPECT_GE(lines.back().x2, 508);
    }
    // A x10 probe's channel is kept in volts at its tip.
    ScreenSnapshot probed;
    probed.channels[0].voltsIndex = 2;
    probed.channels[0].probe = 10;
    probed.channels[0].data.fill(25);  // half a division
    const std::optional<ReferenceTrace> tip = ShownTraceAsReference(probed, 0);
    ASSERT_TRUE(tip);
    // The probe multiplies the channel's 1 V/div to 10 V/div, so 25 of a division's 50 rows are 5
    // V.
    EXPECT_DOUBLE_EQ(tip->voltsPerDiv, 10.0);
    EXPECT_FLOAT_EQ(tip->volts[0], 5.0f);
    ScreenSnapshot off;
    off.channels[0].on = false;
    // A channel that is off, one at GND and an index past CH2 each give an empty optional, not an
    // empty trace.
    EXPECT_FALSE(ShownTraceAsReference(off, 0));
    ScreenSnapshot gnd;
    gnd.channels[0].voltsIndex = kVoltsGnd;
    EXPECT_FALSE(ShownTraceAsReference(gnd, 0));
    EXPECT_FALSE(ShownTraceAsReference(ScreenSnapshot{}, 2));
}

TEST(ReferenceTrace, MeasuredAsAChannelInThePanel) {
    ReferenceTrace r;
    r.sampleInterval = 1e-5;
    // At 100 samples a period the 500 samples hold five whole periods, and an amplitude of 1.5 V
    // gives 3 V peak to peak.
    for (int i = 0; i < 500; ++i) r.volts.push_back(static_cast<float>(1.5 * std::sin(2 * M_PI * 1000 * i * 1e-5)));
    r.secondsPerDiv = 5e-4;
    const ChannelMeasurements m = MeasureReference(r);
    ASSERT_TRUE(m.frequency);
    EXPECT_NEAR(*m.frequency, 1000, 5);
    ASSERT_TRUE(m.peakToPeak);
    EXPECT_NEAR(*m.peakToPeak, 3.0, 0.02);
    // With no samples a measurement is left unset, not reported as zero.
    EXPECT_FALSE(MeasureReference(ReferenceTrace{}).maximum);

    MeasurementPanelText text;
    text.labels = {"Max", "Freq"};
    text.columns[0] = {"1.00 V", "1.000 kHz"};
    text.referenceColumns[1] = {"1.50 V", "1.000 kHz"};
    ScreenSnapshot s = WithRefColours(Quiet());
    RecordingSurface surface;
    DrawMeasurementPanel(surface, text, s.colours, Rgb{9, 9, 9});
    // Only REF B has text, so the panel grows to the left by a single column; the empty REF A
    // takes no room.
    EXPECT_EQ(MeasurementPanelLeft(text), kMeasurementPanelX - kReferenceColumnWidth);
    const Primitive* head = FindText(surface.Primitives(), "REF B");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->colour, kRefB);
    const Primitive* value = FindText(surface.Primitives(), "1.50 V");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->colour, kRefB);
    EXPECT_EQ(value->x1, head->x1);
    // It stays inside the panel, right of CH1's column and left of its edge.
    const Primitive* ch1 = FindText(surface.Primitives(), "1.00 V");
    ASSERT_NE(ch1, nullptr);
    EXPECT_GT(value->x1, ch1->x1);
    EXPECT_LT(value->x1, kMeasurementPanelX + kMeasurementPanelWidth - 40);
    // CH1's column is placed from the panel's left edge, so it shifts left with that edge when a
    // reference widens the panel.
    EXPECT_EQ(ch1->x1, MeasurementPanelLeft(text) + 50);
}

}  // namespace
}  // namespace qv::test
