#pragma once
// The byte order of every file the program writes and reads: 32-bit values
// low byte first, whatever the machine's own order.
#include <cstdint>

namespace qv {

inline void PutInt32LE(std::uint8_t* at, std::int32_t value) {
    const std::uint32_t u = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
    at[2] = static_cast<std::uint8_t>(u >> 16);
    at[3] = static_cast<std::uint8_t>(u >> 24);
}

inline std::int32_t GetInt32LE(const std::uint8_t* at) {
    const std::uint32_t u = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                            (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    return static_cast<std::int32_t>(u);
}

}  // namespace qv
