#pragma once
// A log loaded for the analyser: read by the program's own log reader and
// playback loader (the checks, the squeeze and the conversion of the
// playback view), held as the body's raw bytes (two a pair) with each
// channel's min/max summary, and converted to screen values only where they
// are read. Scales make the values volts and seconds.
//
// A file of ours that is not a log (a CSV, NumPy or sigrok export, read
// through export/TraceFileReader.h) loads as one too: its volts held as
// screen values of the V/div that gives them back (analyser/TraceScale.h),
// its step as the sample interval, with default settings but for the
// channels' V/div and the time base of that step. Toolkit-free.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analyser/MinMaxSummary.h"
#include "model/ProbeFactors.h"
#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "recording/LogPlayback.h"
#include "settings/SettingsRecord.h"

namespace qv {

enum class AnalysedLogResult {
    Ok,
    CannotOpen,  // missing, unreadable or not a regular file
    Invalid,     // not a log, a bad header, or a body that cannot be read
    TooLarge,    // the body or its summary cannot be allocated
    Cancelled,   // stopped through the progress
};

// Follows a load from another thread: the body's pairs read, then the pairs
// summarised, out of twice the pairs; setting body.cancel ends the load
// within one read block.
struct AnalysedLogProgress {
    LogLoadProgress body;
    std::atomic<std::uint64_t> summarised{0};
    std::atomic<std::uint64_t> pairs{0};  // known once the header is read

    bool Cancelled() const { return body.cancel.load(std::memory_order_relaxed); }
    // 0 .. 1.
    double Fraction() const;
};

class AnalysedLog {
public:
    // Reads path whole; progress (may be null) is followed and may cancel.
    // Anything but Ok leaves the object as it was.
    AnalysedLogResult Load(const std::string& path, AnalysedLogProgress* progress = nullptr);
    // Whether it was loaded from an export file rather than a log; its
    // comment lines (a CSV's, a session's metadata), for its exports.
    bool FromTrace() const { return m_trace != nullptr; }
    const std::vector<std::string>& TraceComments() const;

    bool Empty() const { return m_count == 0; }
    std::size_t Count() const { return m_count; }
    const std::string& Path() const { return m_path; }
    const SettingsRecord& Settings() const { return m_settings; }
    // Screen values (pixels above the zero line) of pairs [begin, begin + n)
    // of the channel, all inside 0..Count().
    void Read(int channel, std::size_t begin, std::size_t n, int* out) const;
    int Value(int channel, std::size_t i) const;
    const MinMaxSummary& Summary(int channel) const { return m_summaries[channel == 0 ? 0 : 1]; }
    int VoltsIndex(int channel) const { return channel == 0 ? m_settings.ch1Volts : m_settings.ch2Volts; }
    double Volts(int channel, std::size_t i) const;
    // Volts of a screen value of the channel, at the tip of its probe.
    double ValueVolts(int channel, double value) const;
    // Each channel's probe factor (model/ProbeFactors.h): a log holds none,
    // the user says it; every volt read of the log is at the probe's tip.
    // A factor the table does not hold reads as x1.
    void SetProbes(const ProbeFactors& probes) { m_probes = probes; }
    const ProbeFactors& Probes() const { return m_probes; }
    int Probe(int channel) const { return ProbeFactorOrOne(m_probes[channel == 0 ? 0 : 1]); }
    // Seconds between two pairs; pair i lies at i * SampleInterval().
    double SampleInterval() const { return m_sampleInterval; }
    double Duration() const { return static_cast<double>(m_count) * m_sampleInterval; }
    // The screen values of raw 0 and raw 255: the channel's full range.
    int RangeLow(int channel) const { return m_rangeLow[channel == 0 ? 0 : 1]; }
    int RangeHigh(int channel) const { return m_rangeHigh[channel == 0 ? 0 : 1]; }
    const int* ZeroOffsets(int channel) const { return m_zeroOffsets[channel == 0 ? 0 : 1]; }

private:
    struct TraceValues;
    AnalysedLogResult LoadTrace(const std::string& path, AnalysedLogProgress* progress);

    std::string m_path;
    SettingsRecord m_settings;
    // On the heap, so that the summaries' readers stay valid when the log is
    // moved.
    std::unique_ptr<LogPlayback> m_playback;
    // Instead of the playback, for a file that is not a log.
    std::shared_ptr<const TraceValues> m_trace;
    std::size_t m_count = 0;
    MinMaxSummary m_summaries[2];
    double m_sampleInterval = 1.0;
    ProbeFactors m_probes = kNoProbes;
    int m_rangeLow[2] = {0, 0};
    int m_rangeHigh[2] = {0, 0};
    int m_zeroOffsets[kChannelCount][kLogZeroOffsetCount] = {};
};

}  // namespace qv
