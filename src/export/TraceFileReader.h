#pragma once
// Files of our export formats read back: a CSV (any separator and decimal
// mark, with its comment lines and column names, with or without a capture
// program's block column), a NumPy array (float64 or float32, shape
// (pairs, 3)) or a sigrok session, as one TraceFile: the sample interval,
// each channel's volts and what else the file carries. What the screen's
// reference traces and the analyser load.
//
//     qv::TraceFile trace;
//     const qv::TraceReadResult read = qv::ReadTraceFile(path, trace);
//     if (!read.Ok()) ShowError(path + ": " + read.error);
//     // trace.volts[0][k] is CH1 at trace.Seconds(k)
//
// The format is told by the file's first bytes, not its name: a renamed
// file still reads, and a file of another kind is refused.
//
// Round trip: the values are those the writer wrote. A NumPy array's and a
// sigrok session's floats come back bit for bit (float32 ones widened); a
// CSV's decimal text comes back as the double nearest to it, so a writer's
// millivolts m read back as exactly m / 1000.0.
//
// Files come from anywhere: every length is checked before it is trusted, a
// file longer than kMaxTracePairs pairs or kMaxTraceFileBytes bytes is
// refused as TooLarge before the memory is taken, and a refused read leaves
// the TraceFile as it was. Toolkit-free; thread-compatible (no shared state).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/FrontPanel.h"

namespace qv {

constexpr std::size_t kMaxTracePairs = std::size_t{1} << 26;     // 64 Mi pairs: 1 GiB of volts
constexpr std::uint64_t kMaxTraceFileBytes = std::uint64_t{1} << 31;  // 2 GiB

struct TraceFile {
    // The export table's name of the format it was read from (ExportFormats.h):
    // "csv", "npy" or "sr".
    std::string format;
    // Seconds from one pair to the next; 0 when the file gives no step (one
    // pair only, or a time base that records no time).
    double secondsPerPair = 0;
    // The time of the first pair: an export of part of a log starts later.
    double startSeconds = 0;
    // As the file names them ("CH1", "CH2"; the CSV's "ch1_V" is "CH1").
    std::array<std::string, kChannelCount> channelNames{{"CH1", "CH2"}};
    // volts[c][k]: channel c at pair k; both channels hold Count() values.
    std::array<std::vector<double>, kChannelCount> volts;
    // What the file says of its source, one line each: a CSV's comment
    // lines without their "# " (the log's settings), a sigrok session's
    // metadata lines.
    std::vector<std::string> comments;
    // A CSV with a block column (a capture program's blocks): the first pair
    // of each block, in order, starting with 0. Empty otherwise.
    std::vector<std::size_t> blockStarts;

    std::size_t Count() const { return volts[0].size(); }
    double Seconds(std::size_t pair) const { return startSeconds + static_cast<double>(pair) * secondsPerPair; }
};

enum class TraceReadStatus {
    Ok,
    CannotOpen,  // missing, unreadable or not a regular file
    Invalid,     // not one of our formats, or damaged (error says where)
    TooLarge,    // more than kMaxTracePairs pairs or kMaxTraceFileBytes bytes
};

struct TraceReadResult {
    TraceReadStatus status = TraceReadStatus::Ok;
    std::string error;  // for the user, without the file's name; empty when Ok

    bool Ok() const { return status == TraceReadStatus::Ok; }
};

// The file at path, whole. On failure trace is left as it was.
TraceReadResult ReadTraceFile(const std::string& path, TraceFile& trace);

// The same from the file's bytes in memory.
TraceReadResult ReadTraceBytes(const void* data, std::size_t size, TraceFile& trace);

// Whether the trace reader reads the formats of that name ("csv", "npy",
// "sr"): a build without libzip reads no sigrok sessions.
bool TraceFormatReadable(const std::string& formatName);

}  // namespace qv
