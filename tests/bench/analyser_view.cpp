// The analyser's first full view of a one-hour log recorded at "2,5 ms/div"
// (14.4 million pairs, about 29 MB): loading it through the program's log
// reader, building both min/max summaries and drawing the whole hour into a
// 1000-pixel plot, against reading the same file into memory in the same
// run. Memory is fresh in every iteration, as for a program opening a log:
// the allocator's mmap threshold is pinned to its start-up value (see
// logload.cpp). BM_FirstViewVsRead reports first_view_ms (target: under 1000) and
// view_ratio (the first view over the plain read). tools/measure-analyser-
// first-view.sh times the real program under Xvfb.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "analyser/AnalysedLog.h"
#include "analyser/MinMaxSummary.h"
#include "analyser/PlotDrawing.h"
#include "analyser/RangeMeasurements.h"
#include "recording/LogFormat.h"
#include "screen/RecordingSurface.h"
#include "settings/SettingsRecord.h"

namespace {

constexpr std::size_t kPairs = 14400000;  // 3600 s / 250 us

class HourLog {
public:
    HourLog() {
        char dir[] = "/tmp/qv_analyser_bench_XXXXXX";
        if (::mkdtemp(dir) == nullptr) std::abort();
        m_dir = dir;
        m_path = m_dir + "/hour.log";
        qv::SettingsRecord record;
        record.timeBase = 12;
        qv::LogHeader header;
        header.settings = qv::EncodeSettingsRecord(record);
        const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
        std::vector<std::uint8_t> file(image.begin(), image.end());
        file.reserve(file.size() + 2 * kPairs);
        unsigned noise = 1;
        for (std::size_t i = 0; i < kPairs; ++i) {
            noise = noise * 1103515245u + 12345u;
            const double t = static_cast<double>(i) * 250e-6;
            // Stream bytes: a 50 Hz sine with noise and a 10 Hz square, scaled
            // by the stream rule as a recording stores them.
            const int sine = 112 + static_cast<int>(60.0 * std::sin(2 * M_PI * 50.0 * t)) + static_cast<int>(noise >> 29);
            const int square = (i / 200) % 2 ? 150 : 70;
            file.push_back(qv::ScaleStreamByte(static_cast<std::uint8_t>(sine)));
            file.push_back(qv::ScaleStreamByte(static_cast<std::uint8_t>(square)));
        }
        std::FILE* f = std::fopen(m_path.c_str(), "wb");
        if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0)
            std::abort();
        m_size = file.size();
    }
    ~HourLog() {
        ::unlink(m_path.c_str());
        ::rmdir(m_dir.c_str());
    }
    const std::string& Path() const { return m_path; }
    std::size_t Size() const { return m_size; }

private:
    std::string m_dir, m_path;
    std::size_t m_size = 0;
};

HourLog& Log() {
    static HourLog log;
    return log;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ReadWholeFile(const std::string& path, std::size_t size) {
    std::unique_ptr<char[]> data(new char[size]);
    std::ifstream in(path, std::ios::binary);
    in.read(data.get(), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != size) std::abort();
    benchmark::DoNotOptimize(data.get());
}

// Everything the analyser does between File > Open and the first picture.
std::size_t FirstView(const std::string& path) {
    qv::AnalysedLog log;
    if (log.Load(path) != qv::AnalysedLogResult::Ok || log.Count() != kPairs) std::abort();
    const qv::MinMaxSummary ch1(log.Channel(0), log.Count());
    const qv::MinMaxSummary ch2(log.Channel(1), log.Count());
    qv::AnalyserScene scene;
    scene.log = &log;
    scene.summary[0] = &ch1;
    scene.summary[1] = &ch2;
    scene.width = 1096;
    scene.height = 560;
    qv::PlotLayout layout;
    layout.width = scene.width;
    layout.height = scene.height;
    scene.window.Reset(log.Count(), layout.PlotWidth());
    qv::RecordingSurface surface;
    qv::DrawAnalyserPlot(surface, scene);
    return surface.Primitives().size();
}

void BM_ReadFile(benchmark::State& state) {
    for (auto _ : state) ReadWholeFile(Log().Path(), Log().Size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Log().Size()));
}

void BM_FirstView(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(FirstView(Log().Path()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Log().Size()));
}

// Drawing only: the whole hour again, as every repaint of the whole view does.
void BM_RedrawWholeHour(benchmark::State& state) {
    qv::AnalysedLog log;
    if (log.Load(Log().Path()) != qv::AnalysedLogResult::Ok) std::abort();
    const qv::MinMaxSummary ch1(log.Channel(0), log.Count()), ch2(log.Channel(1), log.Count());
    qv::AnalyserScene scene;
    scene.log = &log;
    scene.summary[0] = &ch1;
    scene.summary[1] = &ch2;
    scene.width = 1096;
    scene.height = 560;
    scene.window.Reset(log.Count(), 1000);
    qv::RecordingSurface surface;
    for (auto _ : state) {
        surface.Reset();
        qv::DrawAnalyserPlot(surface, scene);
    }
}

// The measurements of both channels with X1 and X2 at the two ends of the hour.
void BM_MeasureWholeHour(benchmark::State& state) {
    qv::AnalysedLog log;
    if (log.Load(Log().Path()) != qv::AnalysedLogResult::Ok) std::abort();
    const qv::MinMaxSummary ch1(log.Channel(0), log.Count()), ch2(log.Channel(1), log.Count());
    std::vector<float> volts;
    const qv::SampleRange all{0, log.Count()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::MeasureLogRange(log, ch1, 0, all, volts));
        benchmark::DoNotOptimize(qv::MeasureLogRange(log, ch2, 1, all, volts));
    }
}

void BM_FirstViewVsRead(benchmark::State& state) {
    double read = 0, view = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ReadWholeFile(Log().Path(), Log().Size());
        read += Seconds(t0);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FirstView(Log().Path()));
        const double took = Seconds(t0);
        view += took;
        state.SetIterationTime(took);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1e3 * read / n;
    state.counters["first_view_ms"] = 1e3 * view / n;  // target: under 1000
    state.counters["view_ratio"] = view / read;
}

BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawWholeHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureWholeHour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstViewVsRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // glibc's start-up value, kept fixed
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Log();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
