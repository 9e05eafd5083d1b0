#pragma once
// The conversion of a log's body to screen values (pixels above the
// channel's zero line) with the log form of the flat-signal squeeze, and a
// loader of the whole body into an int array per channel.
//
// The conversion is given as one table per channel (raw byte -> screen value,
// zero offset included), built by the caller from the decoder's conversion
// rule, so the loader does one look-up per sample and cannot drift from the
// live decoder. The squeeze keeps values within 0..255, so it composes with
// the table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "model/FrontPanel.h"
#include "recording/LogReader.h"
#include "settings/SettingsRecord.h"

namespace qv {

// Samples at the start of a log that the squeeze statistics leave out.
constexpr std::size_t kLogSqueezeSkip = 10;

// One channel's conversion.
struct LogChannelConversion {
    std::array<int, 256> table{};  // raw byte -> screen value
    int squeezeThreshold = 2;      // on the channel's raw peak-to-peak span
};

struct LogConversion {
    std::array<LogChannelConversion, kChannelCount> channels{};
};

// The conversion of a log's body as the live decoder converts a block: the
// centre of firmwareVersion (112 before any instrument is identified, -1),
// the scale and squeeze threshold of the record's V/div, the given zero
// offsets (six for each channel) always subtracted.
LogConversion MakeLogConversion(const SettingsRecord& record, int firmwareVersion,
                                const std::array<const int*, kChannelCount>& zeroOffsets);

// n raw pairs (CH1 byte, CH2 byte) through the tables into each channel's
// values, unsqueezed.
inline void ConvertLogPairs(const std::uint8_t* raw, std::size_t n, const LogConversion& conversion,
                            const std::array<int*, kChannelCount>& out) {
    for (std::size_t k = 0; k < n; ++k)
        for (int c = 0; c < kChannelCount; ++c) out[c][k] = conversion.channels[c].table[raw[2 * k + c]];
}

// Raw statistics of one channel over samples kLogSqueezeSkip.. of a log.
struct LogChannelStats {
    int minimum = 255;
    int maximum = 0;
    std::int64_t sum = 0;  // a long log overflows 32 bits
};

// The squeeze decision and its mean: squeezed when the span is below the
// threshold. Logs of kLogSqueezeSkip samples or fewer have no statistics and
// are never squeezed.
struct LogSqueeze {
    bool apply = false;
    int mean = 0;
};
LogSqueeze DecideLogSqueeze(const LogChannelStats& stats, std::size_t count, int threshold);

// A raw byte moved to a third of its distance from the mean (truncated
// toward zero).
inline int SqueezeTowardMean(int value, int mean) { return mean + (value - mean) / 3; }

struct LogSamples {
    std::array<std::unique_ptr<int[]>, kChannelCount> channels;  // new[]-allocated; count values each
    std::size_t count = 0;
};

enum class LogLoadResult {
    Ok,
    ReadFailed,   // the file ended early or a read failed
    OutOfMemory,  // the memory could not be allocated
    Cancelled,    // stopped by the user (LoadLogPlayback)
};

// Reads count pairs from the reader's position (the start of the body) and
// converts them all into freshly allocated arrays (LoadLogPlayback, then
// every pair converted): for callers that want every value at once.
// Playback keeps the raw body instead. On anything but Ok, out is left empty.
LogLoadResult LoadLogBody(LogReader& log, std::size_t count, const LogConversion& conversion, LogSamples& out);

}  // namespace qv
