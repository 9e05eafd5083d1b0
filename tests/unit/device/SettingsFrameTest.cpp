/*
 * Pins the bytes and texts exchanged with the instrument, without a line or a device. A settings
 * input is packed into a frame and then written as a SET command in hex; the table cases start
 * from one base input and change only what they test, so a differing digit points at the field
 * responsible. The rest covers the gain codes, the reply check, the single capture command with
 * its time-out byte, the countdown for reading a block, and the version code that the time-out
 * byte depends on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "device/Protocol.h"

namespace {

using qv::SettingsFrameInput;

// Both channels 2 V/div DC, calibrator off at 1 kHz, level 0, time base 11,
// trigger CH1 falling.
SettingsFrameInput BaseInput() {
    SettingsFrameInput in;
    // Index 1 with DC packs to 0x11: gain code 1 in the low half and 0x10 for DC coupling.
    in.channels[0] = {1, true};
    in.channels[1] = {1, true};
    in.calOutputOn = false;
    in.calFrequency = 0;
    in.triggerLevel = 0;
    in.timeBaseIndex = 11;
    in.triggerSource = 0;
    in.risingEdge = false;
    return in;
}

// One row of the table: change edits a fresh copy of the base input, so rows can't affect each
// other. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct FrameCase {
    const char* name;
    std::function<void(SettingsFrameInput&)> change;
    const char* text;  // without CR LF
};

class SettingsFrameCases : public ::testing::TestWithParam<FrameCase> {};

TEST_P(SettingsFrameCases, FrameTextMatches) {
    SettingsFrameInput in = BaseInput();
    GetParam().change(in);
    const std::string text = qv::SettingsCommandText(qv::ComputeSettingsFrame(in));
    EXPECT_EQ(text, std::string(GetParam().text) + "\r\n");
    // SET is 3 characters, six bytes in hex are 12, and CR LF makes 17.
    EXPECT_EQ(text.size(), 17u);
}

// The sixth byte is the sum of the five before it: 11+11+40+0B+00 gives 6D in hex. In the third
// byte the level is divided by 8, limited to a magnitude of 15 and shifted up two bits, with 0x40
// set unless the quotient is negative: 8 gives 0x44, -20 gives 0x08, and 200 gives 25, cut to 15,
// hence 0x7C. Time base codes are held between 4 and 17.
INSTANTIATE_TEST_SUITE_P(
    Frames, SettingsFrameCases,
    ::testing::Values(
        FrameCase{"Base", [](SettingsFrameInput&) {}, "SET1111400B006D"},
        // q = -5 / 8 truncates to 0: magnitude 0, sign bit set
        FrameCase{"LevelMinus5", [](SettingsFrameInput& i) { i.triggerLevel = -5; }, "SET1111400B006D"},
        FrameCase{"LevelMinus20", [](SettingsFrameInput& i) { i.triggerLevel = -20; }, "SET1111080B0035"},
        FrameCase{"Level200Limited", [](SettingsFrameInput& i) { i.triggerLevel = 200; }, "SET11117C0B00A9"},
        FrameCase{"LevelMinus200Limited", [](SettingsFrameInput& i) { i.triggerLevel = -200; }, "SET11113C0B0069"},
        FrameCase{"Level8", [](SettingsFrameInput& i) { i.triggerLevel = 8; }, "SET1111440B0071"},
        FrameCase{"TimeBase2SendsCode4", [](SettingsFrameInput& i) { i.timeBaseIndex = 2; }, "SET111140040066"},
        FrameCase{"TimeBase0SendsCode4", [](SettingsFrameInput& i) { i.timeBaseIndex = 0; }, "SET111140040066"},
        FrameCase{"TimeBase18SendsCode17", [](SettingsFrameInput& i) { i.timeBaseIndex = 18; }, "SET111140110073"},
        FrameCase{"TimeBase17", [](SettingsFrameInput& i) { i.timeBaseIndex = 17; }, "SET111140110073"},
        FrameCase{"Ch2Gnd", [](SettingsFrameInput& i) { i.channels[1].voltsIndex = 6; }, "SET1118400B0074"},
        FrameCase{"EveryOtherField",
                  [](SettingsFrameInput& i) {
                      // Gain indexes 5 and 3 become codes 7 and 4, with no DC bit. The two
                      // calibrator fields fill the low two bits of the third byte (0x43), and the
                      // rising edge with source 2 makes the fifth 0x12.
                      i.channels[0] = {5, false};
                      i.channels[1] = {3, false};
                      i.calOutputOn = true;
                      i.calFrequency = 1;
                      i.timeBaseIndex = 17;
                      i.triggerSource = 2;
                      i.risingEdge = true;
                  },
                  "SET070443111271"}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(GainCode, FollowsVoltsTableAndSkipsCodes3And5) {
    // Position is the volts index, value the code sent. Index 3 already sends 4, so an index must
    // not be used as a code.
    const int expected[7] = {0, 1, 2, 4, 6, 7, 8};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(qv::GainCode(i), expected[i]) << "index " << i;
}

// An index outside the table is drawn to its nearest end, so a missing selection of -1 sends code
// 0.
TEST(GainCode, IndexWithoutSelectionStaysInTable) {
    EXPECT_EQ(qv::GainCode(-1), 0);
    EXPECT_EQ(qv::GainCode(99), 8);
}

// Goes through the panel conversion, which the table cases bypass. The two channels differ only in
// coupling, so swapping them would show in the first two bytes.
TEST(SettingsFrame, PanelAcCouplingClearsTheDcBitAndRisingSetsTheEdgeBit) {
    qv::FrontPanel panel;
    panel.channels[0].volts = 1;
    panel.channels[1].volts = 1;
    panel.channels[0].coupling = qv::Coupling::Ac;
    panel.channels[1].coupling = qv::Coupling::Dc;
    panel.trigger.edge = qv::TriggerEdge::Rising;
    panel.trigger.level = 0;
    panel.timeBase = 11;
    const qv::SettingsFrame f = qv::ComputeSettingsFrame(qv::SettingsFrameInputOf(panel));
    EXPECT_EQ(f[0], 0x01);
    EXPECT_EQ(f[1], 0x11);
    EXPECT_EQ(f[4], 0x10);
}

TEST(SettingsReply, OkAnywhereInTheAnswer) {
    EXPECT_TRUE(qv::ReplySaysOk("SET OK\r\n"));
    EXPECT_FALSE(qv::ReplySaysOk("ERR\r\n"));
    EXPECT_FALSE(qv::ReplySaysOk(""));
}

struct SingleCase {
    int firmware;
    int timeoutIndex;
    unsigned char byte;
};

class SingleTimeoutCases : public ::testing::TestWithParam<SingleCase> {};

TEST_P(SingleTimeoutCases, ByteFollowsFirmware) {
    EXPECT_EQ(qv::SingleTimeoutByte(GetParam().firmware, GetParam().timeoutIndex), GetParam().byte);
}

// Up to firmware 200 the byte comes from the table 10, 20, 30, 60, 120, and an index past its end
// takes the last entry. From 201 on it is 1 whatever the index.
INSTANTIATE_TEST_SUITE_P(Firmware, SingleTimeoutCases,
                         ::testing::Values(SingleCase{120, 0, 10}, SingleCase{200, 1, 20}, SingleCase{100, 2, 30},
                                           SingleCase{110, 3, 60}, SingleCase{120, 4, 120},
                                           SingleCase{120, 9, 120}, SingleCase{201, 0, 1},
                                           SingleCase{210, 3, 1},
                                           // not identified: -1 compares above every code
                                           SingleCase{-1, 0, 1}));

// The time-out travels as one raw byte, not as digits: 10 is sent as 0x0A. Building a string from
// data() relies on a terminating zero after the six bytes.
TEST(SingleCaptureCommand, IsSixBytesWithRawTimeoutByte) {
    const auto cmd120 = qv::SingleCaptureCommand(120, 0);
    EXPECT_EQ(std::string(cmd120.data()), std::string("SIN\x0A\r\n"));
    const auto cmd210 = qv::SingleCaptureCommand(210, 0);
    EXPECT_EQ(std::string(cmd210.data()), std::string("SIN\x01\r\n"));
}

TEST(BlockTimeoutTicks, NormalFiveSingleFiveMoreThanAsked) {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(qv::BlockTimeoutTicks(qv::RunMode::Normal, i), 5);
    // The table's 10 to 120 plus 5 each; index 5 is past the end and repeats the last, 125.
    const int single[6] = {15, 25, 35, 65, 125, 125};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(qv::BlockTimeoutTicks(qv::RunMode::Single, i), single[i]) << "index " << i;
}

struct VersionCase {
    const char* id;
    int code;
};

class VersionCases : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCases, CodeFromIdText) {
    EXPECT_EQ(qv::VersionCodeFromId(GetParam().id), GetParam().code) << GetParam().id;
}

// An id without a known version, including an empty one, counts as 110.
INSTANTIATE_TEST_SUITE_P(Table, VersionCases,
                         ::testing::Values(VersionCase{"Quarvix 1.00", 100}, VersionCase{"Quarvix 1.01", 101},
                                           VersionCase{"Quarvix 1.10", 110}, VersionCase{"Quarvix 1.20", 120},
                                           VersionCase{"Quarvix 2.00", 200}, VersionCase{"Quarvix 2.01", 201},
                                           VersionCase{"Quarvix 2.10", 210}, VersionCase{"Quarvix", 110},
                                           VersionCase{"", 110},
                                           // tested in table order, not by position in the text
                                           VersionCase{"2.10 1.20", 120}, VersionCase{"Quarvix 3.00", 110}));

}  // namespace
