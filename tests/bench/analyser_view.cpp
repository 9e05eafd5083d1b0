// The analyser's first full view of a one-hour log recorded at "2,5 ms/div"
// (14.4 million pairs, about 29 MB): loading it through the program's log
// reader, building both min/max summaries and drawing the whole hour into a
// 1000-pixel plot, against reading the same file into memory in the same
// run, memory fresh in every iteration (bench/HourLog.h). BM_FirstViewVsRead reports first_view_ms (target: under 1000) and
// view_ratio (the first view over the plain read). tools/measure-analyser-
// first-view.sh times the real program under Xvfb.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "analyser/AnalysedLog.h"
#include "analyser/MinMaxSummary.h"
#include "analyser/PlotDrawing.h"
#include "analyser/RangeMeasurements.h"
#include "bench/HourLog.h"
#include "screen/RecordingSurface.h"

namespace {

using qvbench::kPairs;

qvbench::HourLog& Log() {
    static qvbench::HourLog log;
    return log;
}

// Everything the analyser does between File > Open and the first picture.
std::size_t FirstView(const std::string& path) {
    qv::AnalysedLog log;
    if (log.Load(path) != qv::AnalysedLogResult::Ok || log.Count() != kPairs) std::abort();
    const qv::MinMaxSummary& ch1 = log.Summary(0);
    const qv::MinMaxSummary& ch2 = log.Summary(1);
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
    for (auto _ : state) qvbench::PlainReadSeconds(Log().Path(), Log().Size());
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
    const qv::MinMaxSummary &ch1 = log.Summary(0), &ch2 = log.Summary(1);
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
    const qv::MinMaxSummary &ch1 = log.Summary(0), &ch2 = log.Summary(1);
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
        read += qvbench::PlainReadSeconds(Log().Path(), Log().Size());
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(FirstView(Log().Path()));
        const double took = qvbench::Seconds(t0);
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
    return qvbench::RunBenchmarks(argc, argv, [] { Log(); });
}
