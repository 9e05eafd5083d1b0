#include "session/PanelState.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A block is decoded at the settings it was taken at: a V/div, coupling or
// time base changed on the panel after the frame went out does not apply
// to it, while the spectrum options, the firmware and each channel's own
// zero offsets come from the published panel.
TEST(PanelState, DecodeSettingsTakeTheFramesChannelsAndThePanelsOwnParts) {
    PanelState published;
    published.front.channels[0].volts = 6;
    published.front.channels[1].volts = 6;
    published.front.timeBase = 2;
    published.spectrumWindow = 3;
    published.spectrumAveraging = 8;
    published.firmwareVersion = 201;
    for (int i = 0; i < kZeroOffsetCount; ++i) {
        published.zeroOffsets[0][i] = i + 1;
        published.zeroOffsets[1][i] = -10 * (i + 1);
    }
    SettingsFrameInput taken;
    taken.channels[0] = {1, false};
    taken.channels[1] = {4, true};
    taken.timeBaseIndex = 14;

    for (const bool corrected : {true, false}) {
        const DecodeSettings s = DecodeSettingsOf(published, taken, corrected);
        EXPECT_EQ(s.channels[0].voltsIndex, 1);
        EXPECT_FALSE(s.channels[0].dcCoupling);
        EXPECT_EQ(s.channels[1].voltsIndex, 4);
        EXPECT_TRUE(s.channels[1].dcCoupling);
        EXPECT_EQ(s.timeBaseIndex, 14);
        EXPECT_EQ(s.channels[0].zeroOffsets, published.zeroOffsets[0]);
        EXPECT_EQ(s.channels[1].zeroOffsets, published.zeroOffsets[1]);
        EXPECT_EQ(s.firmwareVersion, 201);
        EXPECT_EQ(s.spectrumWindow, 3);
        EXPECT_EQ(s.spectrumAveraging, 8);
        EXPECT_EQ(s.applyZeroOffsets, corrected);
    }
}

}  // namespace
}  // namespace qv
