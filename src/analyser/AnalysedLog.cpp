#include "analyser/AnalysedLog.h"

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <optional>
#include <vector>

#include "device/Protocol.h"
#include "analyser/TraceScale.h"
#include "dsp/BlockMeasurements.h"
#include "export/TraceFileReader.h"
#include "model/SampleGeometry.h"
#include "recording/LogReader.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

// Seconds between two recorded pairs. A log of a time base that cannot
// record (a file from elsewhere) is given one pair per screen pixel of that
// time base, so that it still has a time axis.
double LogSampleInterval(int timeBaseIndex) {
    const std::int32_t micros = RecordTimeStep(timeBaseIndex);
    if (micros > 0) return micros * 1e-6;
    // TimeBaseValue is in units of 10 ns per division of 50 pixels.
    return TimeBaseValue(timeBaseIndex) * 1e-8 / 50;
}

// Pairs converted at a time while the summaries are built and a long run is
// read: a multiple of the summary's finest block, small enough to stay in
// the cache.
constexpr std::size_t kChunkPairs = 64 * 1024;
static_assert(kChunkPairs % MinMaxSummary::kFinestBlock == 0);

// Playback converts both channels of a pair at once; the one not asked for
// goes to a small buffer (a table look-up a pair), so that the short reads
// of the summaries' ends and of the cursors cost next to nothing.
void ReadChannel(const LogPlayback& playback, int channel, std::size_t begin, std::size_t n, int* out) {
    constexpr std::size_t kReadPairs = 1024;
    int other[kReadPairs];
    while (n > 0) {
        const std::size_t k = std::min(n, kReadPairs);
        if (channel == 0)
            playback.Read(static_cast<int>(begin), static_cast<int>(k), out, other);
        else
            playback.Read(static_cast<int>(begin), static_cast<int>(k), other, out);
        begin += k;
        out += k;
        n -= k;
    }
}

}  // namespace

struct AnalysedLog::TraceValues {
    std::array<std::vector<int>, kChannelCount> values;
    std::vector<std::string> comments;
};

double AnalysedLogProgress::Fraction() const {
    const std::uint64_t n = pairs.load(std::memory_order_relaxed);
    if (n == 0) return 0.0;
    const std::uint64_t done =
        body.pairsRead.load(std::memory_order_relaxed) + summarised.load(std::memory_order_relaxed);
    return std::min(1.0, static_cast<double>(done) / (2.0 * static_cast<double>(n)));
}

AnalysedLogResult AnalysedLog::Load(const std::string& path, AnalysedLogProgress* progress) {
    LogReader log;
    if (!log.Open(path)) return AnalysedLogResult::CannotOpen;
    LogHeaderInfo info;
    if (!ReadLogHeader(log, info)) return LoadTrace(path, progress);
    const std::optional<SettingsRecord> record = DecodeLogSettings(info.settings);
    if (!record) return AnalysedLogResult::Invalid;
    // The limit of the playback view, which counts pairs in an int: a log
    // beyond it (or a sparse file posing as one) is refused before anything
    // is allocated.
    if (info.pairCount > static_cast<std::uint64_t>(INT_MAX)) return AnalysedLogResult::TooLarge;

    // As the exports convert: with what the log recorded (its zero offsets,
    // the centre of the instrument it names), since the analyser has no
    // instrument of its own whose calibration could stand in for them.
    const LogConversion conversion =
        MakeLogConversion(*record, VersionCodeFromId(info.idText.c_str()), {info.ch1ZeroOffsets, info.ch2ZeroOffsets});
    const auto count = static_cast<std::size_t>(info.pairCount);
    if (progress) progress->pairs.store(count, std::memory_order_relaxed);
    auto playback = std::make_unique<LogPlayback>();
    switch (LoadLogPlayback(log, count, conversion, progress ? &progress->body : nullptr, *playback)) {
        case LogLoadResult::Ok:
            break;
        case LogLoadResult::Cancelled:
            return AnalysedLogResult::Cancelled;
        case LogLoadResult::OutOfMemory:
            return AnalysedLogResult::TooLarge;
        case LogLoadResult::ReadFailed:
        default:
            return AnalysedLogResult::Invalid;
    }

    // Both summaries in one pass over the body, a chunk converted at a time,
    // so that no array of converted values as long as the log ever exists.
    MinMaxSummary summaries[2];
    try {
        const LogPlayback* source = playback.get();
        for (int c = 0; c < 2; ++c)
            summaries[c] = MinMaxSummary(count, [source, c](std::size_t begin, std::size_t n, int* out) {
                ReadChannel(*source, c, begin, n, out);
            });
        std::vector<int> values[2] = {std::vector<int>(kChunkPairs), std::vector<int>(kChunkPairs)};
        for (std::size_t i = 0; i < count;) {
            if (progress && progress->Cancelled()) return AnalysedLogResult::Cancelled;
            const std::size_t n = std::min(count - i, kChunkPairs);
            playback->Read(static_cast<int>(i), static_cast<int>(n), values[0].data(), values[1].data());
            for (int c = 0; c < 2; ++c) summaries[c].Append(values[c].data(), n);
            i += n;
            if (progress) progress->summarised.store(i, std::memory_order_relaxed);
        }
        for (MinMaxSummary& s : summaries) s.Finish();
    } catch (const std::bad_alloc&) {
        return AnalysedLogResult::TooLarge;
    }

    m_path = path;
    m_settings = *record;
    m_playback = std::move(playback);
    m_trace.reset();
    m_count = count;
    for (int c = 0; c < 2; ++c) m_summaries[c] = std::move(summaries[c]);
    m_sampleInterval = LogSampleInterval(record->timeBase);
    for (int c = 0; c < kChannelCount; ++c) {
        // A table is monotonic (a positive scale), but a scale of zero or a
        // large offset must still give low <= high.
        const std::array<int, 256>& table = conversion.channels[c].table;
        m_rangeLow[c] = std::min(table[0], table[255]);
        m_rangeHigh[c] = std::max(table[0], table[255]);
    }
    const int* logged[kChannelCount] = {info.ch1ZeroOffsets, info.ch2ZeroOffsets};
    for (int c = 0; c < kChannelCount; ++c) std::copy(logged[c], logged[c] + kLogZeroOffsetCount, m_zeroOffsets[c]);
    return AnalysedLogResult::Ok;
}

AnalysedLogResult AnalysedLog::LoadTrace(const std::string& path, AnalysedLogProgress* progress) {
    TraceFile file;
    switch (ReadTraceFile(path, file).status) {
        case TraceReadStatus::Ok:
            break;
        case TraceReadStatus::CannotOpen:
            return AnalysedLogResult::CannotOpen;
        case TraceReadStatus::TooLarge:
            return AnalysedLogResult::TooLarge;
        case TraceReadStatus::Invalid:
        default:
            return AnalysedLogResult::Invalid;
    }
    if (progress && progress->Cancelled()) return AnalysedLogResult::Cancelled;
    const std::size_t count = file.Count();
    if (progress) {
        progress->pairs.store(count, std::memory_order_relaxed);
        progress->body.pairsRead.store(count, std::memory_order_relaxed);
    }

    SettingsRecord record;
    record.ch1On = record.ch2On = true;
    int voltsIndex[kChannelCount] = {};
    MinMaxSummary summaries[2];
    std::shared_ptr<TraceValues> trace;
    try {
        trace = std::make_shared<TraceValues>();
        for (int c = 0; c < kChannelCount; ++c) {
            std::vector<double>& volts = file.volts[static_cast<std::size_t>(c)];
            voltsIndex[c] = TraceVoltsIndex(volts);
            if (!TraceScreenValues(volts, voltsIndex[c], trace->values[static_cast<std::size_t>(c)]))
                return AnalysedLogResult::Invalid;
            std::vector<double>().swap(volts);  // the volts go as their screen values come
            // On the heap with the log, where the summary reads its ends.
            summaries[c] = MinMaxSummary(trace->values[static_cast<std::size_t>(c)].data(), count);
        }
    } catch (const std::bad_alloc&) {
        return AnalysedLogResult::TooLarge;
    }
    if (progress) progress->summarised.store(count, std::memory_order_relaxed);
    record.ch1Volts = voltsIndex[0];
    record.ch2Volts = voltsIndex[1];
    const int timeBase = TraceTimeBaseIndex(file.secondsPerPair);
    if (timeBase >= 0) record.timeBase = timeBase;
    trace->comments = std::move(file.comments);

    m_path = path;
    m_settings = record;
    m_playback.reset();
    m_trace = std::move(trace);
    m_count = count;
    for (int c = 0; c < 2; ++c) m_summaries[c] = std::move(summaries[c]);
    // The step of a time base that records is taken exactly (a float32
    // time column holds it to some 24 bits), as a log's; a file without a
    // step (one pair) is given the default time base's.
    m_sampleInterval = timeBase >= 0 || !(file.secondsPerPair > 0) ? LogSampleInterval(record.timeBase)
                                                                    : file.secondsPerPair;
    for (int c = 0; c < kChannelCount; ++c) {
        // The plot's strip spans the values with a margin, and no value
        // counts as beyond the range: a file says nothing of where the
        // instrument's converter ended.
        const MinMax m = count > 0 ? m_summaries[c].Range(0, count) : MinMax{};
        const auto margin = static_cast<int>(
            std::max<std::int64_t>(kScreenUnitsPerDivision, (std::int64_t{m.maximum} - m.minimum) / 20));
        m_rangeLow[c] = m.minimum - margin;
        m_rangeHigh[c] = m.maximum + margin;
    }
    for (auto& offsets : m_zeroOffsets) std::fill(offsets, offsets + kLogZeroOffsetCount, 0);
    return AnalysedLogResult::Ok;
}

const std::vector<std::string>& AnalysedLog::TraceComments() const {
    static const std::vector<std::string> none;
    return m_trace ? m_trace->comments : none;
}

double AnalysedLog::ValueVolts(int channel, double value) const {
    return value * VoltsPerPixel(VoltsIndex(channel)) * Probe(channel);
}

void AnalysedLog::Read(int channel, std::size_t begin, std::size_t n, int* out) const {
    if (begin >= m_count || n == 0) return;
    if (m_trace) {
        const std::vector<int>& values = m_trace->values[channel == 0 ? 0 : 1];
        std::copy(values.begin() + static_cast<std::ptrdiff_t>(begin),
                  values.begin() + static_cast<std::ptrdiff_t>(begin + std::min(n, m_count - begin)), out);
        return;
    }
    if (!m_playback) return;
    ReadChannel(*m_playback, channel == 0 ? 0 : 1, begin, std::min(n, m_count - begin), out);
}

int AnalysedLog::Value(int channel, std::size_t i) const {
    int value = 0;
    Read(channel, i, 1, &value);
    return value;
}

double AnalysedLog::Volts(int channel, std::size_t i) const { return ValueVolts(channel, Value(channel, i)); }

}  // namespace qv
