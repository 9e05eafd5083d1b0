// What the program does with each firmware: every known release, the code of
// an instrument not identified yet (-1), and codes no release has, read from
// the table and through the functions its users call.
#include "model/Firmware.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "device/Protocol.h"
#include "dsp/Decoding.h"
#include "panel/AboutText.h"
#include "panel/RunControl.h"

namespace {

constexpr const char* kNotConnected = "Quarvix not connected";

struct FirmwareCase {
    int code;
    const char* idText;  // the version the WHO answer names; nullptr: no release has the code
    int centre;          // raw byte of 0 V
    bool timed;          // Single is given a time-out the program counts down
    bool secondsByte;    // "SIN" carries the time-out in seconds (else 1)
    const char* about;
};

const FirmwareCase kCases[] = {
    {100, "1.00", 64, true, true, "Quarvix ver 1.00 connected"},
    {101, "1.01", 64, true, true, "Quarvix ver 1.01 connected"},
    {110, "1.10", 112, true, true, "Quarvix ver 1.10 connected"},
    {120, "1.20", 112, true, true, "Quarvix ver 1.20 connected"},
    {200, "2.00", 112, true, true, "Quarvix ver 2.00 connected"},
    {201, "2.01", 112, false, false, "Quarvix ver 2.01 connected"},
    {210, "2.10", 112, false, false, "Quarvix ver 2.10 connected"},
    // No instrument identified yet.
    {-1, nullptr, 112, false, false, kNotConnected},
    // Codes no release has behave as the release below them (compared
    // unsigned: a negative code ranks above every release), the lowest ones
    // as the oldest release, and have no About text of their own.
    {0, nullptr, 64, true, true, kNotConnected},
    {99, nullptr, 64, true, true, kNotConnected},
    {109, nullptr, 64, true, true, kNotConnected},
    {111, nullptr, 112, true, true, kNotConnected},
    {199, nullptr, 112, true, true, kNotConnected},
    {205, nullptr, 112, false, false, kNotConnected},
    {211, nullptr, 112, false, false, kNotConnected},
    {300, nullptr, 112, false, false, kNotConnected},
    {-2, nullptr, 112, false, false, kNotConnected},
    {INT_MIN, nullptr, 112, false, false, kNotConnected},
};

// The time-out choice's seconds, "10 s" .. "120 s", and an index past it.
const int kTimeoutSeconds[] = {10, 20, 30, 60, 120, 120};

qv::SingleTimeoutRule RuleOf(const FirmwareCase& c) {
    return c.secondsByte ? qv::SingleTimeoutRule::Seconds : qv::SingleTimeoutRule::One;
}

TEST(Firmware, TheTableHoldsEachReleaseOldestFirst) {
    std::vector<int> expected;
    for (const FirmwareCase& c : kCases)
        if (c.idText) expected.push_back(c.code);
    std::vector<int> codes;
    for (const qv::Firmware& f : qv::KnownFirmware()) codes.push_back(f.code);
    EXPECT_EQ(codes, expected);
}

TEST(Firmware, EachCodeReadsItsRow) {
    for (const FirmwareCase& c : kCases) {
        SCOPED_TRACE(c.code);
        const qv::Firmware f = qv::FirmwareOf(c.code);
        EXPECT_EQ(f.code, c.code);
        EXPECT_STREQ(f.idText, c.idText ? c.idText : "");
        EXPECT_EQ(f.centre, c.centre);
        EXPECT_EQ(f.timedSingle, c.timed);
        EXPECT_EQ(f.singleTimeoutRule, RuleOf(c));
        EXPECT_STREQ(f.aboutText, c.about);
    }
}

TEST(Firmware, AnAnswerNamingNoReleaseIsTakenFor110) {
    for (const char* id : {"", "Quarvix", "Quarvix 3.00", "1.0", "2.1"}) {
        const qv::Firmware& f = qv::FirmwareFromId(id);
        EXPECT_EQ(f.code, 110) << id;
        EXPECT_STREQ(f.idText, "1.10") << id;
    }
}

TEST(FirmwareAbove, ComparesUnsigned) {
    EXPECT_TRUE(qv::FirmwareAbove(-1, 210));
    EXPECT_TRUE(qv::FirmwareAbove(201, 200));
    EXPECT_FALSE(qv::FirmwareAbove(200, 200));
}

TEST(Firmware, EachCodeBehavesAsItsReleaseDoes) {
    for (const FirmwareCase& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(qv::SampleCentre(c.code), c.centre);
        EXPECT_EQ(qv::IsTimedFirmware(c.code), c.timed);
        EXPECT_EQ(qv::CountsDown(qv::RunMode::Single, c.code), c.timed);
        EXPECT_EQ(qv::StopSendsAbort(qv::RunMode::Single, c.code), !c.timed);
        for (int index = 0; index < 6; ++index) {
            const int byte = c.secondsByte ? kTimeoutSeconds[index] : 1;
            EXPECT_EQ(qv::SingleTimeoutByte(c.code, index), byte) << "time-out index " << index;
            EXPECT_EQ(static_cast<unsigned char>(qv::SingleCaptureCommand(c.code, index)[3]), byte)
                << "time-out index " << index;
        }
        EXPECT_STREQ(qv::AboutVersionText(c.code), c.about);
    }
}

TEST(Firmware, TheIdentificationNamesEachRelease) {
    for (const FirmwareCase& c : kCases) {
        if (!c.idText) continue;
        for (const std::string& id : {std::string(c.idText), "Quarvix " + std::string(c.idText) + "\r\n"})
            EXPECT_EQ(qv::VersionCodeFromId(id.c_str()), c.code) << id;
    }
}

TEST(Firmware, TheAboutBoxCanShowEveryReleaseAndNoInstrument) {
    std::vector<std::string> expected{kNotConnected};
    for (const FirmwareCase& c : kCases)
        if (c.idText) expected.push_back(c.about);
    std::vector<std::string> texts;
    for (const char* text : qv::AllAboutVersionTexts()) texts.push_back(text);
    EXPECT_EQ(texts, expected);
}

}  // namespace
