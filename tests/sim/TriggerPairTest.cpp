// The trigger level from the program's marker to the simulator's threshold:
// the marker's row, the level the release settles on, the frame's bits and
// the level the simulated instrument compares its samples with.
#include <gtest/gtest.h>

#include <string>

#include "instrument/SimInstrument.h"
#include "instrument/SimProtocol.h"
#include "instrument/SimSignal.h"
#include "device/Protocol.h"
#include "model/FrontPanel.h"
#include "screen/ReadoutText.h"
#include "screen/ScreenMouse.h"

namespace {

struct Pair {
    int level;          // the program's level after the release (pixels, positive downwards)
    unsigned char bits; // byte 2 of the frame
    double volts;       // where the simulator triggers
};

// Drags the CH1 trigger marker (zero line at zeroY) to row and releases it,
// then follows the level through the frame into the simulator at 1 V/div.
Pair Follow(int zeroY, int row, bool inverted) {
    qv::FrontPanel panel;
    panel.channels[0].volts = 2;  // 1 V/div
    panel.trigger.source = qv::TriggerSource::Ch1;
    qv::ScreenMouseState st;
    st.channels[0].zeroY = zeroY;
    st.triggerMarkerRect = qv::HitRect{555, zeroY - 7, 30, 15, true};
    const qv::MouseTrigger t{panel.trigger, {inverted, false}};
    qv::ScreenLeftDown(st, t, 560, zeroY);
    qv::ScreenMotion(st, t, 560, row);
    EXPECT_TRUE(qv::ScreenLeftUp(st, t, 560, row));

    const qv::SettingsFrame frame = qv::ComputeSettingsFrame(qv::SettingsFrameInputOf(panel));
    std::string text = qv::SettingsCommandText(frame);
    text.resize(text.size() - 2);  // the instrument reads up to CR LF
    const qv::sim::FrameResult r = qv::sim::ParseSettingsFrame(text);
    EXPECT_EQ(r.error, qv::sim::FrameError::None) << text;
    const int firmware = 201;
    const double counts = qv::sim::TriggerThreshold(r.settings, firmware) - qv::sim::CentreLevel(firmware);
    const double pixels = counts * qv::sim::PixelsPerCount(r.settings.channel[0].gainCode);
    return {panel.trigger.level, frame[2], pixels / 50.0};  // 1 V per 50 pixels
}

TEST(TriggerPair, TheSimulatorTriggersOnTheMarkersSideAtTheLevelShown) {
    struct Case {
        const char* name;
        int row;
        bool inverted;
        int level;          // settled level
        bool bit6;
        double volts;       // simulator's trigger level
    };
    const Case cases[] = {
        {"+0.9 V: 45 rows above the zero line", 135, false, -40, false, 0.8},
        {"-0.9 V: 45 rows below", 225, false, 40, true, -0.8},
        {"on the zero line", 180, false, 0, true, 0.0},
        {"within one step above", 175, false, 0, true, 0.0},
        {"beyond the 15 steps", 20, false, -120, false, 2.4},
        {"inverted CH1, marker above: the signal's negative side", 135, true, 40, true, -0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair p = Follow(180, c.row, c.inverted);
        EXPECT_EQ(p.level, c.level);
        EXPECT_EQ((p.bits & 0x40) != 0, c.bit6);
        EXPECT_NEAR(p.volts, c.volts, 1e-9);
        // The text beside the marker is the simulator's level.
        char expected[32];
        if (c.volts > -1 && c.volts < 1)
            std::snprintf(expected, sizeof expected, "%.0f mV", c.volts * 1000);
        else
            std::snprintf(expected, sizeof expected, "%.2f V", c.volts);
        EXPECT_EQ(qv::TriggerLevelText(p.level, 1.0), expected);
        // Within one 8-pixel step of where the marker was let go, on its side.
        const double markerVolts = (c.inverted ? c.row - 180 : 180 - c.row) / 50.0;
        if (c.row > 60) {
            EXPECT_NEAR(p.volts, markerVolts, 8 / 50.0 + 1e-9);
        }
    }
}

}  // namespace
