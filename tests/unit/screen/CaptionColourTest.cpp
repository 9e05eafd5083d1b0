// Tab captions in black or white by the tab colour's brightness.
#include "screen/DisplayColours.h"

#include <gtest/gtest.h>

namespace {

// The two greys at the end of the table fix the switching point: components of 160 take a black
// caption, 159 a white one, so moving the threshold by one step breaks a row.
TEST(CaptionColour, WhiteOnTheDefaultTabsAndDarkColoursBlackOnLightOnes) {
    const qv::Rgb white{255, 255, 255}, black{0, 0, 0};
    const struct {
        qv::Rgb tab;
        qv::Rgb caption;
        const char* what;
    } cases[] = {
        {{255, 0, 0}, white, "CH1 default"},
        {{0, 128, 255}, white, "CH2 default"},
        {{0, 192, 0}, white, "Math default"},
        {{100, 180, 180}, white, "Trig and Cursor default"},
        {{64, 128, 128}, white, "disabled tabs"},
        {{0, 0, 128}, white, "navy"},
        {{255, 255, 0}, black, "yellow"},
        {{0, 255, 255}, black, "cyan"},
        {{255, 255, 255}, black, "white"},
        {{200, 200, 200}, black, "light grey"},
        {{160, 160, 160}, black, "brightness 160: light"},
        {{159, 159, 159}, white, "brightness 159: dark"},
    };
    // EXPECT rather than ASSERT lets the remaining colours be checked after a mismatch, and c.what
    // names the row.
    for (const auto& c : cases) EXPECT_EQ(qv::CaptionColourOn(c.tab), c.caption) << c.what;
}

}  // namespace
