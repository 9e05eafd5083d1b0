/*
 * Converts between a log's header bytes and their parts: EncodeLogHeader lays a LogHeader out at
 * fixed offsets, DecodeLogSettings reads the embedded settings record, and HasLogMagic checks the
 * opening text. Encoding starts from a zeroed image, and the text terminators and padding rely on
 * that.
 */
#include "recording/LogFormat.h"

#include <cstring>

#include "model/TimeBases.h"

namespace qv {

const char kLogMagicText[kLogMagicTextSize + 1] = "Quarvix log";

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
    PutInt32LE(image.data() + kLogMarker1Offset, kLogMarker);
    PutInt32LE(image.data() + kLogMarker2Offset, kLogMarker);
    for (std::size_t i = 0; i < kLogZeroOffsetCount; ++i) {
        PutInt32LE(image.data() + kLogCh1ZeroOffset + 4 * i, header.ch1ZeroOffsets[i]);
        PutInt32LE(image.data() + kLogCh2ZeroOffset + 4 * i, header.ch2ZeroOffsets[i]);
    }
    // The stored size is that of the whole field, 40, whatever the name's length; the id's below
    // is likewise 16.
    PutInt32LE(image.data() + kLogCalNameSizeOffset, kLogCalNameFieldSize);
    PutText(image.data() + kLogCalNameOffset, header.calFileName, kLogCalNameFieldSize);
    PutInt32LE(image.data() + kLogIdSizeOffset, kLogIdFieldSize);
    PutText(image.data() + kLogIdOffset, header.idText, kLogIdFieldSize);
    return image;
}

std::optional<SettingsRecord> DecodeLogSettings(const SettingsImage& image) {
    // The raw index is tested before decoding, since a fallback to the default would hide a bad
    // one.
    if (!IsTimeBaseIndex(GetInt32LE(image.data() + kSettingsTimeBaseOffset))) return std::nullopt;
    return DecodeSettingsRecord(image.data(), image.size());
}

bool HasLogMagic(const std::uint8_t* data, std::size_t size) {
    // The size test comes first, so memcmp never reads past a buffer shorter than 11 bytes.
    return data != nullptr && size >= kLogMagicTextSize && std::memcmp(data, kLogMagicText, kLogMagicTextSize) == 0;
}

}  // namespace qv
