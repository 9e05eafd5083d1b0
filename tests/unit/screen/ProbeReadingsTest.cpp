// Every voltage the screen reads of a channel is at its probe's tip: the
// V/div label, the trigger level, the cursors' levels and their difference,
// the math trace's scale and the spectrum's dBV, at x1, x10 and x100.
#include <gtest/gtest.h>

#include <string>

#include "screen/SnapshotPanel.h"
#include "unit/screen/ScreenTestSupport.h"

namespace qv::test {
namespace {

// CH1 at "2 V/div" with its trigger one division up, both Y cursors on it,
// math on with CH2 at "1 V/div".
ScreenSnapshot Busy() {
    ScreenSnapshot s;
    s.channels[0].voltsIndex = 1;
    s.channels[0].voltsText = "2 V/div";
    s.channels[1].voltsIndex = 2;
    s.channels[1].voltsText = "1 V/div";
    s.channels[0].zeroY = s.channels[1].zeroY = 180;
    s.triggerSource = 0;
    s.triggerLevel = -50;
    s.cursorYOn = s.cursorY2On = true;
    s.cursorY1 = 130;
    s.cursorY2 = 205;
    s.cursorChannel = 0;
    s.mathOn = true;
    return s;
}

std::string OnlyTextAt(const std::vector<Primitive>& all, int x, int y) {
    const std::vector<Primitive> texts = TextsAt(all, x, y);
    return texts.size() == 1 ? texts[0].text : "(" + std::to_string(texts.size()) + " texts)";
}

// The dBV of the spectrum's peak as its text gives it (after the tone's
// frequency: "... +6.0dBV").
double PeakDecibels(const std::vector<Primitive>& all) {
    for (const Primitive& p : all) {
        const std::size_t at = p.text.find("dBV");
        if (p.kind == Kind::Text && at != std::string::npos && at + 3 == p.text.size() && p.text.size() > 4 &&
            p.text.find('.') != std::string::npos)
            return std::stod(p.text.substr(p.text.find_last_of("+-", at)));
    }
    ADD_FAILURE() << "no peak level";
    return 0;
}

TEST(ProbeReadings, EveryVoltageOfTheScreenIsAtTheTip) {
    struct Case {
        int probe;
        const char* volts;    // the channel box's V/div
        const char* trigger;  // the trigger marker's level
        const char* y1;       // the cursors' levels
        const char* y2;
        const char* delta;    // the cursor box's Y1 - Y2
        const char* math;     // the math box's scale
    };
    const Case cases[] = {
        {1, "2 V", "1.92 V", "+2.00 V", "-1.00 V", "3.00 V", "2 V"},
        {10, "20 V", "19.20 V", "+20.00 V", "-10.00 V", "30.00 V", "20 V"},
        {100, "200 V", "192.00 V", "+200.00 V", "-100.00 V", "300.00 V", "200 V"},
    };
    for (const Case& c : cases) {
        ScreenSnapshot s = Busy();
        SetSnapshotProbes(s, {c.probe, 1});
        const Recorded r = Render(s);
        EXPECT_EQ(OnlyTextAt(r.all(), 15, 369), c.volts) << c.probe;
        EXPECT_EQ(OnlyTextAt(r.all(), 462, 117), c.trigger) << c.probe;
        EXPECT_EQ(OnlyTextAt(r.all(), 14, 130 - 14), c.y1) << c.probe;
        EXPECT_EQ(OnlyTextAt(r.all(), 14, 205 - 14), c.y2) << c.probe;
        EXPECT_EQ(OnlyTextAt(r.all(), 351, 369), c.delta) << c.probe;
        EXPECT_EQ(OnlyTextAt(r.all(), 519, 369), c.math) << c.probe;
        // CH2 has no probe: its label stays the control's own.
        EXPECT_EQ(OnlyTextAt(r.all(), 99, 369), "1 V") << c.probe;
    }
}

// The math trace adds volts at the tips: CH1 at x10 counts ten times as
// much against CH2 as it does at x1.
TEST(ProbeReadings, MathAddsTheTipsVolts) {
    ScreenSnapshot s = Busy();
    s.channels[1].voltsIndex = 1;  // both at "2 V/div": at x1 added as they are
    s.channels[0].data.fill(10);
    s.channels[1].data.fill(20);
    EXPECT_EQ(Render(s).result.mathData[100], 30);
    SetSnapshotProbes(s, {10, 1});
    // 10 units at 20 V/div and 20 at 2 V/div, drawn at the coarser 20 V/div.
    EXPECT_EQ(Render(s).result.mathData[100], 12);
}

TEST(ProbeReadings, SpectrumPeakInDecibelsGainsTwentyPerDecade) {
    ScreenSnapshot s = Busy();
    s.mathOn = false;
    s.cursorYOn = s.cursorY2On = false;
    s.channels[0].fft = true;
    s.spectrumDecibels = true;
    s.channels[0].spectrum[12] = 40;
    s.channels[0].fftPeak = 12;
    s.channels[0].peakBin = 12;
    s.channels[0].peakMagnitude = 40;
    double decibels[3];
    const int probes[3] = {1, 10, 100};
    for (int i = 0; i < 3; ++i) {
        ScreenSnapshot at = s;
        SetSnapshotProbes(at, {probes[i], 1});
        decibels[i] = PeakDecibels(Render(at).all());
    }
    EXPECT_NEAR(decibels[1] - decibels[0], 20.0, 0.11);
    EXPECT_NEAR(decibels[2] - decibels[0], 40.0, 0.11);
}

// A factor outside the table is read as x1, never as a scale of its own.
TEST(ProbeReadings, AFactorOutsideTheTableReadsAsOne) {
    ScreenSnapshot s = Busy();
    SetSnapshotProbes(s, {7, -10});
    EXPECT_EQ(s.channels[0].probe, 1);
    EXPECT_EQ(s.channels[1].probe, 1);
    EXPECT_EQ(s.channels[0].voltsText, "2 V/div");
    EXPECT_EQ(OnlyTextAt(Render(s).all(), 351, 369), "3.00 V");
}

}  // namespace
}  // namespace qv::test
