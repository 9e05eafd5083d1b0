// Loading a one-hour log recorded at "2,5 ms/div" (250 us per pair: 14.4
// million pairs, about 29 MB) against reading the same file into memory.
//
// Targets: the playback load takes at most 3x the time of the plain read in
// the same run (1.74-1.80x when playback converted the whole log into two
// int arrays; it must not get worse), and its peak memory stays under 1.00x
// those arrays (it now keeps the raw body: about the file's size, a quarter
// of them). BM_LoadVsRead measures both side by side and reports time_ratio,
// peak_ratio (against the arrays) and peak_per_file; the other benchmarks
// give the separate figures, BM_LoadLog the load into arrays that
// LoadLogBody still offers.
//
// Both sides allocate their memory fresh each iteration (bench/HourLog.h);
// BM_ReadFileReusedBuffer shows the read into an already-faulted buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/HourLog.h"
#include "recording/LogBody.h"
#include "recording/LogFormat.h"
#include "recording/LogPlayback.h"
#include "recording/LogReader.h"

namespace {

using qvbench::kPairs;
using qvtest::ProcStatusKb;
using qvtest::ResetPeakResident;
using qvbench::Seconds;

// The hour log with the conversion the loader is measured with.
class LogFixture {
public:
    LogFixture() {
        for (int b = 0; b < 256; ++b) {
            m_conversion.channels[0].table[b] = static_cast<int>(1.7636493f * static_cast<float>(b - 112));
            m_conversion.channels[1].table[b] = static_cast<int>(2.2045617f * static_cast<float>(b - 112));
        }
        m_conversion.channels[0].squeezeThreshold = 2;
        m_conversion.channels[1].squeezeThreshold = 6;
    }
    const std::string& Path() const { return m_log.Path(); }
    std::size_t Size() const { return m_log.Size(); }
    const qv::LogConversion& Conversion() const { return m_conversion; }

private:
    qvbench::HourLog m_log;
    qv::LogConversion m_conversion;
};

LogFixture& Fixture() {
    static LogFixture fixture;
    return fixture;
}

qv::LogSamples LoadWholeLog(const std::string& path, const qv::LogConversion& conversion) {
    qv::LogReader reader;
    qv::LogHeaderInfo info;
    qv::LogSamples samples;
    if (!reader.Open(path) || !qv::ReadLogHeader(reader, info) ||
        qv::LoadLogBody(reader, info.pairCount, conversion, samples) != qv::LogLoadResult::Ok ||
        samples.count != kPairs)
        std::abort();
    return samples;
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
    LogFixture& f = Fixture();
    for (auto _ : state) qvbench::PlainReadSeconds(f.Path(), f.Size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Size()));
}

void BM_ReadFileReusedBuffer(benchmark::State& state) {
    LogFixture& f = Fixture();
    std::vector<std::uint8_t> data(f.Size(), 1);  // faulted in once, outside the loop
    for (auto _ : state) {
        std::ifstream in(f.Path(), std::ios::binary);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Size()));
}

void BM_LoadLog(benchmark::State& state) {
    LogFixture& f = Fixture();
    for (auto _ : state) {
        qv::LogSamples s = LoadWholeLog(f.Path(), f.Conversion());
        benchmark::DoNotOptimize(s.channels[0].get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Size()));
}

// A log whose channels are both flat needs the second pass over the file.
void BM_LoadLogBothChannelsSqueezed(benchmark::State& state) {
    LogFixture& f = Fixture();
    qv::LogConversion conv = f.Conversion();
    conv.channels[0].squeezeThreshold = 256;
    conv.channels[1].squeezeThreshold = 256;
    for (auto _ : state) {
        qv::LogSamples s = LoadWholeLog(f.Path(), conv);
        benchmark::DoNotOptimize(s.channels[0].get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Size()));
}

// What playback now keeps: the raw body, converted window by window.
qv::LogPlayback LoadPlayback(const std::string& path, const qv::LogConversion& conversion) {
    qv::LogReader reader;
    qv::LogHeaderInfo info;
    qv::LogPlayback p;
    if (!reader.Open(path) || !qv::ReadLogHeader(reader, info) ||
        qv::LoadLogPlayback(reader, info.pairCount, conversion, nullptr, p) != qv::LogLoadResult::Ok ||
        p.Pairs() != kPairs)
        std::abort();
    return p;
}

// Read and load alternately in each iteration, so both see the same machine
// state; the iteration time is the load's.
void BM_LoadVsRead(benchmark::State& state) {
    LogFixture& f = Fixture();
    double readTotal = 0, loadTotal = 0;
    long peakKb = 0;
    for (auto _ : state) {
        readTotal += qvbench::PlainReadSeconds(f.Path(), f.Size());

        const bool peakKnown = ResetPeakResident();
        const long before = ProcStatusKb("VmRSS:");
        const auto t0 = std::chrono::steady_clock::now();
        {
            qv::LogPlayback p = LoadPlayback(f.Path(), f.Conversion());
            const double took = Seconds(t0);
            loadTotal += took;
            state.SetIterationTime(took);
            const long peak = ProcStatusKb("VmHWM:");
            if (peakKnown && before >= 0 && peak >= 0 && peak - before > peakKb) peakKb = peak - before;
        }
    }
    const double arraysKb = 2.0 * kPairs * sizeof(int) / 1024.0;
    state.counters["read_ms"] = 1e3 * readTotal / static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1e3 * loadTotal / static_cast<double>(state.iterations());
    state.counters["time_ratio"] = loadTotal / readTotal;  // target: 3 or less
    state.counters["peak_MiB"] = peakKb / 1024.0;
    state.counters["peak_ratio"] = peakKb / arraysKb;      // against the two int arrays playback once held
    state.counters["peak_per_file"] = peakKb / (f.Size() / 1024.0);  // playback keeps the body: about 1
}

BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFileReusedBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLogBothChannelsSqueezed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadVsRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return qvbench::RunBenchmarks(argc, argv, [] { Fixture(); });
}
