#include "analyser/AnalysedLog.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "device/Protocol.h"
#include "dsp/BlockMeasurements.h"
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

}  // namespace

AnalysedLogResult AnalysedLog::Load(const std::string& path) {
    LogReader log;
    if (!log.Open(path)) return AnalysedLogResult::CannotOpen;
    LogHeaderInfo info;
    if (!ReadLogHeader(log, info)) return AnalysedLogResult::Invalid;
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
    LogSamples samples;
    switch (LoadLogBody(log, static_cast<std::size_t>(info.pairCount), conversion, samples)) {
        case LogLoadResult::Ok:
            break;
        case LogLoadResult::OutOfMemory:
            return AnalysedLogResult::TooLarge;
        case LogLoadResult::ReadFailed:
        default:
            return AnalysedLogResult::Invalid;
    }

    m_path = path;
    m_settings = *record;
    m_samples = std::move(samples);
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

double AnalysedLog::ValueVolts(int channel, double value) const {
    return value * VoltsPerPixel(VoltsIndex(channel));
}

double AnalysedLog::Volts(int channel, std::size_t i) const { return ValueVolts(channel, Channel(channel)[i]); }

}  // namespace qv
