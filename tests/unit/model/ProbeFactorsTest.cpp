/*
 * Checks how a probe factor changes what a volts scale reads. Fixed samples pin the label texts, a
 * sweep then parses each label back into volts, and the last test covers reading a factor from
 * text and looking one up by row. The sweep draws on the factor table, the scale table and the
 * label maker at once, so a change to one of them that the others don't follow fails here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "model/ProbeFactors.h"
#include "model/VoltsScales.h"

namespace qv {
namespace {

struct LabelCase {
    int voltsIndex;
    int factor;
    const char* label;
};

TEST(ProbeFactors, VoltsLabelsReadTheTipsVolts) {
    // Index 1 is 2 V/div, so x100 reads 200 V/div. Index 5 is 0.1 V/div, so x10 moves the label
    // from mV to V.
    const LabelCase cases[] = {
        {1, 1, "2 V/div"},      {1, 10, "20 V/div"},    {1, 100, "200 V/div"},
        {0, 10, "50 V/div"},    {0, 100, "500 V/div"},  {5, 10, "1 V/div"},
        {5, 100, "10 V/div"},   {3, 10, "5 V/div"},     {4, 10, "2 V/div"},
        {3, 1, "500 mV/div"},   {kVoltsGnd, 10, "GND"}, {kVoltsGnd, 100, "GND"},
        // A factor the table does not hold reads as x1.
        {1, 7, "2 V/div"},
    };
    for (const LabelCase& c : cases)
        EXPECT_EQ(ProbeVoltsLabel(c.voltsIndex, c.factor), c.label) << c.voltsIndex << " x" << c.factor;
}

// Every scale at every factor: the label's number is the scale's volts
// times the factor, and x1 is the table's own label.
TEST(ProbeFactors, EveryLabelIsTheScaleTimesTheFactor) {
    for (int row = 0; row < kProbeFactorCount; ++row) {
        const int factor = ProbeFactorAt(row).factor;
        // Stops before GND, whose label has no number to parse.
        for (int i = 0; i < kVoltsGnd; ++i) {
            const std::string label = ProbeVoltsLabel(i, factor);
            // strtod stops at the space: "500 mV/div" gives 500, which the next line turns into
            // 0.5 V.
            const double number = std::strtod(label.c_str(), nullptr);
            const double volts = label.find(" mV/div") != std::string::npos ? number / 1000 : number;
            EXPECT_NEAR(volts, VoltsPerDiv(i) * factor, 1e-9) << label;
            if (factor == 1) {
                EXPECT_EQ(label, NearestVoltsScale(i).label);
            }
        }
    }
}

TEST(ProbeFactors, TextsNameOnlyTheTablesFactors) {
    EXPECT_EQ(ProbeFactorFromText("1"), 1);
    EXPECT_EQ(ProbeFactorFromText("10"), 10);
    EXPECT_EQ(ProbeFactorFromText("x100"), 100);
    EXPECT_EQ(ProbeFactorFromText("X10"), 10);
    // 0 means no factor. "010" and "10.0" equal ten as numbers but are refused.
    for (const char* bad : {"", "x", "0", "2", "010", "10.0", "1000", "-10", " 10", "10x"})
        EXPECT_EQ(ProbeFactorFromText(bad), 0) << bad;
    EXPECT_TRUE(IsProbeFactor(100));
    EXPECT_FALSE(IsProbeFactor(0));
    EXPECT_EQ(ProbeFactorAt(0).factor, kDefaultProbe);
    EXPECT_EQ(ProbeFactorAt(-1).factor, 1);
    EXPECT_EQ(ProbeFactorAt(kProbeFactorCount).factor, 1);
}

}  // namespace
}  // namespace qv
