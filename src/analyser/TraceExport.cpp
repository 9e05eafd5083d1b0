/*
 * Streams the screen values of a loaded log to one output through its format's writer: Begin with
 * the header, Pairs block by block, then Finish. The first step that fails ends the export, and
 * its error becomes the outcome.
 */
#include "analyser/TraceExport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analyser/AnalysedLog.h"
#include "export/ExportFormats.h"
#include "model/SampleGeometry.h"

namespace qv {

ExportOutcome ExportAnalysedValues(const AnalysedLog& log, const ExportOutput& output, std::size_t first,
                                   std::size_t end) {
    end = std::min(end, log.Count());
    first = std::min(first, end);
    ExportOutcome outcome;
    ExportHeader header;
    // The writers count time in whole microseconds: a step of another
    // length (a sigrok session's rate that does not divide a second into
    // them) is written rounded.
    header.microsecondsPerPair = std::llround(log.SampleInterval() * 1e6);
    header.pairCount = end - first;
    header.comments = log.TraceComments();
    // The probe's factor goes into the scale, so the values themselves are written as the log
    // holds them.
    for (int c = 0; c < kChannelCount; ++c)
        header.channels[static_cast<std::size_t>(c)].millivoltsPerUnit =
            MillivoltsPerScreenUnit(log.VoltsIndex(c)) * log.Probe(c);

    const std::unique_ptr<SampleWriter> writer = OpenFileWriter(output.path, FactoryOf(*output.format, output.options));
    const auto failed = [&](const WriteResult& r) {
        outcome.status = r.status == WriteStatus::NotInFormat ? ExportStatus::NotInFormat : ExportStatus::CannotWrite;
        outcome.message = r.error;
        return outcome;
    };
    WriteResult result = writer->Begin(header);
    if (!result.Ok()) return failed(result);
    // Fixed buffers keep the memory use independent of the range: 150000 pairs go out as 65536,
    // 65536 and 18928.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<int> values[kChannelCount] = {std::vector<int>(kBlock), std::vector<int>(kBlock)};
    for (std::size_t at = first; at < end;) {
        const std::size_t n = std::min(kBlock, end - at);
        for (int c = 0; c < kChannelCount; ++c) log.Read(c, at, n, values[c].data());
        SampleRun run;
        // Counted from the start of the log, not of the export: a range from pair 1000 begins with
        // 1000.
        run.firstPair = at;
        run.values = {values[0].data(), values[1].data()};
        run.count = n;
        result = writer->Pairs(run);
        if (!result.Ok()) return failed(result);
        at += n;
    }
    // An empty range skips the loop but still passes through Begin and Finish. The counts are
    // filled in only once Finish has succeeded.
    result = writer->Finish();
    if (!result.Ok()) return failed(result);
    outcome.firstPair = first;
    outcome.pairs = end - first;
    return outcome;
}

}  // namespace qv
