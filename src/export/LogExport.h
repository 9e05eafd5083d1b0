#pragma once
// Exporting a log file: the log read through the log reader with its checks,
// its body streamed block by block through the log conversion into the
// writer of each output's format (ExportFormats.h). Memory stays at a few
// blocks whatever the log's length. Nothing is written unless the whole
// export succeeds: every output is written beside its place and all are put
// in place together at the end, or none (see StagedFileWriter), so a bad log
// or one output that cannot be made leaves no file behind.
//
// The values are those a playback of the log shows, converted with what the
// log recorded (the zero offsets in its header, the centre of the instrument
// it names), so they do not depend on the instrument connected now; the
// flat-signal squeeze, which calms the trace on screen, is not applied to
// numbers meant for measurement.
#include <cstdint>
#include <string>
#include <vector>

#include "export/SampleWriter.h"
#include "model/ProbeFactors.h"
#include "recording/LogReader.h"
#include "settings/SettingsRecord.h"

namespace qv {

struct ExportFormat;

// Pairs whose time t = index * time per pair satisfies start <= t < end.
struct ExportRange {
    double startSeconds = 0;
    double endSeconds = -1;  // negative: to the end of the log
};

struct ExportOutput {
    ExportOutput() = default;
    ExportOutput(const ExportFormat* f, std::string p, const ExportOptions& o = {})
        : format(f), path(std::move(p)), options(o) {}

    const ExportFormat* format = nullptr;  // a row of ExportFormats()
    std::string path;
    ExportOptions options;  // what the format takes of them
};

struct ExportRequest {
    std::string logPath;
    // The CSV's and the WAV's files (empty: none), written before outputs:
    // the two formats every caller has, by name.
    std::string csvPath;
    std::string wavPath;
    std::vector<ExportOutput> outputs;
    ExportRange range;
    // Each channel's probe factor (model/ProbeFactors.h): the volts written
    // are at the probe's tip. A log holds none; the caller says it.
    ProbeFactors probes = kNoProbes;
};

enum class ExportStatus {
    Ok,
    CannotOpen,   // the log cannot be opened or is not a regular file
    InvalidLog,   // "Invalid log data."
    CannotWrite,  // an output could not be created or written
    NotInFormat,  // an output's format cannot hold the export (too long for a WAV)
};

struct ExportOutcome {
    ExportStatus status = ExportStatus::Ok;
    std::string message;  // for the user; empty when Ok
    std::uint64_t firstPair = 0;
    std::uint64_t pairs = 0;  // pairs written to each output
};

// Refuses, before anything is written, an output that names the log's own
// file (which the export would replace) or the file of another output
// (whose export would be lost under it) as CannotWrite.
ExportOutcome ExportLog(const ExportRequest& request);

// Two of the files an export names that are one file, however their paths
// are spelt (FileIdentity, platform/FileAccess.h): an output and the log
// (withLog; second is the output), or outputs first and second (indices of
// outputs).
struct OutputClash {
    bool found = false;
    bool withLog = false;
    std::size_t first = 0;
    std::size_t second = 0;
};
OutputClash FindOutputClash(const std::string& logPath, const std::vector<ExportOutput>& outputs);

// The pair indices [first, end) of a range in a log of pairCount pairs at
// microsecondsPerPair; a log whose time base records no time (0) has every
// pair at time 0.
void RangePairs(const ExportRange& range, std::int64_t microsecondsPerPair, std::uint64_t pairCount,
                std::uint64_t& first, std::uint64_t& end);

// The commented header of a CSV: the log's name and settings, the probes
// it is read through, the instrument and calibration it was recorded with,
// and the pairs exported. Texts from the file are shown with control
// characters replaced.
std::vector<std::string> LogSettingsComments(const std::string& logName, const LogHeaderInfo& info,
                                             const SettingsRecord& record, std::uint64_t firstPair,
                                             std::uint64_t pairs, const ProbeFactors& probes = kNoProbes);

}  // namespace qv
