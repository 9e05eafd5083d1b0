/*
 * Builds the byte-to-screen tables, decides the squeeze from raw statistics, and loads a whole
 * body into int arrays. LoadLogBody lets LoadLogPlayback read the file and fold the squeeze into
 * the tables, then converts through LogPlayback::Read, so it gives the same values as playback.
 */
#include "recording/LogBody.h"

#include <algorithm>
#include <new>
#include <vector>

#include "dsp/Decoding.h"
#include "recording/LogPlayback.h"

namespace qv {

namespace {

std::unique_ptr<int[]> AllocateSamples(std::size_t count) {
    return std::unique_ptr<int[]>(new (std::nothrow) int[count == 0 ? 1 : count]);
}

}  // namespace

LogConversion MakeLogConversion(const SettingsRecord& record, int firmwareVersion,
                                const std::array<const int*, kChannelCount>& zeroOffsets) {
    const int voltsIndex[kChannelCount] = {record.ch1Volts, record.ch2Volts};
    LogConversion conversion;
    for (int c = 0; c < kChannelCount; ++c) {
        const ChannelConversion rule = MakeChannelConversion(voltsIndex[c], firmwareVersion, zeroOffsets[c], true);
        LogChannelConversion& channel = conversion.channels[c];
        for (int b = 0; b < 256; ++b) channel.table[b] = ConvertSample(rule, static_cast<unsigned char>(b));
        channel.squeezeThreshold = SqueezeThreshold(voltsIndex[c]);
    }
    return conversion;
}

LogSqueeze DecideLogSqueeze(const LogChannelStats& stats, std::size_t count, int threshold) {
    // Ten samples or fewer return here, which also keeps n at least 1 for the division below.
    if (count <= kLogSqueezeSkip) return {};
    const auto n = static_cast<std::int64_t>(count - kLogSqueezeSkip);
    LogSqueeze s;
    // Strictly below: at a threshold of 2, raw bytes spanning 100 to 101 are squeezed, 100 to 102
    // are not.
    s.apply = stats.maximum - stats.minimum < threshold;
    s.mean = static_cast<int>(stats.sum / n);
    return s;
}

LogLoadResult LoadLogBody(LogReader& log, std::size_t count, const LogConversion& conversion, LogSamples& out) {
    out = LogSamples{};
    LogPlayback playback;
    const LogLoadResult result = LoadLogPlayback(log, count, conversion, nullptr, playback);
    if (result != LogLoadResult::Ok) return result;
    // Filled aside and moved into out only at the end, so a failed allocation leaves out empty.
    LogSamples samples;
    for (std::unique_ptr<int[]>& values : samples.channels) {
        values = AllocateSamples(count);
        if (!values) return LogLoadResult::OutOfMemory;
    }
    samples.count = count;
    for (std::size_t i = 0; i < count;) {
        // Read takes an int length, so the body is converted in slices of at most 1,048,576 pairs.
        const int n = static_cast<int>(std::min<std::size_t>(count - i, 1u << 20));
        playback.Read(static_cast<int>(i), n, samples.channels[0].get() + i, samples.channels[1].get() + i);
        i += static_cast<std::size_t>(n);
    }
    out = std::move(samples);
    return LogLoadResult::Ok;
}

}  // namespace qv
