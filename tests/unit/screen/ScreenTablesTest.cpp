/*
 * Checks the step PixelsPerSample returns from an index and a log flag, one table row at a time.
 */
#include <gtest/gtest.h>

#include "screen/ScreenTables.h"

namespace qv {
namespace {

// Only a log gives 5 at 12 and 13, so their neighbours 11 and 14 pin the edges.
TEST(PixelsPerSample, LiveAndLogRules) {
    struct Case { int index; bool log; int step; };
    const Case cases[] = {{0, false, 5}, {5, false, 5}, {6, false, 2}, {12, false, 2}, {13, false, 2},
                          {16, false, 2}, {18, false, 2}, {-1, false, 2},
                          {0, true, 5},  {5, true, 5},  {6, true, 2},  {11, true, 2}, {12, true, 5},
                          {13, true, 5}, {14, true, 2}, {18, true, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(PixelsPerSample(c.index, c.log), c.step) << "index " << c.index << " log " << c.log;
}

}  // namespace
}  // namespace qv
