/*
 * Checks how an instrument is identified over a byte line, and how its serial and address texts
 * then name the calibration file and the window title. The identification tests put scripted
 * answers on a fake line, run the whole exchange, and compare both the texts read and the exact
 * commands written. The file-name tests feed texts straight to the name builder and expect a
 * refusal to leave the name empty. The last group writes calibration files into a scratch folder
 * and reads them back, expecting a rejected file to leave the caller's offsets alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "device/Identification.h"
#include "unit/ScratchFolder.h"
#include "unit/device/FakeByteLine.h"

namespace {

using qv::test::FakeByteLine;

// The fake line looks up each finished command, CR LF included, and queues the answer followed by
// one quiet read. The serial has exactly 7 characters and the address 14, so both fill their
// fields. A test may overwrite an entry afterwards, as long as it does so before identifying.
void AnswerLikeInstrument(FakeByteLine& line, const std::string& who) {
    line.answers["WHO\r\n"] = who;
    line.answers["SER\r\n"] = "ABCDEFG\r\n";
    line.answers["BTA\r\n"] = "HIJKLMNOPQRSTU\r\n";
}

TEST(IdentifyOverLine, InstrumentAnswersWhoWhoSerBta) {
    FakeByteLine line;
    AnswerLikeInstrument(line, "Quarvix 2.01\r\n");
    const qv::Identification id = qv::IdentifyOverLine(line);
    // WHO goes out twice: the first answer decides whether to go on, and SER and BTA follow only
    // after the second.
    EXPECT_EQ(line.written, "WHO\r\nWHO\r\nSER\r\nBTA\r\n");
    EXPECT_TRUE(id.Identified());
    EXPECT_EQ(id.idText, "Quarvix 2.01");
    EXPECT_EQ(id.firmwareVersion, 201);
    EXPECT_EQ(id.serialText, "ABCDEFG");
    EXPECT_EQ(id.btAddressText, "HIJKLMNOPQRSTU");
}

TEST(IdentifyOverLine, OtherDeviceGetsOneWhoOnly) {
    FakeByteLine line;
    AnswerLikeInstrument(line, "modem ready\r\n");
    const qv::Identification id = qv::IdentifyOverLine(line);
    // SER and BTA have answers in the table here too, so the single WHO shows that the exchange
    // stopped by itself.
    EXPECT_EQ(line.written, "WHO\r\n");
    EXPECT_FALSE(id.answered);
    EXPECT_FALSE(id.Identified());
}

TEST(IdentifyOverLine, VersionBeyondTwelveCharactersIsNotSeen) {
    FakeByteLine line;
    AnswerLikeInstrument(line, "Quarvix DSO v2.01\r\n");
    const qv::Identification id = qv::IdentifyOverLine(line);
    // The name and its space take 8 characters, "DSO " the other 4, so "v2.01" falls outside the
    // 12 kept. With no version in the kept text the number comes out as 110, not 201.
    EXPECT_EQ(id.idText, "Quarvix DSO ");
    EXPECT_EQ(id.firmwareVersion, 110);
}

// An answer shorter than its field ends at its line end, and bytes the line
// let through that are no text are left out: the title and the calibration
// file are named by the instrument's texts alone.
TEST(IdentifyOverLine, ShortAnswersEndAtTheirLineEndWithoutControlBytes) {
    // Both an overlong answer and a short one must leave the next exchange unharmed: "ABCDEFGHIJ"
    // is cut to seven characters, and its "HIJ" must not turn up in the address. The literal
    // "A\x01" "B\x7f" is split because a hex escape would otherwise take the B as another digit.
    struct Case {
        const char* serial;
        const char* address;
        const char* serialText;
        const char* addressText;
    } cases[] = {
        {"AB\r\n", "CD\r\n", "AB", "CD"},
        {"AB\n", "CD\r", "AB", "CD"},
        {"A\x01" "B\x7f\r\n", "\tCD\r\n", "AB", "CD"},
        {"\r\n", "CD\r\nEF", "", "CD"},
        {"ABCDEFGHIJ\r\n", "HIJKLMNOPQRSTUVW\r\n", "ABCDEFG", "HIJKLMNOPQRSTU"},
    };
    for (const Case& c : cases) {
        FakeByteLine line;
        // "Quar" alone is enough to be taken as the instrument, since the serial and address are
        // still asked for.
        AnswerLikeInstrument(line, "Quar\r\n");
        line.answers["SER\r\n"] = c.serial;
        line.answers["BTA\r\n"] = c.address;
        const qv::Identification id = qv::IdentifyOverLine(line);
        EXPECT_EQ(id.idText, "Quar") << c.serialText;
        EXPECT_EQ(id.serialText, c.serialText);
        EXPECT_EQ(id.btAddressText, c.addressText);
    }
    FakeByteLine line;
    AnswerLikeInstrument(line, "Quar\r\n");
    line.answers["SER\r\n"] = "AB\r\n";
    line.answers["BTA\r\n"] = "CD\r\n";
    const qv::Identification id = qv::IdentifyOverLine(line);
    std::string name;
    ASSERT_TRUE(qv::BuildCalFileName(id.serialText, id.btAddressText, name));
    EXPECT_EQ(name, "AB-CD.cal");
    EXPECT_EQ(qv::WindowTitle(id.serialText, id.btAddressText), std::string(qv::kProductTitle) + " (AB-CD)");
}

TEST(IdentifyOverLine, LineCutAfterFirstAnswerIsNotIdentified) {
    FakeByteLine line;
    AnswerLikeInstrument(line, "Quarvix 1.20\r\n");
    // The callback runs before the fake line looks up the answer, so clearing the table at the
    // second command leaves the second WHO unanswered. The first answer has been read by then,
    // which is why answered stays true while Identified() is false.
    line.onCommand = [&](const std::string&) {
        if (line.commandsSeen == 2) {
            line.lost = true;
            line.answers.clear();
        }
    };
    const qv::Identification id = qv::IdentifyOverLine(line);
    EXPECT_TRUE(id.answered);
    EXPECT_TRUE(id.lineLost);
    EXPECT_FALSE(id.Identified());
}

TEST(CalFileName, BuiltFromSerialAndAddress) {
    std::string name;
    ASSERT_TRUE(qv::BuildCalFileName("ABCDEFG", "HIJKLMNOPQRSTU", name));
    EXPECT_EQ(name, "ABCDEFG-HIJKLMNOPQRSTU.cal");
    EXPECT_EQ(qv::WindowTitle("ABCDEFG", "HIJKLMNOPQRSTU"),
              "Quarvix - Digital Storage Oscilloscope (ABCDEFG-HIJKLMNOPQRSTU)");
}

TEST(CalFileName, PathSeparatorsAreRefused) {
    const char* serials[] = {"../../x", "AB/CD", "AB\\CD", "/etc"};
    for (const char* serial : serials) {
        // The old content proves that a refusal clears the name, so a caller cannot go on with an
        // earlier one.
        std::string name = "stale";
        EXPECT_FALSE(qv::BuildCalFileName(serial, "HIJ", name)) << serial;
        EXPECT_TRUE(name.empty()) << serial;
    }
    std::string name;
    EXPECT_FALSE(qv::BuildCalFileName("ABCDEFG", "00/11", name));
}

// A name that some platform would not take as one plain file: a character
// Windows forbids (":" names an NTFS stream), a control character, or a
// device name of Windows before the first dot, in any case.
TEST(CalFileName, NamesThatAnyPlatformForbidsAreRefused) {
    // The serial comes first in the name, so a dot in it decides what Windows sees as the device:
    // "CON." with "x" gives "CON.-x.cal", whose part before the first dot is "CON". The case "com9
    // ." shows that a space before that dot does not hide the device name.
    const struct {
        const char* serial;
        const char* address;
    } refused[] = {
        {"AB:CD", "EF"}, {"AB", "00:11:22"}, {"A<B", "C"}, {"A>B", "C"}, {"A\"B", "C"}, {"A|B", "C"},
        {"A?B", "C"},    {"A*B", "C"},       {"AB\r\n", "CD"}, {"AB", "C\tD"}, {"AB\x7f", "CD"},
        {"CON.", "x"},   {"nul.", "x"},      {"Aux.1", "x"}, {"prn.", "x"},   {"COM1.", "x"},
        {"com9 .", "x"}, {"LPT1.", "x"},     {"lpt5.", "x"},
    };
    for (const auto& c : refused) {
        std::string name = "stale";
        EXPECT_FALSE(qv::BuildCalFileName(c.serial, c.address, name)) << c.serial << " " << c.address;
        EXPECT_TRUE(name.empty());
    }
    // Near misses that must stay usable: "CON" with "x" becomes "CON-x.cal", where the part before
    // the first dot is "CON-x", and "COM10." has two digits, which is no reserved name.
    const struct {
        const char* serial;
        const char* address;
    } accepted[] = {{"CON", "x"}, {"COM10.", "x"}, {"CONSOLE.", "x"}, {"LPT", "1"}, {"AB.CD", "EF"}};
    for (const auto& c : accepted) {
        std::string name;
        EXPECT_TRUE(qv::BuildCalFileName(c.serial, c.address, name)) << c.serial << " " << c.address;
        EXPECT_EQ(name, std::string(c.serial) + "-" + c.address + ".cal");
    }
}

class CalFileTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.Made()); }
    std::string Path() const { return m_dir.File("A-B.cal"); }
    // Binary mode keeps the CR LF bytes as given on every platform, and each call replaces the
    // earlier content, which the loops over cases rely on. The assertion returns from this helper
    // only, not from the calling test.
    void Write(const std::string& text) {
        std::FILE* f = std::fopen(Path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    int ch1[6] = {0, 0, 0, 0, 0, 0};
    int ch2[6] = {0, 0, 0, 0, 0, 0};
    qvtest::ScratchFolder m_dir{"qv-cal"};
};

TEST_F(CalFileTest, TwelveLinesCh1First) {
    Write("1\r\n-2\r\n3\r\n4\r\n5\r\n6\r\n-7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n");
    ASSERT_TRUE(qv::ReadCalibrationFile(Path(), ch1, ch2));
    const int e1[6] = {1, -2, 3, 4, 5, 6};
    const int e2[6] = {-7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ch1[i], e1[i]);
        EXPECT_EQ(ch2[i], e2[i]);
    }
}

TEST_F(CalFileTest, OnlyACompleteInRangeFileCounts) {
    // Anything but twelve integers within what a measurement can give, with
    // nothing else but white space, counts as no calibration: the offsets
    // are left as they were and the banner stays.
    const std::string twelve = "1\r\n-2\r\n3\r\n4\r\n5\r\n6\r\n-7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n";
    // The last case gives its length because the literal holds zero bytes, at which a plain
    // conversion would stop. Of the two oversized numbers, 99999999999 does not fit a 32-bit int,
    // while 100000 does and fails on the offset bound alone.
    struct Case {
        const char* name;
        std::string text;
        bool counts;
    } cases[] = {
        {"as written", twelve, true},
        {"spaces, no final line end", "1 -2 3 4 5 6 -7 8 9 10 11 12", true},
        {"empty", "", false},
        {"only white space", " \r\n\t", false},
        {"eleven values", "1 2 3 4 5 6 7 8 9 10 11", false},
        {"thirteen values", twelve + "13\r\n", false},
        {"text after the values", twelve + "x", false},
        {"a word among them", "1 2 3 x 5 6 7 8 9 10 11 12", false},
        {"a sign alone", "1 2 3 4 5 6 7 8 9 10 11 +", false},
        {"out of range", "1 2 3 99999999999 5 6 7 8 9 10 11 12", false},
        {"beyond a measurement", "1 2 3 4 5 6 7 8 9 10 11 100000", false},
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false},
    };
    for (const Case& c : cases) {
        // No case's text holds 77, so any store shows. Several files go wrong only at or after the
        // twelfth value, which catches a reader that stores values while it is still parsing.
        int a[6] = {77, 77, 77, 77, 77, 77}, b[6] = {77, 77, 77, 77, 77, 77};
        Write(c.text);
        EXPECT_EQ(qv::ReadCalibrationFile(Path(), a, b), c.counts) << c.name;
        if (c.counts) {
            EXPECT_EQ(a[1], -2) << c.name;
            EXPECT_EQ(b[5], 12) << c.name;
        } else {
            for (int i = 0; i < 6; ++i) EXPECT_TRUE(a[i] == 77 && b[i] == 77) << c.name << " changed the offsets";
        }
    }
}

// The bound of an offset at its edge, in either place of the file and with
// either sign: the largest a measurement gives counts, one more does not.
TEST_F(CalFileTest, AnOffsetOf999CountsAndOneOf1000DoesNot) {
    struct Case {
        int value;
        bool counts;
    } cases[] = {{999, true}, {-999, true}, {1000, false}, {-1000, false}};
    for (const Case& c : cases) {
        // Place 0 lands in the first CH1 offset and place 11 in the last CH2 offset, so the bound
        // is tried at both ends of the file.
        for (int place : {0, 11}) {
            std::string text;
            for (int i = 0; i < 12; ++i) text += (i == place ? std::to_string(c.value) : std::string("1")) + "\r\n";
            Write(text);
            int a[6] = {77, 77, 77, 77, 77, 77}, b[6] = {77, 77, 77, 77, 77, 77};
            EXPECT_EQ(qv::ReadCalibrationFile(Path(), a, b), c.counts) << c.value << " at " << place;
            const int got = place == 0 ? a[0] : b[5];
            // For -1000 at place 11, eleven good values come first, yet b[5] must still be 77.
            EXPECT_EQ(got, c.counts ? c.value : 77) << c.value << " at " << place;
        }
    }
}

// Nothing has been written in this test's folder, so the path names no file; an empty path is
// refused the same way.
TEST_F(CalFileTest, MissingFileIsReported) {
    EXPECT_FALSE(qv::ReadCalibrationFile(Path(), ch1, ch2));
    EXPECT_FALSE(qv::ReadCalibrationFile("", ch1, ch2));
}

}  // namespace
