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

LogConversion MakeLogConversion(const SettingsRecord& record, int firmwareVersion, const int* ch1ZeroOffsets,
                                const int* ch2ZeroOffsets) {
    const auto table = [firmwareVersion](int voltsIndex, const int* offsets) {
        const ChannelConversion c = MakeChannelConversion(voltsIndex, firmwareVersion, offsets, true);
        std::array<int, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = ConvertSample(c, static_cast<unsigned char>(b));
        return t;
    };
    LogConversion conversion;
    conversion.ch1Table = table(record.ch1Volts, ch1ZeroOffsets);
    conversion.ch2Table = table(record.ch2Volts, ch2ZeroOffsets);
    conversion.ch1SqueezeThreshold = SqueezeThreshold(record.ch1Volts);
    conversion.ch2SqueezeThreshold = SqueezeThreshold(record.ch2Volts);
    return conversion;
}

LogSqueeze DecideLogSqueeze(const LogChannelStats& stats, std::size_t count, int threshold) {
    if (count <= kLogSqueezeSkip) return {};
    const auto n = static_cast<std::int64_t>(count - kLogSqueezeSkip);
    LogSqueeze s;
    s.apply = stats.maximum - stats.minimum < threshold;
    s.mean = static_cast<int>(stats.sum / n);
    return s;
}

LogLoadResult LoadLogBody(LogReader& log, std::size_t count, const LogConversion& conversion, LogSamples& out) {
    out = LogSamples{};
    LogPlayback playback;
    const LogLoadResult result = LoadLogPlayback(log, count, conversion, nullptr, playback);
    if (result != LogLoadResult::Ok) return result;
    LogSamples samples;
    samples.ch1 = AllocateSamples(count);
    samples.ch2 = AllocateSamples(count);
    if (!samples.ch1 || !samples.ch2) return LogLoadResult::OutOfMemory;
    samples.count = count;
    for (std::size_t i = 0; i < count;) {
        const int n = static_cast<int>(std::min<std::size_t>(count - i, 1u << 20));
        playback.Read(static_cast<int>(i), n, samples.ch1.get() + i, samples.ch2.get() + i);
        i += static_cast<std::size_t>(n);
    }
    out = std::move(samples);
    return LogLoadResult::Ok;
}

}  // namespace qv
