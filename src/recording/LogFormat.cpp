#include "recording/LogFormat.h"

#include <cstring>

namespace qv {

const char kLogMagicText[kLogMagicTextSize + 1] = "Quarvix log";

void PutLogInt32(std::uint8_t* at, std::int32_t value) {
    const std::uint32_t u = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
    at[2] = static_cast<std::uint8_t>(u >> 16);
    at[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t GetLogInt32(const std::uint8_t* at) {
    const std::uint32_t u = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                            (static_cast<std::uint32_t>(at[2]) << 16) |
                            (static_cast<std::uint32_t>(at[3]) << 24);
    return static_cast<std::int32_t>(u);
}

namespace {

// Copies text up to its first NUL, at most field - 1 characters, and leaves
// the rest of the field zero, so the field is always terminated.
void PutText(std::uint8_t* at, const char* text, std::size_t field) {
    for (std::size_t i = 0; i + 1 < field && text[i] != '\0'; ++i) at[i] = static_cast<std::uint8_t>(text[i]);
}

}  // namespace

LogHeaderImage EncodeLogHeader(const LogHeader& header) {
    LogHeaderImage image{};
    std::memcpy(image.data(), kLogMagicText, kLogMagicTextSize);  // byte 11 stays NUL
    std::memcpy(image.data() + kLogSettingsOffset, header.settings.data(), kLogSettingsSize);
    PutLogInt32(image.data() + kLogMarker1Offset, kLogMarker);
    PutLogInt32(image.data() + kLogMarker2Offset, kLogMarker);
    for (std::size_t i = 0; i < kLogZeroOffsetCount; ++i) {
        PutLogInt32(image.data() + kLogCh1ZeroOffset + 4 * i, header.ch1ZeroOffsets[i]);
        PutLogInt32(image.data() + kLogCh2ZeroOffset + 4 * i, header.ch2ZeroOffsets[i]);
    }
    PutLogInt32(image.data() + kLogCalNameSizeOffset, kLogCalNameFieldSize);
    PutText(image.data() + kLogCalNameOffset, header.calFileName, kLogCalNameFieldSize);
    PutLogInt32(image.data() + kLogIdSizeOffset, kLogIdFieldSize);
    PutText(image.data() + kLogIdOffset, header.idText, kLogIdFieldSize);
    return image;
}

bool HasLogMagic(const std::uint8_t* data, std::size_t size) {
    return data != nullptr && size >= kLogMagicTextSize && std::memcmp(data, kLogMagicText, kLogMagicTextSize) == 0;
}

}  // namespace qv
