/*
 * Checks the conversions between a COM port's number, its text and the name used to open it.
 * Parsing is strict, so a number has one spelling apart from the case of the letters, and what
 * does not fit gives kInvalidPort or, the other way round, an empty string.
 */
#include <gtest/gtest.h>

#include "device/ComPortNames.h"
#include "device/PortNames.h"

namespace {

struct ComCase {
    const char* text;
    int number;
};

class ComPortText : public ::testing::TestWithParam<ComCase> {};

TEST_P(ComPortText, ToNumber) {
    EXPECT_EQ(qv::ComPortNumberFromText(GetParam().text), GetParam().number) << GetParam().text;
}

// Leading zeros, signs, spaces and the device prefix are refused, and the last number has too many
// digits for an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ComPortText,
    ::testing::Values(ComCase{"COM1", 1}, ComCase{"COM9", 9}, ComCase{"COM10", 10}, ComCase{"com3", 3},
                      ComCase{"Com255", 255}, ComCase{"COM9999", 9999}, ComCase{"COM10000", qv::kInvalidPort},
                      ComCase{"COM0", qv::kInvalidPort}, ComCase{"COM01", qv::kInvalidPort},
                      ComCase{"COM", qv::kInvalidPort}, ComCase{"COM-1", qv::kInvalidPort},
                      ComCase{"COM+2", qv::kInvalidPort}, ComCase{"COM3 ", qv::kInvalidPort},
                      ComCase{" COM3", qv::kInvalidPort}, ComCase{"LPT1", qv::kInvalidPort},
                      ComCase{"\\\\.\\COM3", qv::kInvalidPort}, ComCase{"COM99999999999", qv::kInvalidPort},
                      ComCase{"", qv::kInvalidPort}));

TEST(ComPortText, NulInsideTextIsNoPort) {
    // The explicit length keeps the NUL in the string; without it the text would end there and
    // read as COM3.
    EXPECT_EQ(qv::ComPortNumberFromText(std::string("COM3\0", 5)), qv::kInvalidPort);
    // The literal is split because \03 would be read as one octal escape.
    EXPECT_EQ(qv::ComPortNumberFromText(std::string("COM\0" "3", 5)), qv::kInvalidPort);
}

TEST(ComPortText, EveryNumberRoundTripsAndOthersHaveNoText) {
    for (int n = 1; n <= qv::kLargestComPort; ++n) {
        ASSERT_EQ(qv::ComPortNumberFromText(qv::ComPortText(n)), n);
    }
    // The smallest int is written as a subtraction, since 2147483648 does not fit an int.
    for (int n : {0, -1, qv::kLargestComPort + 1, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(qv::ComPortText(n), "") << n;
        EXPECT_EQ(qv::ComDeviceName(n), "") << n;
    }
}

TEST(ComDeviceName, PlainUpToNineThenTheDeviceNamespace) {
    EXPECT_EQ(qv::ComDeviceName(1), "COM1");
    EXPECT_EQ(qv::ComDeviceName(9), "COM9");
    EXPECT_EQ(qv::ComDeviceName(10), "\\\\.\\COM10");
    EXPECT_EQ(qv::ComDeviceName(256), "\\\\.\\COM256");
}

}  // namespace
