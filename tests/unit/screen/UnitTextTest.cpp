#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screen/UnitText.h"

namespace qv {
namespace {

// A ladder picks the first unit the magnitude reaches, the smallest below
// all of them; the sign stays with the number.
TEST(UnitText, TheUnitFollowsTheMagnitude) {
    struct Case { double value; ZeroUnit zero; const char* text; };
    const Case cases[] = {
        {2.5e-3, ZeroUnit::Smallest, "2.50 ms"},
        {1e-3, ZeroUnit::Smallest, "1.00 ms"},           // exactly on a rung's edge
        {0.000999, ZeroUnit::Smallest, "999.00 us"},
        {-4.2e-7, ZeroUnit::Smallest, "-420.0 ns"},      // the magnitude chooses
        {3e-10, ZeroUnit::Smallest, "0.3 ns"},           // below every rung: the last
        {12.0, ZeroUnit::Smallest, "12000.00 ms"},       // above every rung: the first
        {0.0, ZeroUnit::Smallest, "0.0 ns"},
        {0.0, ZeroUnit::Largest, "0.00 ms"},
        {std::numeric_limits<double>::quiet_NaN(), ZeroUnit::Smallest, "nan ns"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitText(c.value, {{-3, " ms", 2}, {-6, " us", 2}, {-9, " ns", 1}}, c.zero), c.text) << c.value;
}

// Scaled by exact powers of ten: 0.0135 V times 1000 is 13.5 mV, where a
// division by the inexact 0.001 gives 13.4999... and prints "13 mV".
TEST(UnitText, ScaledByExactPowersOfTen) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {0.0135, "14 mV"},
        {1234567.0, "1.23 M"},
        {999.0, "999 "},
        {-0.25, "-250 mV"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitText(c.value, {{6, " M", 2}, {3, " k", 1}, {0, " ", 0}, {-3, " mV", 0}}), c.text) << c.value;
}

// A float is scaled in float, as the screen's readouts always were: 2995 ns
// is 2.99499988 us in float and "2.99 us", 2.995 and "3.00 us" in double.
TEST(UnitText, AFloatIsScaledInFloat) {
    EXPECT_EQ(UnitText(2995.0f, {{3, " us", 2}, {0, " ns", 1}}), "2.99 us");
    EXPECT_EQ(UnitText(2995.0, {{3, " us", 2}, {0, " ns", 1}}), "3.00 us");
    EXPECT_EQ(UnitText(0.001f, {{0, " MHz", 2}, {-3, " kHz", 2}}), "1.00 kHz");  // on the rung's edge in float
}

TEST(UnitText, FormatTextFillsAString) {
    EXPECT_EQ(FormatText("%.3f %s", 1.5, "V"), "1.500 V");
    EXPECT_EQ(FormatText("%d/%d", 3, -4), "3/-4");
    EXPECT_EQ(FormatText("plain"), "plain");
}

}  // namespace
}  // namespace qv
