/*
 * Pins the tables that turn a time base or volts index into its value, and what they give for an
 * index outside the table.
 */
#include <gtest/gtest.h>

#include "model/SampleGeometry.h"

namespace qv {
namespace {

TEST(TimeBaseValue, EveryIndexAndTheMissingSelection) {
    const double expected[19] = {25,     50,      100,     250,     500,      1000,     2500,
                                 5000,   10000,   25000,   50000,   100000,   250000,   500000,
                                 1000000, 2500000, 5000000, 10000000, 25000000};
    for (int i = 0; i < 19; ++i) EXPECT_EQ(TimeBaseValue(i), expected[i]) << "index " << i;
    // One step outside 0..18 on either side gives the value of index 12.
    EXPECT_EQ(TimeBaseValue(-1), 250000);
    EXPECT_EQ(TimeBaseValue(19), 250000);
}

TEST(VoltsPerDiv, EntriesGndAndNoSelection) {
    const double expected[] = {5, 2, 1, 0.5, 0.2, 0.1, 0, 0};
    const int index[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(VoltsPerDiv(index[i]), expected[i]) << "index " << index[i];
}

// One division is 50 screen units, so a unit is a fiftieth of the V/div.
TEST(MillivoltsPerScreenUnit, AFiftiethOfEachDivision) {
    // 5 V/div is 5000 mV over 50 units, so 100; 0.1 V/div gives 2. GND and no selection give 0, so
    // the result can't be a divisor unchecked.
    const int expected[] = {100, 40, 20, 10, 4, 2, 0, 0};
    const int index[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(MillivoltsPerScreenUnit(index[i]), expected[i]) << "index " << index[i];
}

}  // namespace
}  // namespace qv
