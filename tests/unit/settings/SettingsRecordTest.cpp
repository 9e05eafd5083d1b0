/*
 * Pins the 224-byte settings image to a fixed layout, so that files already written stay readable.
 * A hand-written table of the default image serves as the reference for both encoding and
 * decoding. One parameterized suite changes a single field at a time and compares the whole image;
 * the other plants raw values in the table and checks what the decoder makes of them. The
 * remaining tests cover colour slots, images that are too short and images that are too long. A
 * change to the record's defaults or offsets has to be matched in the table and in the cases.
 */
#include "settings/SettingsRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using qv::DecodeSettingsRecord;
using qv::EncodeSettingsRecord;
using qv::Rgb;
using qv::SettingsImage;
using qv::SettingsRecord;

// The file a first start writes, spelled out byte by byte.
const std::uint8_t kFirstStartImage[224] = {
    // 0 ch1Colour 255,0,0
    0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00, 0x00, 0, 1, 0xFF, 0x00, 0x00, 0xFF, 0, 0, 0,
    // 20 ch1SpectrumColour 255,0,0
    0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x00, 0x00, 0, 1, 0xFF, 0x00, 0x00, 0xFF, 0, 0, 0,
    // 40 ch1On, ch1Ac, ch1Invert, ch1Fft; 44 ch1Volts = 1 ("2 V/div")
    1, 0, 0, 0, 1, 0, 0, 0,
    // 48 ch2Colour 0,128,255
    0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0xFF, 0, 1, 0x00, 0x80, 0xFF, 0xFF, 0, 0, 0,
    // 68 ch2SpectrumColour 0,128,255
    0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0xFF, 0, 1, 0x00, 0x80, 0xFF, 0xFF, 0, 0, 0,
    // 88 ch2On, ch2Ac, ch2Invert, ch2Fft; 92 ch2Volts = 1
    1, 0, 0, 0, 1, 0, 0, 0,
    // 96 timeBase = 9 ("250 us/div")
    9, 0, 0, 0,
    // 100 triggerColour 100,180,180
    0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0xB4, 0xB4, 0, 1, 0x64, 0xB4, 0xB4, 0xFF, 0, 0, 0,
    // 120 triggerRising, unused; 124 triggerSource = 0
    0, 0, 0, 0, 0, 0, 0, 0,
    // 128 mathColour 0,192,0
    0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xC0, 0x00, 0, 1, 0x00, 0xC0, 0x00, 0xFF, 0, 0, 0,
    // 148 mathOn, unused; 152 mathMode = 0
    0, 0, 0, 0, 0, 0, 0, 0,
    // 156 cursorColour, 176 cursorXColour, 196 cursorYColour: 100,180,180
    0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0xB4, 0xB4, 0, 1, 0x64, 0xB4, 0xB4, 0xFF, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0xB4, 0xB4, 0, 1, 0x64, 0xB4, 0xB4, 0xFF, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0xB4, 0xB4, 0, 1, 0x64, 0xB4, 0xB4, 0xFF, 0, 0, 0,
    // 216 cursorXOn, cursorYOn, unused; 220 cursorChannel = 0
    0, 0, 0, 0, 0, 0, 0, 0,
};

// Gives each test its own copy to modify, leaving the constant table intact. The copy length is
// the image's own size, so the image may not be longer than the 224-byte table.
SettingsImage FirstStartImage() {
    SettingsImage image;
    std::memcpy(image.data(), kFirstStartImage, image.size());
    return image;
}

// Stores the value low byte first whatever the host's byte order: 0x00000102 at 124 gives 02 01 00
// 00 in bytes 124 to 127. There is no bounds check, so at + 3 must lie inside the image.
void PutInt32(SettingsImage& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(SettingsRecord, DefaultsEncodeToTheFirstStartFileByteForByte) {
    const SettingsImage image = EncodeSettingsRecord(SettingsRecord());
    // Comparing byte by byte with EXPECT reports every differing offset in one run, which points
    // straight at the field that moved.
    for (std::size_t i = 0; i < image.size(); ++i) EXPECT_EQ(image[i], kFirstStartImage[i]) << "byte " << i;
}

TEST(SettingsRecord, FirstStartFileDecodesToTheDefaults) {
    const auto record = DecodeSettingsRecord(kFirstStartImage, sizeof kFirstStartImage);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, SettingsRecord());
}

// One field changed from the defaults: exactly its bytes change in the image,
// and the image reads back as the changed record.
struct FieldCase {
    // Also becomes the test's name in GoogleTest, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    // Applied to a default record; it should touch one field, since the test expects no bytes
    // outside the case's own to differ.
    std::function<void(SettingsRecord&)> change;
    std::size_t offset;
    // The bytes expected from the offset on. Offset plus length must stay within the image,
    // because they are copied in unchecked.
    std::vector<std::uint8_t> bytes;
};

// Builds the 20 bytes of one colour slot: the colour at 8 to 10, the flag that a colour is present
// at 12, a copy of the colour at 13 to 15 and 0xFF at 16, with zeros elsewhere. For 1, 2, 3 the
// slot reads eight zeros, 1 2 3, 0, 1, 1 2 3, 0xFF and three zeros.
std::vector<std::uint8_t> SlotBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {0, 0, 0, 0, 0, 0, 0, 0, r, g, b, 0, 1, r, g, b, 0xFF, 0, 0, 0};
}

class SettingsRecordField : public ::testing::TestWithParam<FieldCase> {};

// Derives the expected image by laying the case's bytes over the default one, so a field written
// to a wrong place fails twice: at its own offset and where it landed. Decoding the result then
// shows that reader and writer agree.
TEST_P(SettingsRecordField, SitsAtItsOffsetAndReadsBack) {
    const FieldCase& c = GetParam();
    SettingsRecord record;
    c.change(record);
    const SettingsImage image = EncodeSettingsRecord(record);
    SettingsImage expected = FirstStartImage();
    std::memcpy(expected.data() + c.offset, c.bytes.data(), c.bytes.size());
    for (std::size_t i = 0; i < image.size(); ++i) EXPECT_EQ(image[i], expected[i]) << c.name << " byte " << i;

    const auto back = DecodeSettingsRecord(image.data(), image.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record) << c.name;
}

// Each case must use a value the decoder accepts, or the read back would give the default instead.
// For example ch1Volts = 6 is its last valid index and expects 6 0 0 0 at byte 44. The colour
// components run from 1 to 27 without repeats, so two swapped slots or components cannot cancel
// out. A field added to the record needs a case here, as nothing else ties the list to the type.
INSTANTIATE_TEST_SUITE_P(
    EveryField, SettingsRecordField,
    ::testing::Values(
        FieldCase{"ch1Colour", [](SettingsRecord& r) { r.ch1Colour = {1, 2, 3}; }, 0, SlotBytes(1, 2, 3)},
        FieldCase{"ch1SpectrumColour", [](SettingsRecord& r) { r.ch1SpectrumColour = {4, 5, 6}; }, 20,
                  SlotBytes(4, 5, 6)},
        FieldCase{"ch1On", [](SettingsRecord& r) { r.ch1On = false; }, 40, {0}},
        FieldCase{"ch1Ac", [](SettingsRecord& r) { r.ch1Ac = true; }, 41, {1}},
        FieldCase{"ch1Invert", [](SettingsRecord& r) { r.ch1Invert = true; }, 42, {1}},
        FieldCase{"ch1Fft", [](SettingsRecord& r) { r.ch1Fft = true; }, 43, {1}},
        FieldCase{"ch1Volts", [](SettingsRecord& r) { r.ch1Volts = 6; }, 44, {6, 0, 0, 0}},
        FieldCase{"ch2Colour", [](SettingsRecord& r) { r.ch2Colour = {7, 8, 9}; }, 48, SlotBytes(7, 8, 9)},
        FieldCase{"ch2SpectrumColour", [](SettingsRecord& r) { r.ch2SpectrumColour = {10, 11, 12}; }, 68,
                  SlotBytes(10, 11, 12)},
        FieldCase{"ch2On", [](SettingsRecord& r) { r.ch2On = false; }, 88, {0}},
        FieldCase{"ch2Ac", [](SettingsRecord& r) { r.ch2Ac = true; }, 89, {1}},
        FieldCase{"ch2Invert", [](SettingsRecord& r) { r.ch2Invert = true; }, 90, {1}},
        FieldCase{"ch2Fft", [](SettingsRecord& r) { r.ch2Fft = true; }, 91, {1}},
        FieldCase{"ch2Volts", [](SettingsRecord& r) { r.ch2Volts = 5; }, 92, {5, 0, 0, 0}},
        FieldCase{"timeBase", [](SettingsRecord& r) { r.timeBase = 18; }, 96, {18, 0, 0, 0}},
        FieldCase{"triggerColour", [](SettingsRecord& r) { r.triggerColour = {13, 14, 15}; }, 100,
                  SlotBytes(13, 14, 15)},
        FieldCase{"triggerRising", [](SettingsRecord& r) { r.triggerRising = true; }, 120, {1}},
        FieldCase{"triggerSource", [](SettingsRecord& r) { r.triggerSource = 2; }, 124, {2, 0, 0, 0}},
        FieldCase{"mathColour", [](SettingsRecord& r) { r.mathColour = {16, 17, 18}; }, 128,
                  SlotBytes(16, 17, 18)},
        FieldCase{"mathOn", [](SettingsRecord& r) { r.mathOn = true; }, 148, {1}},
        FieldCase{"mathMode", [](SettingsRecord& r) { r.mathMode = 2; }, 152, {2, 0, 0, 0}},
        FieldCase{"cursorColour", [](SettingsRecord& r) { r.cursorColour = {19, 20, 21}; }, 156,
                  SlotBytes(19, 20, 21)},
        FieldCase{"cursorXColour", [](SettingsRecord& r) { r.cursorXColour = {22, 23, 24}; }, 176,
                  SlotBytes(22, 23, 24)},
        FieldCase{"cursorYColour", [](SettingsRecord& r) { r.cursorYColour = {25, 26, 27}; }, 196,
                  SlotBytes(25, 26, 27)},
        FieldCase{"cursorXOn", [](SettingsRecord& r) { r.cursorXOn = true; }, 216, {1}},
        FieldCase{"cursorYOn", [](SettingsRecord& r) { r.cursorYOn = true; }, 217, {1}},
        FieldCase{"cursorChannel", [](SettingsRecord& r) { r.cursorChannel = 1; }, 220, {1, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(SettingsRecord, ColourSlotBytesOtherThanTheColourAndItsFlagAreNotRead) {
    // The starts of the nine colour slots. They are not evenly spaced, because flags and numbers
    // stand between some of them: the slot at 20 ends at 40, but the next begins at 48.
    const std::size_t slots[] = {0, 20, 48, 68, 100, 128, 156, 176, 196};
    SettingsImage image = FirstStartImage();
    for (std::size_t slot : slots) {
        // The list leaves out 8 to 10, the colour, and 12, its flag. All else in the slot is
        // overwritten, so a decoder that relied on any of it would no longer give the defaults.
        for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 11, 13, 14, 15, 16, 17, 18, 19}) image[slot + i] = 0xA5;
    }
    const auto record = DecodeSettingsRecord(image.data(), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, SettingsRecord());
}

TEST(SettingsRecord, ColourIsTakenFromBytesEightToTenInThatOrder) {
    // The flag at 112 stays 1 from the default image; without it the colour set below would be
    // ignored.
    SettingsImage image = FirstStartImage();
    image[100 + 8] = 0x11;  // red
    image[100 + 9] = 0x22;  // green
    image[100 + 10] = 0x33; // blue
    image[100 + 13] = 0x99; // the copy disagrees and must not win
    const auto record = DecodeSettingsRecord(image.data(), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->triggerColour, (Rgb{0x11, 0x22, 0x33}));
}

TEST(SettingsRecord, AnImageShorterThanOneRecordGivesNothing) {
    const SettingsImage image = EncodeSettingsRecord(SettingsRecord());
    // The sizes run from nothing up to one byte short of a record. The buffer itself is complete,
    // so only the stated size can cause the refusal.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{223}})
        EXPECT_FALSE(DecodeSettingsRecord(image.data(), size)) << size;
    // The stated size is sufficient here, so the decoder has to check the pointer separately.
    EXPECT_FALSE(DecodeSettingsRecord(nullptr, 224));
}

TEST(SettingsRecord, BytesBeyondTheRecordAreIgnored) {
    std::vector<std::uint8_t> longer(kFirstStartImage, kFirstStartImage + 224);
    // Adds 176 bytes of filler after the 224 real ones; none of them may reach a field.
    longer.resize(400, 0xEE);
    const auto record = DecodeSettingsRecord(longer.data(), longer.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, SettingsRecord());
}

// A raw value written into a field, and the value the record reads back.
struct RangeCase {
    // Names the generated test as well, under the same naming rules as in FieldCase.
    const char* name;
    std::size_t offset;
    std::uint32_t raw;
    int width;  // 1 = one byte, 4 = int32
    // Reads the field under test as an int, which lets one table cover both numbers and flags; a
    // bool arrives as 0 or 1.
    std::function<int(const SettingsRecord&)> field;
    // Equals the raw value where that is valid, its low byte where only that counts, and otherwise
    // the field's default.
    int expected;
};

class SettingsRecordRange : public ::testing::TestWithParam<RangeCase> {};

// Starts from the valid default image and damages one field, so the value read back depends on
// that field's own check alone. A bad field must not make the decoder reject the record, hence the
// assertion that a record comes back.
TEST_P(SettingsRecordRange, ValuesNoControlCanShowFallBackToTheControlDefault) {
    const RangeCase& c = GetParam();
    SettingsImage image = FirstStartImage();
    if (c.width == 4)
        PutInt32(image, c.offset, c.raw);
    else
        image[c.offset] = static_cast<std::uint8_t>(c.raw);
    const auto record = DecodeSettingsRecord(image.data(), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(c.field(*record), c.expected) << c.name;
}

int Ch1Volts(const SettingsRecord& r) { return r.ch1Volts; }
int Ch2Volts(const SettingsRecord& r) { return r.ch2Volts; }
int TimeBase(const SettingsRecord& r) { return r.timeBase; }
int TriggerSource(const SettingsRecord& r) { return r.triggerSource; }
int MathMode(const SettingsRecord& r) { return r.mathMode; }
int CursorChannel(const SettingsRecord& r) { return r.cursorChannel; }
int Ch1On(const SettingsRecord& r) { return r.ch1On; }
int Ch1Ac(const SettingsRecord& r) { return r.ch1Ac; }
int CursorYOn(const SettingsRecord& r) { return r.cursorYOn; }

// The cases show three rules. Volts and time base are judged as whole int32 values, within 0 to 6
// and 0 to 18: 0x00010000 in ch2Volts gives the default 1, although its low byte alone would be a
// valid 0. Trigger source and math mode are judged by their low byte, so 0x00000102 reads as 2 and
// 0xABCD0001 as 1. A flag accepts only 0 and 1: a 2 leaves ch1On at its default true, and 0x80
// leaves ch1Ac at false.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsRecordRange,
    ::testing::Values(
        RangeCase{"ch1VoltsLastItem", 44, 6, 4, Ch1Volts, 6},
        RangeCase{"ch1VoltsPastLastItem", 44, 7, 4, Ch1Volts, 1},
        RangeCase{"ch1VoltsNegative", 44, 0xFFFFFFFFu, 4, Ch1Volts, 1},
        RangeCase{"ch2VoltsHuge", 92, 0x7FFFFFFFu, 4, Ch2Volts, 1},
        RangeCase{"ch2VoltsHighBytesOnly", 92, 0x00010000u, 4, Ch2Volts, 1},
        RangeCase{"timeBaseFirstItem", 96, 0, 4, TimeBase, 0},
        RangeCase{"timeBaseLastItem", 96, 18, 4, TimeBase, 18},
        RangeCase{"timeBasePastLastItem", 96, 19, 4, TimeBase, 9},
        RangeCase{"timeBaseNegative", 96, 0xFFFFFFF6u, 4, TimeBase, 9},
        RangeCase{"triggerSourceLine", 124, 2, 4, TriggerSource, 2},
        RangeCase{"triggerSourceUnknown", 124, 3, 4, TriggerSource, 0},
        RangeCase{"triggerSourceLowByteCounts", 124, 0x00000102u, 4, TriggerSource, 2},
        RangeCase{"triggerSourceAllOnes", 124, 0xFFFFFFFFu, 4, TriggerSource, 0},
        RangeCase{"mathModeLast", 152, 2, 4, MathMode, 2},
        RangeCase{"mathModeUnknown", 152, 3, 4, MathMode, 0},
        RangeCase{"mathModeLowByteCounts", 152, 0xABCD0001u, 4, MathMode, 1},
        RangeCase{"cursorChannelCh2", 220, 1, 4, CursorChannel, 1},
        RangeCase{"cursorChannelUnknown", 220, 2, 4, CursorChannel, 0},
        RangeCase{"cursorChannelLowByteZero", 220, 0x00000100u, 4, CursorChannel, 0},
        RangeCase{"flagTwoKeepsPressedDefault", 40, 2, 1, Ch1On, 1},
        RangeCase{"flagZeroReleases", 40, 0, 1, Ch1On, 0},
        RangeCase{"flagJunkKeepsReleasedDefault", 41, 0x80, 1, Ch1Ac, 0},
        RangeCase{"flagOnePresses", 217, 1, 1, CursorYOn, 1}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// Sets a cleared flag in one slot against a set flag in another, showing that each slot is decided
// on its own.
TEST(SettingsRecord, ASlotWithoutAColourKeepsTheControlDefault) {
    SettingsImage image = FirstStartImage();
    // CH2 slot says "no colour" although bytes 8..10 hold one.
    image[48 + 8] = 1;
    image[48 + 9] = 2;
    image[48 + 10] = 3;
    // With the flag at byte 60 cleared, the 1, 2, 3 just stored must be dropped and 0, 128, 255
    // kept.
    image[48 + 12] = 0;
    // The math slot holds a colour normally.
    image[128 + 8] = 40;
    // The flag at byte 140 is still 1 from the default image, so this colour is taken.
    image[128 + 9] = 50;
    image[128 + 10] = 60;
    const auto record = DecodeSettingsRecord(image.data(), image.size());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ch2Colour, (Rgb{0, 128, 255}));
    EXPECT_EQ(record->mathColour, (Rgb{40, 50, 60}));
}

}  // namespace
