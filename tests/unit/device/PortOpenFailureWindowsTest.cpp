// What a failed open of a COM port tells a Windows user, from the system's
// error codes. Platform-neutral: the rules are checked on every build, and
// the Windows stage runs them under Wine beside the real driver's answers
// (tests/win32/Win32SerialPortTest.cpp).
#include <gtest/gtest.h>

#include "device/PortOpenFailure.h"

namespace {

using qv::OpenError;
using qv::OpenFault;

// Matches a part only, so the wording around it may change without failing a test. Where a whole
// sentence matters, the tests compare with EXPECT_EQ instead.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The second argument says whether the port is a COM port. In these cases it changes the meaning
// of access denied alone; a sharing violation is Busy either way.
TEST(WindowsOpenFault, CodesOfCreateFile) {
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinFileNotFound, true), OpenFault::Missing);
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinPathNotFound, true), OpenFault::Missing);
    // A COM port opens exclusively: access denied means another program has it.
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinAccessDenied, true), OpenFault::Busy);
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinSharingViolation, true), OpenFault::Busy);
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinAlreadyExists, true), OpenFault::Busy);
    // Any other device's access denied is a permission.
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinAccessDenied, false), OpenFault::NoPermission);
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinSharingViolation, false), OpenFault::Busy);
    // A Bluetooth port whose device is off or away.
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinSemaphoreTimeout, true), OpenFault::Missing);
    EXPECT_EQ(qv::FaultOfWindowsError(qv::kWinDeviceNotConnected, true), OpenFault::Missing);
    // A code without a rule of its own falls through to Other, and so does 0, so the caller still
    // gets a fault to report.
    EXPECT_EQ(qv::FaultOfWindowsError(31, true), OpenFault::Other);  // ERROR_GEN_FAILURE
    EXPECT_EQ(qv::FaultOfWindowsError(0, true), OpenFault::Other);
}

// The system's message arrives with a full stop and CR LF. Both must go before it is put inside
// the parentheses, so "Access is denied.\r\n" ends as "Access is denied)". The Linux advice about
// the dialout group must not appear here.
TEST(WindowsOpenFailureText, InUseByAnotherProgramSaysSoWithTheSystemsWords) {
    const std::string text = qv::ExplainWindowsOpenFailure("COM3", "COM3", OpenError{OpenFault::Busy, qv::kWinAccessDenied},
                                                           "Access is denied.\r\n");
    EXPECT_TRUE(Has(text, "COM3 is in use by another program")) << text;
    EXPECT_TRUE(Has(text, "Windows error 5: Access is denied)")) << text;
    EXPECT_FALSE(Has(text, "\r")) << text;
    EXPECT_FALSE(Has(text, "dialout")) << text;
}

// Busy alone doesn't decide the sentence: the already-exists code names another Quarvix, while
// access denied in the test above speaks of another program.
TEST(WindowsOpenFailureText, AnotherCopyOfTheProgramIsNamed) {
    const std::string text =
        qv::ExplainWindowsOpenFailure("COM4", "COM4", OpenError{OpenFault::Busy, qv::kWinAlreadyExists}, "");
    EXPECT_TRUE(Has(text, "Another Quarvix")) << text;
    EXPECT_TRUE(Has(text, "COM4")) << text;
}

// Both errors carry the fault Missing, and the code picks the explanation. File not found means
// the port itself is absent; a semaphore timeout (121) means the port exists but its device stayed
// silent.
TEST(WindowsOpenFailureText, MissingPortAndSilentBluetoothDeviceDiffer) {
    const std::string missing = qv::ExplainWindowsOpenFailure(
        "COM9", "COM9", OpenError{OpenFault::Missing, qv::kWinFileNotFound}, "The system cannot find the file specified.");
    EXPECT_TRUE(Has(missing, "There is no COM9")) << missing;
    EXPECT_TRUE(Has(missing, "Device Manager")) << missing;
    const std::string away = qv::ExplainWindowsOpenFailure(
        "COM9", "COM9", OpenError{OpenFault::Missing, qv::kWinSemaphoreTimeout}, "The semaphore timeout period has expired.");
    EXPECT_TRUE(Has(away, "COM9 is there, but the device behind it did not answer")) << away;
    EXPECT_TRUE(Has(away, "Windows error 121: The semaphore timeout period has expired)")) << away;
}

TEST(WindowsOpenFailureText, PermissionNoNameNotSerialAndOthers) {
    // The fault outranks the code: error 5 came with Busy above and read as "in use", but with
    // NoPermission it is explained as a refusal.
    EXPECT_TRUE(Has(qv::ExplainWindowsOpenFailure("COM2", "COM2", OpenError{OpenFault::NoPermission, 5}, "Access is denied."),
                    "Windows does not let this program open COM2"));
    // The first argument is the text as typed, the second the port name made from it. With no name
    // to show, the typed text is quoted; if that is empty too, the message says no port is chosen.
    EXPECT_TRUE(Has(qv::ExplainWindowsOpenFailure("/dev/ttyUSB0", "", OpenError{OpenFault::NoName, 0}, ""),
                    "\"/dev/ttyUSB0\" is not a serial port name"));
    EXPECT_TRUE(Has(qv::ExplainWindowsOpenFailure("", "", OpenError{OpenFault::NoName, 0}, ""), "No port is chosen"));
    // NotSerial leaves the error code out of the sentence, even though 1 is passed.
    EXPECT_EQ(qv::ExplainWindowsOpenFailure("COM2", "COM2", OpenError{OpenFault::NotSerial, 1}, ""),
              "COM2 is not a serial port.");
    EXPECT_EQ(qv::ExplainWindowsOpenFailure("COM2", "COM2", OpenError{OpenFault::Other, 31},
                                            "A device attached to the system is not functioning.\r\n"),
              "COM2 could not be opened (Windows error 31: A device attached to the system is not functioning).");
    // Without words from the system, the parentheses hold the number alone, with no dangling
    // colon.
    EXPECT_EQ(qv::ExplainWindowsOpenFailure("COM2", "COM2", OpenError{OpenFault::Other, 1234}, ""),
              "COM2 could not be opened (Windows error 1234).");
    // A default OpenError has nothing to explain and gives an empty text.
    EXPECT_EQ(qv::ExplainWindowsOpenFailure("COM2", "COM2", OpenError{}, ""), "");
}

// The control byte 0x01 and the byte 0xff, which is never valid in UTF-8, each become one question
// mark, so the five bytes typed show as CO?M?.
TEST(WindowsOpenFailureText, TypedTextIsShownCleaned) {
    const std::string text =
        qv::ExplainWindowsOpenFailure(std::string("CO\x01M\xff", 5), "", OpenError{OpenFault::NoName, 0}, "");
    EXPECT_TRUE(Has(text, "\"CO?M?\"")) << text;
}

}  // namespace
