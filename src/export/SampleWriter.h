#pragma once
// What every export format writes through: Begin with the header, Pairs for
// each run of sample pairs in order (as many runs as the caller likes, so an
// hour-long log streams through a few blocks of memory), Finish at the end.
// Each step says whether it worked and, if not, why; after a failure the
// later steps fail too and write nothing more.
//
//     std::unique_ptr<qv::SampleWriter> out = qv::OpenFileWriter(path, format->make);
//     out->Begin(header);
//     out->Pairs(run);                     // any number of times
//     if (!out->Finish().Ok()) ...         // the file exists only now
//
// A run's values are screen values, the playback arrays' units: a pair's
// volts are value * millivoltsPerUnit / 1000 of its channel and its time is
// its index * microsecondsPerPair. Integers, so every format can write them
// exactly (the CSV does); ExportHeader::Seconds and ::Volts give the same
// numbers as doubles for a format that stores floating point.
//
// Toolkit-free. Thread-compatible: one writer per thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/ByteSink.h"
#include "model/FrontPanel.h"

namespace qv {

struct ExportChannel {
    std::string name;                    // "CH1", as the scope labels it
    std::int32_t millivoltsPerUnit = 0;  // its V/div's volts per screen value; 0 for "GND"
};

struct ExportHeader {
    std::int64_t microsecondsPerPair = 0;  // the time step; 0: a time base that records no time
    // Pairs the runs hold in all: a format whose header holds its sizes (the
    // WAV) writes it first and fails unless exactly this many come.
    std::uint64_t pairCount = 0;
    // Lines of text about the source (a log's name and settings), for
    // formats that carry comments.
    std::vector<std::string> comments;
    std::array<ExportChannel, kChannelCount> channels{{{"CH1", 0}, {"CH2", 0}}};

    double Seconds(std::uint64_t pair) const {
        return static_cast<double>(pair) * static_cast<double>(microsecondsPerPair) * 1e-6;
    }
    double Volts(int channel, int value) const {
        return value * static_cast<double>(channels[static_cast<std::size_t>(channel)].millivoltsPerUnit) * 1e-3;
    }
};

// count pairs from index firstPair on; values[c][k] is channel c's screen
// value of pair firstPair + k. block numbers the capture a run belongs to,
// for a writer asked to write it (a capture program's blocks; 0 otherwise).
struct SampleRun {
    std::uint64_t block = 0;
    std::uint64_t firstPair = 0;
    std::array<const int*, kChannelCount> values{};
    std::size_t count = 0;
};

enum class WriteStatus {
    Ok,
    CannotWrite,  // the bytes could not be taken (the sink or the file failed)
    NotInFormat,  // the format cannot hold this export (too long for a WAV's sizes)
};

struct WriteResult {
    WriteStatus status = WriteStatus::Ok;
    std::string error;  // for the user, without the file's name; empty when Ok

    bool Ok() const { return status == WriteStatus::Ok; }
    static WriteResult Done() { return {}; }
    static WriteResult CannotWrite() { return {WriteStatus::CannotWrite, "cannot be written"}; }
    static WriteResult NotInFormat(std::string why) { return {WriteStatus::NotInFormat, std::move(why)}; }
};

class SampleWriter {
public:
    virtual ~SampleWriter() = default;
    virtual WriteResult Begin(const ExportHeader& header) = 0;
    virtual WriteResult Pairs(const SampleRun& run) = 0;
    // Hands over the last bytes; a file appears now, whole, or not at all.
    virtual WriteResult Finish() = 0;
};

// What a caller may choose of an export's files, one set for every format:
// each takes what concerns it and ignores the rest (the converter's
// --separator, --decimal and --float32).
struct ExportOptions {
    char separator = ',';  // CSV: between the columns, ',', ';' or '\t'
    char decimal = '.';    // CSV: '.' or ','; a decimal comma needs another separator
    bool float32 = false;  // NumPy: 32-bit floats rather than 64-bit ones
};

// A format's writer into a sink: a row of the format table (ExportFormats.h),
// or a writer made with options of its own (a CSV with a block column).
using WriterFactory = std::function<std::unique_ptr<SampleWriter>(ByteSink&)>;

// A writer into the file at path that appears, or replaces a file of that
// name, only when Finish succeeds; any failure removes what was written at
// once, and so does destroying the writer before Finish. Its errors start
// with the path and end with the system's reason.
std::unique_ptr<SampleWriter> OpenFileWriter(const std::string& path, const WriterFactory& make);

// The same writer for one of several files that appear together or not at
// all: its Finish leaves the file complete beside its place, and
// CommitFileWriters puts every one in place once all have finished. A
// writer destroyed before that leaves nothing.
class StagedFileWriter : public SampleWriter {
public:
    StagedFileWriter(const std::string& path, const WriterFactory& make);
    ~StagedFileWriter() override;
    WriteResult Begin(const ExportHeader& header) override;
    WriteResult Pairs(const SampleRun& run) override;
    WriteResult Finish() override;

private:
    friend WriteResult CommitFileWriters(const std::vector<StagedFileWriter*>& writers);
    template <typename F>
    WriteResult Step(F&& step);
    WriteResult Fail(WriteResult result);

    std::string m_path;
    std::unique_ptr<FileSink> m_file;
    std::unique_ptr<SampleWriter> m_writer;
    WriteResult m_failed;
};

// Every finished writer's file in place, in order, or none of them (see
// CommitReplacements, platform/ReplaceFile.h); the error names the file that
// could not be put in place. A writer that has not finished fails it.
WriteResult CommitFileWriters(const std::vector<StagedFileWriter*>& writers);

}  // namespace qv
