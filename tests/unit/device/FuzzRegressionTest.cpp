// Inputs that the fuzz targets (tests/fuzz) once broke, kept as unit tests
// named by the fault they caught.
#include <gtest/gtest.h>

#include <climits>

#include "device/PortNames.h"

namespace {

// A last-port file may hold any 32-bit number; numbers near the bottom of the
// range overflowed the subtraction that finds a device family.
TEST(FuzzRegression, PortNumbersFarBelowEveryFamilyHaveNoDevice) {
    for (int number : {INT_MIN, INT_MIN + 1, static_cast<int>(0x80000a5d), -4000, -1}) {
        EXPECT_EQ(qv::DevicePathOfPort(number), "") << number;
        EXPECT_FALSE(qv::IsValidPortNumber(number)) << number;
    }
    EXPECT_EQ(qv::DevicePathOfPort(INT_MAX), "");
}

}  // namespace
