#include <gtest/gtest.h>

#include "dsp/Spline.h"

namespace qv {
namespace {

TEST(InterpolateSpline, EndsAndTangents) {
    EXPECT_DOUBLE_EQ(InterpolateSpline(0, 10, 30, 0, 0), 10);
    EXPECT_DOUBLE_EQ(InterpolateSpline(0, 10, 30, 0, 1), 30);
    // Half way: (b + c) / 2 + ((c - a) - (d - b)) / 64.
    EXPECT_DOUBLE_EQ(InterpolateSpline(0, 10, 30, 0, 0.5), 20 + (30.0 - (-10.0)) / 64);
    EXPECT_DOUBLE_EQ(InterpolateSpline(0, 0, 8, 24, 0.5), 3.75);
}

}  // namespace
}  // namespace qv
