/*
 * Checks that signed 32-bit values are stored low byte first, read back unchanged, and written
 * without touching the bytes around them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "platform/LittleEndian.h"

namespace {

TEST(LittleEndian, LowByteFirstAndBackForSignedExtremes) {
    struct Case {
        std::int32_t value;
        std::array<std::uint8_t, 4> bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00}},
        {1, {0x01, 0x00, 0x00, 0x00}},
        {0x12345678, {0x78, 0x56, 0x34, 0x12}},
        {-1, {0xff, 0xff, 0xff, 0xff}},
        {-2, {0xfe, 0xff, 0xff, 0xff}},
        {std::numeric_limits<std::int32_t>::max(), {0xff, 0xff, 0xff, 0x7f}},
        {std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        std::array<std::uint8_t, 6> buffer{0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
        // Offset 1 leaves a guard byte on each side and makes the target's alignment arbitrary.
        qv::PutInt32LE(buffer.data() + 1, c.value);
        EXPECT_EQ(buffer[0], 0xaa) << c.value;  // nothing written outside the four bytes
        EXPECT_EQ(buffer[5], 0xaa) << c.value;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[1 + i], c.bytes[i]) << c.value << " byte " << i;
        // Reads the table's bytes, not the buffer, so the same mistake in writing and reading
        // can't cancel out.
        EXPECT_EQ(qv::GetInt32LE(c.bytes.data()), c.value);
    }
}

}  // namespace
