/*
 * Turns a recorded log into one or more output files in a single pass over its samples. ExportLog
 * rules out clashing paths, decodes the log's header, turns the time range into pair indices and
 * then hands each converted block to every staged writer. The export header, with its pair count
 * and comment lines, is complete before the first writer begins. A step that fails returns at once
 * through Failure, and the writers' destructors then discard what was staged. Only after every
 * writer has finished does the commit put the files in place.
 */
#include "export/LogExport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "device/Protocol.h"
#include "export/ExportFormats.h"
#include "export/LogExportScale.h"
#include "export/SampleWriter.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"
#include "platform/FileFolders.h"
#include "platform/FileAccess.h"
#include "recording/LogBody.h"
#include "settings/SettingsRefresh.h"

namespace qv {

namespace {

// Pairs read and converted at a time: large enough that reads and calls do
// not matter, small enough to stay in the cache.
constexpr std::size_t kBlockPairs = 32 * 1024;

const char kInvalidLog[] = "Invalid log data.";

// A line break in a file name or instrument text would otherwise split a comment line in two. The
// cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would count as
// negative and be replaced.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// The index comes from the log's settings, so one outside the table gives "?" instead of a lookup
// past its end.
const char* VoltsName(int index) { return IsVoltsIndex(index) ? NearestVoltsScale(index).label : "?"; }
const char* TimeBaseName(int index) { return IsTimeBaseIndex(index) ? TimeBaseAt(index).label : "?"; }

std::string ChannelText(bool on, bool ac, bool invert, int volts, int probe) {
    std::string s = std::string(on ? "ON" : "OFF") + ", " + (ac ? "AC" : "DC") + ", " +
                    VoltsName(volts);
    if (invert) s += ", inverted on screen";
    return s + ProbeComment(volts, probe);
}

// offsets must point to at least kLogZeroOffsetCount values.
std::string OffsetsText(const std::int32_t* offsets) {
    std::string s;
    for (std::size_t i = 0; i < kLogZeroOffsetCount; ++i) s += (i ? " " : "") + std::to_string(offsets[i]);
    return s;
}

// Seconds to a pair index, rounded up: the first pair at or after the time.
std::uint64_t PairAtOrAfter(double seconds, std::int64_t step, std::uint64_t pairCount) {
    if (!(seconds > 0)) return 0;  // also NaN
    // At 100 us per pair, 0.00025 s gives 2.5 and so pair 3. A time of 0.0003 s gives 3, and
    // taking off 1e-9 keeps a rounding error just above 3 from being raised to pair 4.
    const double pairs = std::ceil(seconds * 1e6 / static_cast<double>(step) - 1e-9);
    // Compared as doubles before the cast, because converting a value too large for the integer
    // type is undefined. Infinity ends up here as well.
    if (!(pairs < static_cast<double>(pairCount))) return pairCount;
    return static_cast<std::uint64_t>(pairs);
}

ExportOutcome Failure(ExportStatus status, std::string message) {
    ExportOutcome o;
    o.status = status;
    o.message = std::move(message);
    return o;
}

}  // namespace

// Both bounds round up the same way, which makes the range half-open: at 1000 us per pair, 0.5 to
// 1.5 s gives the pairs 500 to 1499. A following range that starts at 1.5 s begins with pair 1500,
// so the two neither overlap nor leave a gap.
void RangePairs(const ExportRange& range, std::int64_t microsecondsPerPair, std::uint64_t pairCount,
                std::uint64_t& first, std::uint64_t& end) {
    // With no time step there is nothing to divide by, so the range is ignored and the whole log
    // taken.
    if (microsecondsPerPair <= 0) {
        first = 0;
        end = pairCount;
        return;
    }
    first = PairAtOrAfter(range.startSeconds, microsecondsPerPair, pairCount);
    end = range.endSeconds < 0 ? pairCount : PairAtOrAfter(range.endSeconds, microsecondsPerPair, pairCount);
    // A range whose end lies before its start becomes empty; the caller's unsigned end - first
    // would otherwise wrap to a huge count.
    end = std::max(end, first);
}

// The lines carry no comment marker of their own. firstPair and pairs describe the exported part,
// while the last line also gives the log's full count from info.
std::vector<std::string> LogSettingsComments(const std::string& logName, const LogHeaderInfo& info,
                                             const SettingsRecord& r, std::uint64_t firstPair, std::uint64_t pairs,
                                             const ProbeFactors& probes) {
    const std::int64_t step = RecordTimeStep(r.timeBase);
    std::vector<std::string> lines;
    lines.push_back("Quarvix log: " + Printable(logName));
    lines.push_back(std::string("time base: ") + TimeBaseName(r.timeBase) + ", " +
                    std::to_string(step) + " us per sample pair");
    lines.push_back("CH1: " + ChannelText(r.ch1On, r.ch1Ac, r.ch1Invert, r.ch1Volts, probes[0]));
    lines.push_back("CH2: " + ChannelText(r.ch2On, r.ch2Ac, r.ch2Invert, r.ch2Volts, probes[1]));
    lines.push_back(std::string("trigger: ") + (r.triggerSource == 0   ? "CH1"
                                                : r.triggerSource == 1 ? "CH2"
                                                                       : "Line") +
                    ", " + (r.triggerRising ? "Rising" : "Falling"));
    lines.push_back("instrument: " + Printable(info.idText));
    lines.push_back("calibration file: " + Printable(info.calFileName));
    lines.push_back("zero offsets CH1: " + OffsetsText(info.ch1ZeroOffsets));
    lines.push_back("zero offsets CH2: " + OffsetsText(info.ch2ZeroOffsets));
    lines.push_back("sample pairs: " + std::to_string(pairs) + " from pair " + std::to_string(firstPair) + " of " +
                    std::to_string(info.pairCount));
    return lines;
}

// A clash with the log is reported ahead of any between outputs. Among outputs the lowest first
// index wins: for the files a, b, a the result is first 0 and second 2. With withLog set, first
// stays 0 and means nothing.
OutputClash FindOutputClash(const std::string& logPath, const std::vector<ExportOutput>& outputs) {
    OutputClash clash;
    const std::string log = FileIdentity(logPath);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        files.push_back(FileIdentity(outputs[i].path));
        if (files[i] == log) {
            clash.found = clash.withLog = true;
            clash.second = i;
            return clash;
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (files[i] != files[j]) continue;
            clash.found = true;
            clash.first = i;
            clash.second = j;
            return clash;
        }
    }
    return clash;
}

ExportOutcome ExportLog(const ExportRequest& request) {
    std::vector<ExportOutput> outputs;
    // The csv and wav rows are in the table in every build, so these two lookups do not give null.
    // The formats in request.outputs must not be null either, since they are dereferenced below.
    if (!request.csvPath.empty()) outputs.push_back({FindFormatByName("csv"), request.csvPath});
    if (!request.wavPath.empty()) outputs.push_back({FindFormatByName("wav"), request.wavPath});
    outputs.insert(outputs.end(), request.outputs.begin(), request.outputs.end());
    const OutputClash clash = FindOutputClash(request.logPath, outputs);
    if (clash.found)
        return Failure(ExportStatus::CannotWrite,
                       outputs[clash.second].path + ": the same file as " +
                           (clash.withLog ? "the log " + request.logPath : outputs[clash.first].path));

    LogReader log;
    if (!log.Open(request.logPath)) {
        // Saved at once, as building the message could change errno. When it is 0 the message goes
        // without a reason in brackets.
        const int error = errno;
        return Failure(ExportStatus::CannotOpen,
                       request.logPath + ": cannot be opened as a log file" +
                           (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()));
    }
    LogHeaderInfo info;
    if (!ReadLogHeader(log, info)) return Failure(ExportStatus::InvalidLog, request.logPath + ": " + kInvalidLog);
    const std::optional<SettingsRecord> decoded = DecodeLogSettings(info.settings);
    if (!decoded) return Failure(ExportStatus::InvalidLog, request.logPath + ": " + kInvalidLog);
    const SettingsRecord& record = *decoded;

    // A probe factor the table does not hold is refused before anything
    // is written, as an output that cannot be made would be.
    for (int c = 0; c < kChannelCount; ++c)
        if (!IsProbeFactor(request.probes[c]))
            return Failure(ExportStatus::CannotWrite, "CH" + std::to_string(c + 1) + ": no probe of factor " +
                                                          std::to_string(request.probes[c]));
    ExportHeader header = ExportHeaderOf(record, request.probes);
    std::uint64_t first = 0, end = 0;
    RangePairs(request.range, header.microsecondsPerPair, info.pairCount, first, end);
    const std::uint64_t count = end - first;
    // The number of pairs exported, not the log's own, and known to the writers from Begin on.
    header.pairCount = count;
    header.comments = LogSettingsComments(FileNameOfPath(request.logPath), info, record, first, count, request.probes);

    // Uses the offsets and the instrument version stored in the log itself.
    const LogConversion conversion =
        MakeLogConversion(record, VersionCodeFromId(info.idText.c_str()), {info.ch1ZeroOffsets, info.ch2ZeroOffsets});

    // Keeps NotInFormat apart from other write failures, so the caller can tell a format's limit
    // from a file that could not be written.
    const auto failed = [](const WriteResult& r) {
        return Failure(r.status == WriteStatus::NotInFormat ? ExportStatus::NotInFormat : ExportStatus::CannotWrite,
                       r.error);
    };
    // Writers that are destroyed uncommitted (any return below but the
    // last) leave no file; none is put in place before all have finished,
    // so a later output that fails takes the earlier ones with it.
    std::vector<std::unique_ptr<StagedFileWriter>> writers;
    for (const ExportOutput& output : outputs) {
        writers.push_back(std::make_unique<StagedFileWriter>(output.path, FactoryOf(*output.format, output.options)));
        const WriteResult begun = writers.back()->Begin(header);
        if (!begun.Ok()) return failed(begun);
    }

    // A pair takes two bytes, so pair 1000 starts 2000 bytes into the body.
    if (!log.Seek(info.bodyOffset + 2 * first))
        return Failure(ExportStatus::InvalidLog, request.logPath + ": " + kInvalidLog);
    std::vector<std::uint8_t> raw(2 * kBlockPairs);
    std::array<std::vector<int>, kChannelCount> values;
    for (std::vector<int>& v : values) v.resize(kBlockPairs);
    const std::array<int*, kChannelCount> out = {values[0].data(), values[1].data()};
    SampleRun run;
    // The same buffers as out, so each conversion fills what the writers read next. The vectors
    // must not be resized from here on, or both sets of pointers would dangle.
    run.values = {values[0].data(), values[1].data()};
    // An empty range skips the loop, but the writers still finish and are committed, giving
    // outputs without samples.
    for (std::uint64_t done = 0; done < count;) {
        // The last block is the remainder: 70000 pairs go as 32768, 32768 and 4464.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kBlockPairs));
        // The file may shrink while it is read: the pairs promised are no
        // longer there.
        if (!log.ReadExact(raw.data(), 2 * n))
            return Failure(ExportStatus::InvalidLog, request.logPath + ": " + kInvalidLog);
        ConvertLogPairs(raw.data(), n, conversion, out);
        // Counted from the start of the log, not of the range, so an export that begins at pair
        // 500 passes 500 with its first block.
        run.firstPair = first + done;
        run.count = n;
        for (const std::unique_ptr<StagedFileWriter>& writer : writers) {
            const WriteResult written = writer->Pairs(run);
            if (!written.Ok()) return failed(written);
        }
        done += n;
    }
    // Plain pointers for the commit; writers keeps ownership and must outlive it.
    std::vector<StagedFileWriter*> finishedWriters;
    for (const std::unique_ptr<StagedFileWriter>& writer : writers) {
        const WriteResult finished = writer->Finish();
        if (!finished.Ok()) return failed(finished);
        finishedWriters.push_back(writer.get());
    }
    const WriteResult committed = CommitFileWriters(finishedWriters);
    if (!committed.Ok()) return failed(committed);
    ExportOutcome ok;
    ok.firstPair = first;
    ok.pairs = count;
    return ok;
}

}  // namespace qv
