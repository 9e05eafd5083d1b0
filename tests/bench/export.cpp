// Exporting the one-hour "2,5 ms/div" log (14.4 million sample pairs) to CSV
// and to WAV through the converter's own code, against reading the same file
// into memory in the same run.
//
// Target: the CSV export runs at 20 million samples (pairs: one row each) a
// second or more, with memory flat: its peak resident growth stays at a few
// buffers, whatever the log's length, while the plain read grows by the
// whole file. BM_ExportVsRead reports pairs_per_s, time_ratio against the
// read, and both peak growths; the outputs go to the log's scratch folder
// and are removed after each iteration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench/HourLog.h"
#include "export/ExportFormats.h"
#include "export/LogExport.h"

namespace {

using qvbench::kPairs;

qvbench::HourLog& Log() {
    static qvbench::HourLog log;
    return log;
}

void Export(const std::string& csv, const std::string& wav) {
    qv::ExportRequest request;
    request.logPath = Log().Path();
    request.csvPath = csv;
    request.wavPath = wav;
    const qv::ExportOutcome outcome = qv::ExportLog(request);
    if (outcome.status != qv::ExportStatus::Ok || outcome.pairs != kPairs) std::abort();
}

// Peak resident growth in KiB while f runs, and its time.
template <typename F>
long PeakGrowthKb(F&& f, double& seconds) {
    const bool known = qvtest::ResetPeakResident();
    const long before = qvtest::ProcStatusKb("VmRSS:");
    const auto t0 = std::chrono::steady_clock::now();
    f();
    seconds = qvbench::Seconds(t0);
    const long peak = qvtest::ProcStatusKb("VmHWM:");
    return known && before >= 0 && peak >= 0 ? peak - before : -1;
}

void Compare(benchmark::State& state, bool csv) {
    qvbench::HourLog& log = Log();
    const std::string out = log.Dir() + (csv ? "/hour.csv" : "/hour.wav");
    double readTotal = 0, exportTotal = 0;
    long readPeak = 0, exportPeak = 0;
    std::uint64_t outBytes = 0;
    for (auto _ : state) {
        double t = 0;
        readPeak = std::max(readPeak, PeakGrowthKb([&] { qvbench::PlainReadSeconds(log.Path(), log.Size()); }, t));
        readTotal += t;
        exportPeak = std::max(exportPeak, PeakGrowthKb([&] { Export(csv ? out : "", csv ? "" : out); }, t));
        exportTotal += t;
        state.SetIterationTime(t);
        std::ifstream sized(out, std::ios::binary | std::ios::ate);
        outBytes = static_cast<std::uint64_t>(sized.tellg());
        ::unlink(out.c_str());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1e3 * readTotal / n;
    state.counters["export_ms"] = 1e3 * exportTotal / n;
    state.counters["pairs_per_s"] = kPairs * n / exportTotal;  // target: 20e6 or more
    state.counters["time_ratio"] = exportTotal / readTotal;
    state.counters["read_peak_MiB"] = readPeak / 1024.0;
    state.counters["export_peak_MiB"] = exportPeak / 1024.0;  // target: flat, a few MiB
    state.counters["peak_ratio"] = readPeak > 0 ? static_cast<double>(exportPeak) / readPeak : 0;
    state.counters["output_MiB"] = static_cast<double>(outBytes) / (1024.0 * 1024.0);
}

// Seconds to write size bytes with plain fwrite in pieces of 1 MiB: what
// any writer of a file of that size costs at least.
double PlainWriteSeconds(const std::string& path, std::uint64_t size) {
    std::vector<char> piece(1 << 20, 'x');
    const auto t0 = std::chrono::steady_clock::now();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    for (std::uint64_t done = 0; done < size; done += piece.size())
        std::fwrite(piece.data(), 1, static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - done)), f);
    std::fclose(f);
    const double seconds = qvbench::Seconds(t0);
    ::unlink(path.c_str());
    return seconds;
}

// Target for every format: within 2x of the plain fwrite of its bytes
// (write_ratio), and the CSV at 20 million pairs a second or more.
void FormatVsWrite(benchmark::State& state, const char* name, qv::ExportOptions options = {}) {
    qvbench::HourLog& log = Log();
    const qv::ExportFormat* format = qv::FindFormatByName(name);
    if (!format) {
        state.SkipWithError("format not built");
        return;
    }
    const std::string out = log.Dir() + "/hour." + format->extensions[0];
    double exportTotal = 0, writeTotal = 0;
    long peak = 0;
    std::uint64_t outBytes = 0;
    for (auto _ : state) {
        double t = 0;
        peak = std::max(peak, PeakGrowthKb(
                                  [&] {
                                      qv::ExportRequest request;
                                      request.logPath = log.Path();
                                      request.outputs.push_back({format, out, options});
                                      const qv::ExportOutcome outcome = qv::ExportLog(request);
                                      if (outcome.status != qv::ExportStatus::Ok || outcome.pairs != kPairs)
                                          std::abort();
                                  },
                                  t));
        exportTotal += t;
        state.SetIterationTime(t);
        std::ifstream sized(out, std::ios::binary | std::ios::ate);
        outBytes = static_cast<std::uint64_t>(sized.tellg());
        ::unlink(out.c_str());
        writeTotal += PlainWriteSeconds(out, outBytes);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["export_ms"] = 1e3 * exportTotal / n;
    state.counters["fwrite_ms"] = 1e3 * writeTotal / n;
    state.counters["write_ratio"] = exportTotal / writeTotal;  // target: 2 or less
    state.counters["pairs_per_s"] = kPairs * n / exportTotal;
    state.counters["export_peak_MiB"] = peak / 1024.0;
    state.counters["output_MiB"] = static_cast<double>(outBytes) / (1024.0 * 1024.0);
}

void BM_CsvExportVsRead(benchmark::State& state) { Compare(state, true); }
void BM_WavExportVsRead(benchmark::State& state) { Compare(state, false); }

BENCHMARK(BM_CsvExportVsRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_WavExportVsRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FormatVsWrite, csv, "csv")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FormatVsWrite, csv_semicolon_comma, "csv", qv::ExportOptions{';', ',', false})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FormatVsWrite, npy, "npy")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FormatVsWrite, npy32, "npy", qv::ExportOptions{',', '.', true})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FormatVsWrite, sr, "sr")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(FormatVsWrite, mat, "mat")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::RunBenchmarks(argc, argv, [] { Log(); });
}
