/*
 * Turns the start of a log into a reference trace by way of the same conversion to screen values
 * that the pairs of a log go through. The header supplies the settings, zero offsets and
 * identification text; these give the scales and the conversion, and only then is the needed part
 * of the body read. Each check that fails returns at once with a message and ok left false.
 */
#include "recording/ReferenceFromLog.h"

#include <algorithm>
#include <vector>

#include "dsp/BlockMeasurements.h"
#include "recording/LogBody.h"
#include "recording/LogReader.h"
#include "platform/FileFolders.h"
#include "platform/Translation.h"
#include "screen/ScreenTables.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

ReferenceLoad Failed(const std::string& error) {
    ReferenceLoad r;
    r.error = error;
    return r;
}

}  // namespace

ReferenceLoad ReferenceFromLog(const std::string& path, int channel, int (*firmwareOfId)(const char* idText)) {
    // Must come first: channel later indexes values, and the volts choice below takes anything but
    // 0 as CH2.
    if (channel < 0 || channel >= kChannelCount) return Failed(QV_TEXT("No such channel."));
    LogReader log;
    if (!log.Open(path)) return Failed(QV_TEXT("The file cannot be opened."));
    LogHeaderInfo info;
    if (!ReadLogHeader(log, info)) return Failed(QV_TEXT("The file is not a valid log."));
    const std::optional<SettingsRecord> record = DecodeLogSettings(info.settings);
    if (!record) return Failed(QV_TEXT("The file is not a valid log."));
    const int timeBase = record->timeBase;
    const double interval = RecordTimeStep(timeBase) * 1e-6;
    const int voltsIndex = channel == 0 ? record->ch1Volts : record->ch2Volts;
    const double voltsPerUnit = VoltsPerPixel(voltsIndex);
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    if (!(interval > 0)) return Failed(QV_TEXT("The log has no time base a trace can be drawn at."));
    if (!(voltsPerUnit > 0)) return Failed(QV_TEXT("The channel was at GND in the log."));
    const int across = ScreenPairs(timeBase, true);
    // One pair more than the screen spans, as across steps need across + 1 points. The minimum is
    // taken in 64 bits, before the narrowing cast.
    const std::size_t pairs = static_cast<std::size_t>(
        std::min<std::uint64_t>(info.pairCount, static_cast<std::uint64_t>(across) + 1));
    if (pairs < 2) return Failed(QV_TEXT("The log holds too few samples."));

    std::vector<std::uint8_t> raw(2 * pairs);
    if (!log.Seek(info.bodyOffset) || !log.ReadExact(raw.data(), raw.size()))
        return Failed(QV_TEXT("The log could not be read."));
    const int firmware = firmwareOfId ? firmwareOfId(info.idText.c_str()) : -1;
    const LogConversion conversion = MakeLogConversion(*record, firmware, {info.ch1ZeroOffsets, info.ch2ZeroOffsets});
    std::array<std::vector<int>, kChannelCount> values;
    // The conversion fills both channels, so both need room although one is used.
    for (std::vector<int>& v : values) v.resize(pairs);
    ConvertLogPairs(raw.data(), pairs, conversion, {values[0].data(), values[1].data()});

    ReferenceLoad r;
    r.trace = ReferenceFromScreenValues(values[static_cast<std::size_t>(channel)].data(), pairs, voltsPerUnit,
                                        interval, across, 180, FileNameOfPath(path) + (channel == 0 ? " CH1" : " CH2"));
    // The trace stays filled in even when it is not drawable, so ok has to be tested before it is
    // used.
    r.ok = IsDrawable(r.trace);
    if (!r.ok) r.error = QV_TEXT("The log holds no trace to draw.");
    return r;
}

}  // namespace qv
