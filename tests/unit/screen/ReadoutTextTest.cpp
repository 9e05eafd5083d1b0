/*
 * Exact-string checks for the readout formatters: plain numbers or labels go in, and the returned
 * text must match to the last digit, space and unit. The tables sit on the points where the unit
 * changes, and on zero, negative and very short inputs. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "screen/ReadoutText.h"

namespace qv {
namespace {

// The expected times follow dx / 50 * timeBase * 10 ns: 50 at 25000 is 250 us, and its inverse is
// the 4.00 kHz. A zero distance has no inverse, so only the time is shown.
TEST(CursorTimeText, TimeAndFrequencyRanges) {
    struct Case { double dx; double timeBase; const char* text; };
    const Case cases[] = {
        {50, 25000, "250.00 us/4.00 kHz"},
        {-50, 25000, "250.00 us/4.00 kHz"},  // X2 left of X1
        {50, 25, "250.0 ns/4.00 MHz"},
        {0, 25000, "0.0 ns"},
        {1, 25, "5.0 ns/200.00 MHz"},
        {500, 25000000, "2500.00 ms/0.40 Hz"},
        {200, 25000, "1.00 ms/1.00 kHz"},   // exactly one millisecond
        {40, 25, "200.0 ns/5.00 MHz"},
        {200, 2500000, "100.00 ms/10.00 Hz"},
    };
    for (const Case& c : cases) EXPECT_EQ(CursorTimeText(c.dx, c.timeBase), c.text) << c.dx << " " << c.timeBase;
}

// Volts are dy / 50 * vpd without the sign: 15 at 1 is 300 mV, and 300 at 5 is 30.00 V.
TEST(CursorVoltageText, MillivoltsBelowOneVolt) {
    struct Case { double dy; double vpd; const char* text; };
    const Case cases[] = {
        {15, 1, "300 mV"}, {-15, 1, "300 mV"}, {50, 1, "1.00 V"}, {50, 0, "0 mV"},
        {49, 1, "980 mV"}, {300, 5, "30.00 V"}, {5, 0.1, "10 mV"},
    };
    for (const Case& c : cases) EXPECT_EQ(CursorVoltageText(c.dy, c.vpd), c.text) << c.dy << " " << c.vpd;
}

// With -1500 the whole seconds are 0, so the sign has to be written separately. INT64_MIN has no
// positive counterpart in 64 bits, so plain negation would overflow.
TEST(TimeTexts, PlaybackPositionGroupsMillisAndMicros) {
    struct Case { std::int64_t micros; const char* text; };
    const Case cases[] = {{1002003, "1.002003s"}, {250000, "0.250000s"}, {0, "0.000000s"},
                          {12345678, "12.345678s"}, {999, "0.000999s"},
                          {-1500, "-0.001500s"}, {INT64_MIN, "-9223372036854.775808s"}};
    for (const Case& c : cases) EXPECT_EQ(PlaybackPositionText(c.micros), c.text);
}

TEST(TimeTexts, RecordingTimeHasSixDigits) {
    EXPECT_EQ(RecordingTimeText(1050000), "1.050000s");
    EXPECT_EQ(RecordingTimeText(12345678), "12.345678s");
    EXPECT_EQ(RecordingTimeText(7), "0.000007s");
}

TEST(WithoutDiv, CutsTheUnitOnly) {
    EXPECT_EQ(WithoutDiv("250 us/div"), "250 us");
    EXPECT_EQ(WithoutDiv("500 mV/div"), "500 mV");
    EXPECT_EQ(WithoutDiv("5 V/div"), "5 V");
    EXPECT_EQ(WithoutDiv("GND"), "GND");
    EXPECT_EQ(WithoutDiv(""), "");
    EXPECT_EQ(WithoutDiv("div"), "div");  // too short to lose four characters
}

// The axis text takes kHz and the peak text takes Hz, so 2000 here is 2.0kHz.
TEST(SpectrumTexts, AxisAndPeak) {
    EXPECT_EQ(SpectrumAxisText(2.5f), "2.5k");
    EXPECT_EQ(SpectrumAxisText(1000), "1.0M");
    EXPECT_EQ(SpectrumAxisText(3000), "3.0M");
    EXPECT_EQ(SpectrumAxisText(0.5f), "500.0");
    EXPECT_EQ(SpectrumPeakText(2000), "2.0kHz");
    EXPECT_EQ(SpectrumPeakText(999), "999.0Hz");
}

TEST(BannerTexts, DrawStyles) {
    EXPECT_EQ(DrawStyleBannerText(1), "        Vector mode 1");
    EXPECT_EQ(DrawStyleBannerText(2), "        Vector mode 2");
    EXPECT_EQ(DrawStyleBannerText(0), "          Dot mode");
    EXPECT_EQ(DrawStyleBannerText(7), "          Dot mode");
}

}  // namespace
}  // namespace qv
