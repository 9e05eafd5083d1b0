#include "recording/LogPlayback.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/Platform.h"

namespace qv {

namespace {

// Read size of the body: large enough that system calls do not matter, small
// enough that the statistics find the block still in the cache.
constexpr std::size_t kBlockPairs = 128 * 1024;

std::array<int, 256> SqueezedTable(const std::array<int, 256>& table, const LogSqueeze& squeeze) {
    if (!squeeze.apply) return table;
    std::array<int, 256> out{};
    for (int b = 0; b < 256; ++b) out[b] = table[SqueezeTowardMean(b, squeeze.mean)];
    return out;
}

}  // namespace

LogPlayback::LogPlayback(std::unique_ptr<std::uint8_t[]> body, std::size_t pairs, const LogConversion& conversion)
    : m_body(std::move(body)), m_pairs(pairs), m_conversion(conversion) {}

int LogPlayback::Count() const { return static_cast<int>(std::min<std::size_t>(m_pairs, INT32_MAX)); }

void LogPlayback::Read(int start, int n, int* ch1, int* ch2) const {
    if (start < 0 || n <= 0 || static_cast<std::size_t>(start) >= m_pairs) return;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), m_pairs - static_cast<std::size_t>(start));
    ConvertLogPairs(m_body.get() + 2 * static_cast<std::size_t>(start), count, m_conversion, {ch1, ch2});
}

LogLoadResult LoadLogPlayback(LogReader& log, std::size_t count, const LogConversion& conversion,
                              LogLoadProgress* progress, LogPlayback& out) {
    out = LogPlayback{};
    if (count > SIZE_MAX / 2) return LogLoadResult::OutOfMemory;
    std::unique_ptr<std::uint8_t[]> body(new (std::nothrow) std::uint8_t[count == 0 ? 2 : 2 * count]);
    if (!body) return LogLoadResult::OutOfMemory;
    AdviseLargeBuffer(body.get(), 2 * count);

    // The statistics of both channels from sample kLogSqueezeSkip on, block
    // by block as the body arrives.
    int min1 = 255, max1 = 0, min2 = 255, max2 = 0;
    std::int64_t sum1 = 0, sum2 = 0;
    for (std::size_t i = 0; i < count;) {
        if (progress && progress->cancel.load(std::memory_order_relaxed)) return LogLoadResult::Cancelled;
        const std::size_t pairs = std::min(count - i, kBlockPairs);
        std::uint8_t* b = body.get() + 2 * i;
        if (!log.ReadExact(b, 2 * pairs)) return LogLoadResult::ReadFailed;
        // Both channels in one pass with scalar accumulators: the compiler
        // vectorises this form, where a loop over the channels is a third
        // slower on a long log (bench_logload, BM_LoadVsRead).
        for (std::size_t k = i < kLogSqueezeSkip ? std::min(pairs, kLogSqueezeSkip - i) : 0; k < pairs; ++k) {
            const int a = b[2 * k];
            const int c = b[2 * k + 1];
            min1 = std::min(min1, a);
            max1 = std::max(max1, a);
            min2 = std::min(min2, c);
            max2 = std::max(max2, c);
            sum1 += a;
            sum2 += c;
        }
        i += pairs;
        if (progress) progress->pairsRead.store(i, std::memory_order_relaxed);
    }
    const std::array<LogChannelStats, kChannelCount> stats = {{{min1, max1, sum1}, {min2, max2, sum2}}};
    LogConversion squeezed = conversion;
    for (int c = 0; c < kChannelCount; ++c) {
        LogChannelConversion& channel = squeezed.channels[c];
        channel.table = SqueezedTable(channel.table, DecideLogSqueeze(stats[c], count, channel.squeezeThreshold));
    }
    out = LogPlayback(std::move(body), count, squeezed);
    return LogLoadResult::Ok;
}

}  // namespace qv
