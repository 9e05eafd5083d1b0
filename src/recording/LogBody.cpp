#include "recording/LogBody.h"

#include <algorithm>
#include <new>
#include <vector>

#include "dsp/Decoding.h"
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace qv {

namespace {

// Read size of the body: large enough that system calls do not matter, small
// enough to stay in the cache while it is converted.
constexpr std::size_t kBlockBytes = 64 * 1024;

// The arrays of a long log are tens of megabytes of fresh memory: faulting
// them in by huge pages rather than 4 KiB pages roughly halves the load time.
// Only a hint; nothing depends on it being honoured.
void AdviseHugePages(int* data, std::size_t count) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = 2u << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + count * sizeof(int);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = end & ~(kHuge - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)count;
#endif
}

std::unique_ptr<int[]> AllocateSamples(std::size_t count) {
    std::unique_ptr<int[]> data(new (std::nothrow) int[count == 0 ? 1 : count]);
    if (data) AdviseHugePages(data.get(), count);
    return data;
}

// One pass over the body: every pair converted through the tables, and the
// statistics of both channels from sample kLogSqueezeSkip on.
bool ConvertPass(LogReader& log, std::size_t count, const std::array<int, 256>& t1, const std::array<int, 256>& t2,
                 int* ch1, int* ch2, LogChannelStats& s1, LogChannelStats& s2) {
    std::vector<std::uint8_t> block(kBlockBytes);
    int min1 = 255, max1 = 0, min2 = 255, max2 = 0;
    std::int64_t sum1 = 0, sum2 = 0;
    std::size_t i = 0;
    while (i < count) {
        const std::size_t pairs = std::min(count - i, kBlockBytes / 2);
        if (!log.ReadExact(block.data(), 2 * pairs)) return false;
        const std::uint8_t* b = block.data();
        std::size_t k = 0;
        for (; k < pairs && i < kLogSqueezeSkip; ++k, ++i) {
            ch1[i] = t1[b[2 * k]];
            ch2[i] = t2[b[2 * k + 1]];
        }
        for (; k < pairs; ++k, ++i) {
            const int a = b[2 * k];
            const int c = b[2 * k + 1];
            ch1[i] = t1[a];
            ch2[i] = t2[c];
            min1 = std::min(min1, a);
            max1 = std::max(max1, a);
            min2 = std::min(min2, c);
            max2 = std::max(max2, c);
            sum1 += a;
            sum2 += c;
        }
    }
    s1 = LogChannelStats{min1, max1, sum1};
    s2 = LogChannelStats{min2, max2, sum2};
    return true;
}

std::array<int, 256> SqueezedTable(const std::array<int, 256>& table, const LogSqueeze& squeeze) {
    if (!squeeze.apply) return table;
    std::array<int, 256> out{};
    for (int b = 0; b < 256; ++b) out[b] = table[SqueezeTowardMean(b, squeeze.mean)];
    return out;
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
    LogSamples samples;
    samples.ch1 = AllocateSamples(count);
    samples.ch2 = AllocateSamples(count);
    if (!samples.ch1 || !samples.ch2) return LogLoadResult::OutOfMemory;
    samples.count = count;

    const std::uint64_t bodyStart = log.Position();
    LogChannelStats s1, s2;
    if (!ConvertPass(log, count, conversion.ch1Table, conversion.ch2Table, samples.ch1.get(), samples.ch2.get(), s1,
                     s2))
        return LogLoadResult::ReadFailed;

    // A flat channel needs its mean, known only now: convert again from the
    // file with the squeeze folded into the tables. Most logs skip this.
    const LogSqueeze q1 = DecideLogSqueeze(s1, count, conversion.ch1SqueezeThreshold);
    const LogSqueeze q2 = DecideLogSqueeze(s2, count, conversion.ch2SqueezeThreshold);
    if (q1.apply || q2.apply) {
        if (!log.Seek(bodyStart)) return LogLoadResult::ReadFailed;
        if (!ConvertPass(log, count, SqueezedTable(conversion.ch1Table, q1), SqueezedTable(conversion.ch2Table, q2),
                         samples.ch1.get(), samples.ch2.get(), s1, s2))
            return LogLoadResult::ReadFailed;
    }
    out = std::move(samples);
    return LogLoadResult::Ok;
}

}  // namespace qv
