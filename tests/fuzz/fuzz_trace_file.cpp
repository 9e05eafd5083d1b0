// The trace reader fed any bytes (its formats are told by the first bytes,
// so one target reaches all three): a read either succeeds with two
// channels of equal length, finite volts and a step that is a number, or
// fails with a message and leaves the trace as it was.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "export/ExportFormats.h"
#include "export/TraceFileReader.h"

namespace {

// Each readable format's file of a few pairs, as our writers write it.
void WriteSeeds(const std::string& dir) {
    const int ch1[] = {0, 5, -7, 511, -600, 3};
    const int ch2[] = {100, -1, 0, -512, 3, 9};
    qv::ExportHeader header;
    header.microsecondsPerPair = 400;
    header.pairCount = 6;
    header.comments = {"Quarvix log: a.log", "CH1: ON, DC, 1 V/div"};
    header.channels[0].millivoltsPerUnit = 40;
    header.channels[1].millivoltsPerUnit = 4;
    qv::ExportOptions semicolonComma, float32;
    semicolonComma.separator = ';';
    semicolonComma.decimal = ',';
    float32.float32 = true;
    const struct {
        const char* format;
        qv::ExportOptions options;
        const char* seed;
    } seeds[] = {{"csv", {}, "a.csv"}, {"csv", semicolonComma, "de.csv"}, {"npy", {}, "a.npy"},
                 {"npy", float32, "f4.npy"}, {"sr", {}, "a.sr"}};
    for (const auto& s : seeds) {
        const qv::ExportFormat* format = qv::FindFormatByName(s.format);
        if (!format) continue;
        qv::StringSink sink;
        const std::unique_ptr<qv::SampleWriter> writer = qv::FactoryOf(*format, s.options)(sink);
        qv::SampleRun run;
        run.values = {ch1, ch2};
        run.count = 6;
        if (writer->Begin(header).Ok() && writer->Pairs(run).Ok() && writer->Finish().Ok())
            qvfuzz::WriteSeed(dir, s.seed, qvfuzz::ToBytes(sink.text));
    }
    qvfuzz::WriteSeed(dir, "blocks.csv", qvfuzz::ToBytes("block\ttime_s\tch1_V\tch2_V\n1\t0.1\t1\t2\n2\t0\t1e3\t-0,5\n"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string dir = qvfuzz::SeedFolder();
    if (!dir.empty()) WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::TraceFile trace;
    trace.format = "before";
    const qv::TraceReadResult read = qv::ReadTraceBytes(data, size, trace);
    if (!read.Ok()) {
        QVFUZZ_CHECK(!read.error.empty());
        QVFUZZ_CHECK(trace.format == "before" && trace.Count() == 0);
        return 0;
    }
    QVFUZZ_CHECK(read.error.empty());
    QVFUZZ_CHECK(trace.format == "csv" || trace.format == "npy" || trace.format == "sr");
    QVFUZZ_CHECK(trace.volts[0].size() == trace.volts[1].size());
    QVFUZZ_CHECK(trace.Count() <= qv::kMaxTracePairs);
    QVFUZZ_CHECK(std::isfinite(trace.secondsPerPair) && std::isfinite(trace.startSeconds));
    for (const std::vector<double>& channel : trace.volts)
        for (const double v : channel) QVFUZZ_CHECK(std::isfinite(v));
    for (std::size_t i = 0; i < trace.blockStarts.size(); ++i)
        QVFUZZ_CHECK(trace.blockStarts[i] < trace.Count() && (i == 0 ? trace.blockStarts[i] == 0
                                                                      : trace.blockStarts[i] > trace.blockStarts[i - 1]));
    return 0;
}
