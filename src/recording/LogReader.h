#pragma once
// Reading a log file: the header checks and the sequential reads behind them.
// Log files come from outside, so every field is checked against the file's
// real size before it is used; a bad file gives false, never an overrun.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "recording/LogFormat.h"

namespace qv {

// A read-only regular file with its size, read front to back in large reads.
class LogReader {
public:
    LogReader() = default;
    ~LogReader();
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // False when path cannot be opened or is not a regular file. The open
    // does not wait: a named pipe or a device in place of a log is refused
    // at once rather than blocking until a writer appears.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    std::uint64_t Size() const { return m_size; }
    std::uint64_t Position() const { return m_pos; }
    std::uint64_t Remaining() const { return m_pos < m_size ? m_size - m_pos : 0; }

    // Exactly n bytes, or false (the file ends first, or a read fails).
    bool ReadExact(void* data, std::size_t n);
    bool ReadInt32(std::int32_t& value);
    // Moves n bytes on; false when that is past the end of the file.
    bool Skip(std::uint64_t n);
    bool Seek(std::uint64_t position);

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::uint64_t m_pos = 0;
};

// After the settings record: checks both markers, then skips the twelve zero
// offsets and the two sized fields (calibration file name, identification
// text) as their size fields say. False on a wrong marker, a size field that
// is negative or points past the end of the file, or a header cut short.
bool SkipLogHeader(LogReader& log);

constexpr std::size_t kLogTextLimit = 256;

// What a valid header gives the player and the exports.
struct LogHeaderInfo {
    SettingsImage settings{};
    // As the recording held them; playback converts with the offsets held
    // now, an export (no instrument at hand) with these.
    std::int32_t ch1ZeroOffsets[kLogZeroOffsetCount] = {};
    std::int32_t ch2ZeroOffsets[kLogZeroOffsetCount] = {};
    // The two sized text fields up to their first NUL (at most
    // kLogTextLimit characters of each are kept).
    std::string calFileName;
    std::string idText;
    std::uint64_t bodyOffset = 0;  // kLogHeaderSize for a log this program wrote
    std::uint64_t pairCount = 0;   // a final odd byte is not a pair
};

// Reads the magic and the settings record, then the rest of the header with
// the checks of SkipLogHeader. False when the file is not a log or its
// header is invalid, its settings record included (DecodeLogSettings).
bool ReadLogHeader(LogReader& log, LogHeaderInfo& info);

}  // namespace qv
