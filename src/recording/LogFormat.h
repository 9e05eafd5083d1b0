#pragma once
// The log file: a 356-byte header (magic, the settings record, two markers,
// the zero offsets, the calibration file name and the identification text)
// followed by sample pairs, one CH1 byte then one CH2 byte each.
// All integers are 32-bit little-endian; the layout is written byte by byte so
// it holds whatever the compiler does with structs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/LittleEndian.h"
#include "settings/SettingsRecord.h"

namespace qv {

constexpr std::size_t kLogMagicSize = 12;          // "Quarvix log" and a NUL
constexpr std::size_t kLogMagicTextSize = 11;      // the part a reader checks
constexpr std::size_t kLogSettingsSize = kSettingsRecordSize;  // the embedded settings record
constexpr std::int32_t kLogMarker = 0x000055AA;
constexpr std::size_t kLogZeroOffsetCount = 6;     // per channel, volts indices 0..5
constexpr std::int32_t kLogCalNameFieldSize = 40;
constexpr std::int32_t kLogIdFieldSize = 16;
constexpr std::size_t kLogHeaderSize = 356;

// Offsets of the header fields.
constexpr std::size_t kLogSettingsOffset = 12;
constexpr std::size_t kLogMarker1Offset = 236;
constexpr std::size_t kLogMarker2Offset = 240;
constexpr std::size_t kLogCh1ZeroOffset = 244;
constexpr std::size_t kLogCh2ZeroOffset = 268;
constexpr std::size_t kLogCalNameSizeOffset = 292;
constexpr std::size_t kLogCalNameOffset = 296;
constexpr std::size_t kLogIdSizeOffset = 336;
constexpr std::size_t kLogIdOffset = 340;

extern const char kLogMagicText[kLogMagicTextSize + 1];  // "Quarvix log"

// The filters of the file dialogs that record and open logs.
constexpr const char* kLogWildcard = "Quarvix log data|*.log|All files|*.*";

using LogHeaderImage = std::array<std::uint8_t, kLogHeaderSize>;

// What a recording puts into its header.
struct LogHeader {
    SettingsImage settings{};  // the record as saved at the start
    std::int32_t ch1ZeroOffsets[kLogZeroOffsetCount] = {};
    std::int32_t ch2ZeroOffsets[kLogZeroOffsetCount] = {};
    // Texts are copied up to their first NUL and always end with one in the
    // file, even when the source fills its whole array.
    char calFileName[kLogCalNameFieldSize] = {};
    char idText[kLogIdFieldSize] = {};
};

LogHeaderImage EncodeLogHeader(const LogHeader& header);

// True when data starts with the 11 characters "Quarvix log". The twelfth
// byte is not examined: logs with any byte there are accepted.
bool HasLogMagic(const std::uint8_t* data, std::size_t size);

// The settings record of a log's header, for every reader of logs (the
// exports, the analyser, playback), or nothing when the log is invalid. A
// settings file may hold a time-base index no control shows and fall back to
// the default, but a log's time base is its time axis: taken for the default
// ("250 us/div", which records no time) a log of index 999 exported every
// pair at time 0. So a log whose stored index is not one of the front
// panel's time bases (model/TimeBases.h) is refused. A time base of the
// table that cannot record is kept: such logs come from elsewhere, and the
// analyser gives them a time axis of their own.
std::optional<SettingsRecord> DecodeLogSettings(const SettingsImage& image);

// A stream recording stores each streamed byte v as v - floor(v / 10):
// 255 becomes 230, 112 becomes 101, 64 becomes 58.
constexpr std::uint8_t ScaleStreamByte(std::uint8_t v) { return static_cast<std::uint8_t>(v - v / 10); }

}  // namespace qv
