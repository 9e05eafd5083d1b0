// One whole scope screen into a recording surface: the renderer's own cost,
// without a display. The render period is one second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"

namespace {

qv::ScreenSnapshot BusyScreen(int timeBase, int style) {
    qv::ScreenSnapshot s;
    s.channels[0].on = s.channels[1].on = s.mathOn = true;
    s.channels[0].fft = s.channels[1].fft = true;
    s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
    s.timeBaseSelection = timeBase;
    s.drawStyle = style;
    s.hintCountdown = 2;
    s.zeroCalValid = false;
    s.isRecording = true;
    s.recordedTime = 1234567;
    s.rollPos = 200;
    s.channels[1].zeroY = 100;
    s.mathZeroY = 260;
    for (int i = 0; i < 1024; ++i) {
        s.channels[0].data[i] = static_cast<int>(60 * std::sin(i * 0.07));
        s.channels[1].data[i] = static_cast<int>(40 * std::cos(i * 0.05));
    }
    for (int b = 0; b < 256; ++b) {
        s.channels[0].spectrum[b] = 1.0f + static_cast<float>(b % 17);
        s.channels[1].spectrum[b] = 1.0f + static_cast<float>(b % 11);
    }
    s.channels[0].fftPeak = 16;
    s.channels[1].fftPeak = 10;
    return s;
}

void Render(benchmark::State& state, const qv::ScreenSnapshot& snap) {
    qv::RecordingSurface surface;
    for (auto _ : state) {
        surface.Reset();
        qv::RenderResult r = qv::RenderScope(snap, surface);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(surface.Primitives().data());
    }
    state.counters["primitives"] = static_cast<double>(surface.Primitives().size());
}

// Curves at 2 pixels per sample: 250 intervals of 3 lines for CH1 and CH2,
// 250 math segments, both spectra, every readout.
void BM_RenderCurvesWithSpectra(benchmark::State& state) { Render(state, BusyScreen(9, 1)); }
BENCHMARK(BM_RenderCurvesWithSpectra)->Unit(benchmark::kMicrosecond);

// The roll display at 250 ms/div: three traces of 499 segments.
void BM_RenderRollThreeTraces(benchmark::State& state) { Render(state, BusyScreen(18, 2)); }
BENCHMARK(BM_RenderRollThreeTraces)->Unit(benchmark::kMicrosecond);

// Dots at 2 pixels per sample: 4 points a sample.
void BM_RenderDots(benchmark::State& state) { Render(state, BusyScreen(9, 0)); }
BENCHMARK(BM_RenderDots)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
