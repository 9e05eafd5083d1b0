/*
 * Pins the bytes of an encoded log header, the recognition of a log by its opening text, and the
 * scaling of stream bytes. A filled qv::LogHeader goes through qv::EncodeLogHeader, and the image
 * is compared at literal offsets with what went in. The fields follow without gaps: 12 bytes of
 * magic, 224 of settings, two markers, twelve offsets, then two texts, each behind its own size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "recording/LogFormat.h"

namespace {

// The expected image is built from literal offsets so that a wrong constant
// in the encoder shows up here.
void ExpectInt32At(const qv::LogHeaderImage& image, std::size_t at, std::uint32_t value) {
    // Byte i holds the bits from 8 * i up, lowest byte first: 0x55AA must appear as AA 55 00 00,
    // and -3 passed as unsigned as FD FF FF FF.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(image[at + i], static_cast<std::uint8_t>(value >> (8 * i))) << "byte " << at + i;
}

TEST(LogHeader, LayoutByteForByte) {
    qv::LogHeader h;
    // The cast wraps at 256 (i = 37 gives 262, stored as 6). No two of the 224 values agree, so a
    // shifted or swapped byte is noticed.
    for (std::size_t i = 0; i < h.settings.size(); ++i) h.settings[i] = static_cast<std::uint8_t>(i * 7 + 3);
    for (int i = 0; i < 6; ++i) {
        h.ch1ZeroOffsets[i] = i - 3;            // negatives are two's complement
        h.ch2ZeroOffsets[i] = 1000 * (i + 1);
    }
    std::strcpy(h.calFileName, "0123456789AB.cal");
    std::strcpy(h.idText, "QV 2.10");

    const qv::LogHeaderImage image = qv::EncodeLogHeader(h);
    ASSERT_EQ(image.size(), 356u);
    EXPECT_EQ(0, std::memcmp(image.data(), "Quarvix log\0", 12));
    for (std::size_t i = 0; i < 224; ++i) EXPECT_EQ(image[12 + i], h.settings[i]) << "settings byte " << i;
    ExpectInt32At(image, 236, 0x55AA);
    ExpectInt32At(image, 240, 0x55AA);
    EXPECT_EQ(image[236], 0xAA);  // little-endian
    EXPECT_EQ(image[237], 0x55);
    for (int i = 0; i < 6; ++i) {
        ExpectInt32At(image, 244 + 4 * i, static_cast<std::uint32_t>(i - 3));
        ExpectInt32At(image, 268 + 4 * i, static_cast<std::uint32_t>(1000 * (i + 1)));
    }
    // The size is that of the whole 40-byte field, not of the 16 characters in it, so the next
    // field stays at 296 + 40 = 336.
    ExpectInt32At(image, 292, 40);
    EXPECT_EQ(0, std::memcmp(image.data() + 296, "0123456789AB.cal", 17));
    for (std::size_t i = 296 + 17; i < 336; ++i) EXPECT_EQ(image[i], 0) << "byte " << i;
    ExpectInt32At(image, 336, 16);
    EXPECT_EQ(0, std::memcmp(image.data() + 340, "QV 2.10", 8));
    for (std::size_t i = 340 + 8; i < 356; ++i) EXPECT_EQ(image[i], 0) << "byte " << i;
}

// Identification and calibration buffers may be full to their last byte
// (they come from the instrument); the file must still hold a terminated text.
TEST(LogHeader, UnterminatedTextsAreCutAndTerminated) {
    qv::LogHeader h;
    std::memset(h.calFileName, 'c', sizeof h.calFileName);
    std::memset(h.idText, 'i', sizeof h.idText);
    const qv::LogHeaderImage image = qv::EncodeLogHeader(h);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 296)), std::string(39, 'c'));
    EXPECT_EQ(image[335], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + 340)), std::string(15, 'i'));
    EXPECT_EQ(image[355], 0);
    ExpectInt32At(image, 336, 16);  // the texts did not run into the next field
}

TEST(LogMagic, ElevenCharactersDecide) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool isLog;
    };
    // The length is passed along because some literals contain a NUL, at which a plain string copy
    // would stop.
    auto bytes = [](const char* s, std::size_t n) { return std::vector<std::uint8_t>(s, s + n); };
    const Case cases[] = {
        {"written magic", bytes("Quarvix log\0", 12), true},
        {"twelfth byte not NUL", bytes("Quarvix logX", 12), true},
        {"lower case", bytes("quarvix log\0", 12), false},
        {"one letter off", bytes("Quarvix lug\0", 12), false},
        {"cut short", bytes("Quarvix lo", 10), false},
        {"empty", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::HasLogMagic(c.bytes.data(), c.bytes.size()), c.isLog) << c.name;
}

}  // namespace

namespace {

TEST(StreamScaling, EachByteLosesItsTenth) {
    // The pairs fit b - b / 10 in whole numbers: 255 - 25 = 230, while below 10 nothing is taken
    // off. So 19 and 20 both give 18.
    const std::pair<int, int> cases[] = {{255, 230}, {112, 101}, {64, 58}, {0, 0}, {9, 9}, {10, 9}, {19, 18}, {20, 18}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::ScaleStreamByte(static_cast<std::uint8_t>(c.first)), c.second) << c.first;
}

}  // namespace
