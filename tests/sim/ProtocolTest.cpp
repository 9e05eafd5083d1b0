// Command splitting and the settings frame, from the instrument's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/SimProtocol.h"

using namespace qv::sim;

namespace {

// Next is drained after each byte, so a command counts as soon as the parser can tell it is
// complete. Each call has a fresh parser, and a tail that never completes is dropped with it.
std::vector<Command> Split(const std::string& bytes) {
    CommandParser p;
    std::vector<Command> out;
    // One byte at a time, as the program writes them.
    for (unsigned char c : bytes) {
        p.Feed(c);
        while (auto cmd = p.Next()) out.push_back(*cmd);
    }
    return out;
}

}  // namespace

TEST(CommandParser, SplitsTheFixedCommands) {
    const auto cmds = Split("WHO\r\nSER\r\nBTA\r\nCAP\r\nSCN\r\nREC\r\n#SP\r\n@@@\r\n");
    const CommandKind expected[] = {CommandKind::Who,  CommandKind::Serial,
                                    CommandKind::BtAddress, CommandKind::Capture,
                                    CommandKind::Scan, CommandKind::StreamStart,
                                    CommandKind::StreamStop, CommandKind::Abort};
    // The count is asserted first because the loop below indexes eight entries.
    ASSERT_EQ(cmds.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(cmds[i].kind, expected[i]) << i;
}

// The byte after SIN is raw data. With 0x0A the line is SIN, 0x0A, 0x0D, 0x0A, and a parser that
// simply cut at the first line feed would end it too early. The CAP behind it shows that the
// parser is back in step.
TEST(CommandParser, SingleTimeOutByteMayBeALineEndCharacter) {
    struct Case {
        unsigned char timeout;
    } cases[] = {{0x0A}, {0x0D}, {0x01}, {120}, {0x00}};
    for (const auto& c : cases) {
        std::string bytes = "SIN";
        bytes += static_cast<char>(c.timeout);
        bytes += "\r\nCAP\r\n";
        const auto cmds = Split(bytes);
        ASSERT_EQ(cmds.size(), 2u) << int(c.timeout);
        EXPECT_EQ(cmds[0].kind, CommandKind::Single);
        EXPECT_EQ(cmds[0].timeout, c.timeout);
        EXPECT_EQ(cmds[1].kind, CommandKind::Capture);
    }
}

// This input and a time-out of 0x0D both begin SIN, 0x0D. Only the next byte tells them apart:
// 0x0A here, a second 0x0D there. The parser therefore cannot settle the command on the byte after
// SIN alone.
TEST(CommandParser, SingleWithoutItsByteDoesNotSwallowTheNextCommand) {
    const auto cmds = Split("SIN\r\nWHO\r\n");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, CommandKind::Unknown);
    EXPECT_EQ(cmds[1].kind, CommandKind::Who);
}

// The blank line between WHO and SET yields no command, not even an Unknown one, and nothing stays
// buffered after the last line end.
TEST(CommandParser, CommandsFedInOneChunkAllComeOut) {
    CommandParser p;
    const std::string bytes = "WHO\r\n\r\nSET1111400B006D\r\nCAP\r\n";
    p.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::vector<CommandKind> kinds;
    while (auto c = p.Next()) kinds.push_back(c->kind);
    EXPECT_EQ(kinds, (std::vector<CommandKind>{CommandKind::Who, CommandKind::Settings,
                                                CommandKind::Capture}));
    EXPECT_EQ(p.Pending(), 0u);
}

TEST(CommandParser, GarbageWithoutLineEndIsDroppedAndParsingRecovers) {
    std::string junk(200, 'x');
    const auto cmds = Split(junk + "WHO\r\n");
    ASSERT_FALSE(cmds.empty());
    // Dropping an overlong line may give one or several Unknown entries, so their number is left
    // open. Writing i + 1 < size() avoids the unsigned wrap that size() - 1 would have on an empty
    // list.
    for (std::size_t i = 0; i + 1 < cmds.size(); ++i) EXPECT_EQ(cmds[i].kind, CommandKind::Unknown);
    EXPECT_EQ(cmds.back().kind, CommandKind::Unknown);  // "xx...WHO" is one unknown line
    const auto after = Split(junk + "\r\nWHO\r\n");
    EXPECT_EQ(after.back().kind, CommandKind::Who);
}

// The bytes are 11 11 40 0B 00 and the check byte is 0x11 + 0x11 + 0x40 + 0x0B + 0x00 = 0x6D. In a
// channel byte the low digit is the gain code and 0x10 means DC. The 0x40 in byte 2 goes with the
// calibrator being off.
TEST(SettingsFrame, ReadsTheDocumentedExample) {
    // 2 V/div DC on both, calibrator off at 1 kHz, level 0, time code 11,
    // CH1 falling.
    const FrameResult r = ParseSettingsFrame("SET1111400B006D");
    ASSERT_EQ(r.error, FrameError::None);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(r.settings.channel[ch].gainCode, 1);
        EXPECT_TRUE(r.settings.channel[ch].dcCoupled);
    }
    EXPECT_FALSE(r.settings.calibratorOn);
    EXPECT_FALSE(r.settings.calibrator10k);
    EXPECT_EQ(r.settings.triggerLevel, 0);
    EXPECT_EQ(r.settings.timeCode, 11);
    EXPECT_EQ(r.settings.triggerSource, 0);
    EXPECT_FALSE(r.settings.risingEdge);
}

// The level read back is -q, so up is positive. In these frames bits 2 to 5 of byte 2 carry its
// size: 0x0B gives 2 and 0x7C gives 15. In byte 4 the low bits are the source and 0x10 is the
// rising edge, so 0x11 is CH2 rising.
TEST(SettingsFrame, FieldsOfEachByte) {
    struct Case {
        const char* text;
        int gain1, gain2;
        bool dc1, dc2, calOn, cal10k;
        int level, timeCode, source;
        bool rising;
    } cases[] = {
        // CH1 5 V AC, CH2 GND DC, calibrator on at 10 kHz, q = -2 (a marker
        // above the zero line: two steps up), code 4, CH2 rising.
        {"SET00180B041138", 0, 8, false, true, true, true, 2, 4, 1, true},
        // q = +15 (the limit, a marker below the zero line), code 17, Line, falling.
        {"SET07147C1102AA", 7, 4, false, true, false, false, -15, 17, 2, false},
    };
    for (const auto& c : cases) {
        const FrameResult r = ParseSettingsFrame(c.text);
        ASSERT_EQ(r.error, FrameError::None) << c.text;
        EXPECT_EQ(r.settings.channel[0].gainCode, c.gain1) << c.text;
        EXPECT_EQ(r.settings.channel[1].gainCode, c.gain2) << c.text;
        EXPECT_EQ(r.settings.channel[0].dcCoupled, c.dc1) << c.text;
        EXPECT_EQ(r.settings.channel[1].dcCoupled, c.dc2) << c.text;
        EXPECT_EQ(r.settings.calibratorOn, c.calOn) << c.text;
        EXPECT_EQ(r.settings.calibrator10k, c.cal10k) << c.text;
        EXPECT_EQ(r.settings.triggerLevel, c.level) << c.text;
        EXPECT_EQ(r.settings.timeCode, c.timeCode) << c.text;
        EXPECT_EQ(r.settings.triggerSource, c.source) << c.text;
        EXPECT_EQ(r.settings.risingEdge, c.rising) << c.text;
    }
}

// A sum one too low or one too high is refused as Checksum, not as Malformed. The frame of top
// values adds up to 0x18 + 0x18 + 0x7F + 0x12 + 0x12 = 0xD3, which still fits one byte.
TEST(SettingsFrame, ChecksumIsTheSumOfTheFirstFiveBytes) {
    EXPECT_EQ(ParseSettingsFrame("SET1111400B006C").error, FrameError::Checksum);
    EXPECT_EQ(ParseSettingsFrame("SET1111400B006E").error, FrameError::Checksum);
    // Every field at its top value.
    EXPECT_EQ(ParseSettingsFrame("SET18187F1212D3").error, FrameError::None);
    EXPECT_EQ(ParseSettingsFrame("SET18187F1212D4").error, FrameError::Checksum);
}

// The frames with a bad field carry the right sum for their bytes, for example 0x13 + 0x11 + 0x40
// + 0x0B = 0x6F. The refusal must thus come from the field check. Keep the sum right when adding a
// case.
TEST(SettingsFrame, MalformedFramesAreRefused) {
    const char* cases[] = {
        "SET1111400B00",      // too short
        "SET1111400B006D00",  // too long
        "SET1111400G006D",    // not a hex digit
        "SET3111400B008D",    // CH1 reserved bit 5
        "SET1311400B006F",    // gain code 3 does not exist
        "SET1511400B0071",    // nor 5
        "SET1911400B0075",    // nor 9
        "SET1111C00B00ED",    // byte 2 bit 7
        "SET111140030065",    // time code 3
        "SET111140130075",    // time code 19
        "SET1111400B0370",    // trigger source 3
        "SET1111400B0471",   // byte 4 bit 2 (checksum right, reserved bit set)
        "SEX1111400B006D",    // not SET
    };
    for (const char* c : cases) {
        EXPECT_EQ(ParseSettingsFrame(c).error, FrameError::Malformed) << c;
    }
}

TEST(SettingsFrame, LowerCaseDigitsAreRead) {
    EXPECT_EQ(ParseSettingsFrame("SET1111400b006d").error, FrameError::None);
}

TEST(SettingsFrame, EncodingMatchesTheProgramsFormat) {
    Settings s;
    s.channel[0] = {1, true};
    s.channel[1] = {1, true};
    s.triggerLevel = 0;
    s.timeCode = 11;
    s.triggerSource = 0;
    s.risingEdge = false;
    EXPECT_EQ(EncodeSettingsText(s), "SET1111400B006D");
    // A negative level and the ground gain go through encoder and parser together, which checks
    // that the two agree on the sign without fixing the text.
    s.triggerLevel = -2;
    s.channel[1].gainCode = kGainGround;
    const FrameResult back = ParseSettingsFrame(EncodeSettingsText(s));
    ASSERT_EQ(back.error, FrameError::None);
    EXPECT_EQ(back.settings.triggerLevel, -2);
    EXPECT_EQ(back.settings.channel[1].gainCode, kGainGround);
}

// The length leaves out its own two bytes: 1022 samples are 0x03FE, sent as 03 FE, in a block of
// 1024.
TEST(BlockFraming, LengthIsBigEndianAndCountsSampleBytes) {
    const std::vector<std::uint8_t> samples(1022, 0x70);
    const auto block = FrameBlock(samples);
    ASSERT_EQ(block.size(), 1024u);
    EXPECT_EQ(block[0], 0x03);
    EXPECT_EQ(block[1], 0xFE);
    const auto small = FrameBlock({1, 2, 3, 4});
    EXPECT_EQ(small, (std::vector<std::uint8_t>{0, 4, 1, 2, 3, 4}));
}
