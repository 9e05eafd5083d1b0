#pragma once
// A log loaded for the analyser: read by the program's own log reader and
// body loader (the checks, the squeeze and the conversion of the playback
// view), held as screen values with the scales that make them volts and
// seconds. Toolkit-free.
#include <cstddef>
#include <cstdint>
#include <string>

#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "settings/SettingsRecord.h"

namespace qv {

enum class AnalysedLogResult {
    Ok,
    CannotOpen,  // missing, unreadable or not a regular file
    Invalid,     // not a log, a bad header, or a body that cannot be read
    TooLarge,    // the arrays cannot be allocated
};

class AnalysedLog {
public:
    // Reads path whole. Anything but Ok leaves the object as it was.
    AnalysedLogResult Load(const std::string& path);

    bool Empty() const { return m_samples.count == 0; }
    std::size_t Count() const { return m_samples.count; }
    const std::string& Path() const { return m_path; }
    const SettingsRecord& Settings() const { return m_settings; }
    // Screen values (pixels above the zero line), Count() each.
    const int* Channel(int channel) const { return m_samples.channels[channel == 0 ? 0 : 1].get(); }
    int VoltsIndex(int channel) const { return channel == 0 ? m_settings.ch1Volts : m_settings.ch2Volts; }
    double Volts(int channel, std::size_t i) const;
    // Volts of a screen value of the channel.
    double ValueVolts(int channel, double value) const;
    // Seconds between two pairs; pair i lies at i * SampleInterval().
    double SampleInterval() const { return m_sampleInterval; }
    double Duration() const { return static_cast<double>(m_samples.count) * m_sampleInterval; }
    // The screen values of raw 0 and raw 255: the channel's full range.
    int RangeLow(int channel) const { return m_rangeLow[channel == 0 ? 0 : 1]; }
    int RangeHigh(int channel) const { return m_rangeHigh[channel == 0 ? 0 : 1]; }
    const int* ZeroOffsets(int channel) const { return m_zeroOffsets[channel == 0 ? 0 : 1]; }

private:
    std::string m_path;
    SettingsRecord m_settings;
    LogSamples m_samples;
    double m_sampleInterval = 1.0;
    int m_rangeLow[2] = {0, 0};
    int m_rangeHigh[2] = {0, 0};
    int m_zeroOffsets[kChannelCount][kLogZeroOffsetCount] = {};
};

}  // namespace qv
