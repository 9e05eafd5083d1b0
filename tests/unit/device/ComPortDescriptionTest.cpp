// The words the Windows port list shows after a COM port's name, from the
// device setup's friendly name. Platform-neutral, so every build checks them.
#include <gtest/gtest.h>

#include "device/PortDescriptions.h"

namespace {

TEST(ComPortDescription, ThePortsOwnNameInBracketsGoes) {
    EXPECT_EQ(qv::DescribeComPort("USB Serial Device (COM3)", "COM3"), "USB Serial Device");
    EXPECT_EQ(qv::DescribeComPort("Standard Serial over Bluetooth link (COM12)", "COM12"),
              "Standard Serial over Bluetooth link");
    EXPECT_EQ(qv::DescribeComPort("Silicon Labs CP210x USB to UART Bridge (com5)", "COM5"),
              "Silicon Labs CP210x USB to UART Bridge");
    EXPECT_EQ(qv::DescribeComPort("  Communications Port (COM1)  ", "COM1"), "Communications Port");
}

TEST(ComPortDescription, AnotherPortsNameOrNoBracketStays) {
    // A name left from an earlier number is the device's to say; it stays.
    EXPECT_EQ(qv::DescribeComPort("USB Serial Device (COM3)", "COM4"), "USB Serial Device (COM3)");
    EXPECT_EQ(qv::DescribeComPort("Quarvix pocket scope", "COM4"), "Quarvix pocket scope");
    EXPECT_EQ(qv::DescribeComPort("Adapter (COM13)", "COM3"), "Adapter (COM13)");
}

TEST(ComPortDescription, NothingButThePortsNameIsNoDescription) {
    EXPECT_EQ(qv::DescribeComPort("(COM3)", "COM3"), "");
    EXPECT_EQ(qv::DescribeComPort("COM3", "COM3"), "");
    EXPECT_EQ(qv::DescribeComPort("", "COM3"), "");
    EXPECT_EQ(qv::DescribeComPort("   ", "COM3"), "");
}

TEST(ComPortDescription, DeviceTextIsCleanedAndCutToOneShortLine) {
    EXPECT_EQ(qv::DescribeComPort("Bad\x01Name\n (COM2)", "COM2"), "Bad?Name");
    const std::string shown = qv::DescribeComPort(std::string(200, 'x') + " (COM2)", "COM2");
    EXPECT_EQ(shown, std::string(48, 'x'));
    // UTF-8 survives whole.
    EXPECT_EQ(qv::DescribeComPort("Pr\xC3\xBC" "fger\xC3\xA4t (COM7)", "COM7"), "Pr\xC3\xBC" "fger\xC3\xA4t");
}

}  // namespace
