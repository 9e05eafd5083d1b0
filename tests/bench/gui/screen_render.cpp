// The busiest screen a user can get (both channels, math, both spectra, all
// four cursors, markers, readouts, banner, the measurement panel) rendered
// into the main window's own back buffer, the one its panel is painted
// from, against the same lines and texts drawn by the toolkit's cairo
// context without antialiasing (and, for the record, with it, as the
// screen was drawn before) in the same run. Prints the medians and their
// ratio. Needs a display:
//
//   tests/gui/with-display.sh build/tests/bench_screen_render
#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "mainwindow/OrvelScreenPixels.h"
#include "screen/ScreenSnapshot.h"
#include "mainwindow/OrvelWxSurface.h"
#include "screen/Persistence.h"
#include "screen/RecordingSurface.h"
#include "screen/ScaledSurface.h"
#include "screen/ScreenRenderer.h"

namespace {

OrvelFrame* g_frame = nullptr;
qv::ScreenSnapshot g_busy;
qv::RecordingSurface g_primitives;

void MakeBusy(OrvelFrame& f) {
    qv::ScreenSnapshot s = f.TakeScreenSnapshot();  // the window's faces, texts and colours
    qv::ScreenChannel& ch1 = s.channels[0];
    qv::ScreenChannel& ch2 = s.channels[1];
    ch1.on = ch2.on = s.mathOn = true;
    ch1.fft = ch2.fft = true;
    s.cursorXOn = s.cursorX2On = s.cursorYOn = s.cursorY2On = true;
    s.cursorX1 = 120;
    s.cursorX2 = 380;
    s.cursorY1 = 90;
    s.cursorY2 = 250;
    s.timeBaseSelection = 9;  // 2 pixels a sample: 250 intervals a trace
    s.drawStyle = 1;          // curves: the most segments
    s.hintCountdown = 2;
    s.zeroCalValid = true;
    s.triggerSource = 0;
    s.triggerLevel = -30;
    ch1.zeroY = 140;
    ch2.zeroY = 220;
    s.mathZeroY = 260;
    s.hOffset = 100;
    for (int i = 0; i < 1024; ++i) {
        ch1.data[i] = static_cast<int>(60 * std::sin(i * 0.07));
        ch2.data[i] = static_cast<int>(40 * std::cos(i * 0.05));
    }
    for (int b = 0; b < 256; ++b) {
        ch1.spectrum[b] = 1.0f + static_cast<float>(b % 17);
        ch2.spectrum[b] = 1.0f + static_cast<float>(b % 11);
    }
    ch1.fftPeak = 16;
    ch2.fftPeak = 10;
    ch1.peakBin = 16;
    ch2.peakBin = 10;
    ch1.peakMagnitude = 17;
    ch2.peakMagnitude = 11;
    s.measurementsShown = true;
    s.measurements.labels = {"Vpp", "Vmax", "Vmin", "Vavg", "Vrms", "Freq", "Period"};
    s.measurements.columns[0] = {"3.00 V", "1.50 V", "-1.50 V", "0.00 V", "1.06 V", "1.11 kHz", "900 us"};
    s.measurements.columns[1] = {"2.00 V", "1.00 V", "-1.00 V", "0.00 V", "0.71 V", "796 Hz", "1.26 ms"};
    g_busy = s;
    qv::RenderScope(g_busy, g_primitives);
}

// Into the window's back buffer: the picture in memory, then its one copy
// into the bitmap the panel is painted from.
void BM_BusyScreenIntoTheBackBuffer(benchmark::State& state) {
    qv::ScreenPixels& pixels = *Probe(g_frame).m_screenPixels;
    for (auto _ : state) {
        qv::RenderResult r = qv::RenderScope(g_busy, pixels.Surface());
        pixels.CopyTo(Probe(g_frame).m_screenDC);
        benchmark::DoNotOptimize(r);
    }
}

// The two halves of it: the picture alone, and its copy alone.
void BM_BusyScreenPictureOnly(benchmark::State& state) {
    qv::ScreenPixels& pixels = *Probe(g_frame).m_screenPixels;
    for (auto _ : state) {
        qv::RenderResult r = qv::RenderScope(g_busy, pixels.Surface());
        benchmark::DoNotOptimize(r);
    }
}

void BM_PictureCopyIntoTheBackBuffer(benchmark::State& state) {
    qv::ScreenPixels& pixels = *Probe(g_frame).m_screenPixels;
    for (auto _ : state) pixels.CopyTo(Probe(g_frame).m_screenDC);
}

// The same screen at a larger scale (tenths of a device pixel per unit), as
// the window draws it then: through the scaled surface into a picture of
// that size, and its copy into a back buffer of that size. 25 is a window
// filling a 1920 x 1080 desktop, 27 that desktop in full screen, 20 the
// first size at GTK scale 2.
void BM_BusyScreenScaledIntoTheBackBuffer(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0)) / 10;
    const int w = static_cast<int>(std::lround(600 * scale)), h = static_cast<int>(std::lround(400 * scale));
    qv::ScreenPixels pixels(w, h);
    wxBitmap bitmap(w, h);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        qv::ScaledSurface scaled(pixels.Surface(), scale);
        qv::RenderResult r = qv::RenderScope(g_busy, scaled);
        pixels.CopyTo(dc);
        benchmark::DoNotOptimize(r);
    }
    state.counters["pixels"] = static_cast<double>(w) * h;
}

// Blocks of the busy screen's traces with noise of +-8 units, so that
// persistence keeps a wide band of cells: its worst case to draw.
std::vector<qv::ScreenSnapshot> NoisyBlocks(const qv::ScreenSnapshot& busy, int count) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-8, 8);
    std::vector<qv::ScreenSnapshot> blocks(static_cast<std::size_t>(count), busy);
    for (qv::ScreenSnapshot& b : blocks)
        for (qv::ScreenChannel& ch : b.channels)
            for (int& v : ch.data) v += noise(random);
    return blocks;
}

// The busy screen over earlier blocks kept by persistence (the number of
// blocks, -1 for infinite), each render a new block that ages every cell
// and is added: what persistence costs a live screen at its worst.
void BM_BusyScreenWithPersistence(benchmark::State& state) {
    qv::ScreenPixels& pixels = *Probe(g_frame).m_screenPixels;
    qv::TracePersistence persistence;
    persistence.SetBlocks(static_cast<int>(state.range(0)));
    std::vector<qv::ScreenSnapshot> blocks = NoisyBlocks(g_busy, 16);
    for (qv::ScreenSnapshot& b : blocks) {
        b.persistence = &persistence;
        b.newBlock = true;
    }
    // Filled first: as many blocks as it keeps (64 for infinite).
    for (int i = 0; i < 64; ++i) qv::RenderScope(blocks[static_cast<std::size_t>(i) % blocks.size()], pixels.Surface());
    std::size_t next = 0;
    for (auto _ : state) {
        qv::RenderResult r = qv::RenderScope(blocks[next], pixels.Surface());
        pixels.CopyTo(Probe(g_frame).m_screenDC);
        next = (next + 1) % blocks.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["kept cells"] = persistence.KeptCells(0) + persistence.KeptCells(1);
}

// XY of the busy screen's two channels, with both references beside it
// in the time view for the record.
void BM_XyScreenIntoTheBackBuffer(benchmark::State& state) {
    qv::ScreenPixels& pixels = *Probe(g_frame).m_screenPixels;
    qv::ScreenSnapshot s = g_busy;
    s.xyMode = true;
    for (auto _ : state) {
        qv::RenderResult r = qv::RenderScope(s, pixels.Surface());
        pixels.CopyTo(Probe(g_frame).m_screenDC);
        benchmark::DoNotOptimize(r);
    }
}

void BM_BusyScreenWithBothReferences(benchmark::State& state) {
    qv::ScreenPixels& pixels = *Probe(g_frame).m_screenPixels;
    qv::ScreenSnapshot s = g_busy;
    for (int which = 0; which < qv::kReferenceCount; ++which)
        if (auto r = qv::ShownTraceAsReference(g_busy, which))
            s.references[which] = std::make_shared<const qv::ReferenceTrace>(*r);
    for (auto _ : state) {
        qv::RenderResult r = qv::RenderScope(s, pixels.Surface());
        pixels.CopyTo(Probe(g_frame).m_screenDC);
        benchmark::DoNotOptimize(r);
    }
}

// The recorded lines and texts of the same screen, through the toolkit's
// device context on its cairo context.
void Replay(benchmark::State& state, wxAntialiasMode mode) {
    wxBitmap bitmap(600, 400);
    wxMemoryDC dc(bitmap);
    if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(mode);
    for (auto _ : state) {
        qv::WxDrawSurface surface(dc);
        // The pen is set only when it changes, as the renderer does, so the
        // surface still joins continuing segments into one stroke.
        const qv::Primitive* pen = nullptr;
        for (const qv::Primitive& p : g_primitives.Primitives()) {
            using Kind = qv::Primitive::Kind;
            if (p.kind == Kind::Clear) {
                surface.Clear();
                pen = nullptr;
            } else if (p.kind == Kind::Text) {
                surface.SetFont(p.font);
                surface.SetTextColour(p.colour);
                surface.DrawText(p.text, p.x1, p.y1);
            } else {
                if (!pen || pen->colour != p.colour || pen->penWidth != p.penWidth || pen->penStyle != p.penStyle)
                    surface.SetPen(p.colour, p.penWidth, p.penStyle);
                pen = &p;
                if (p.kind == Kind::Line) surface.DrawLine(p.x1, p.y1, p.x2, p.y2);
                if (p.kind == Kind::Point) surface.DrawPoint(p.x1, p.y1);
                if (p.kind == Kind::Rectangle) surface.DrawRectangle(p.x1, p.y1, p.x2, p.y2);
                if (p.kind == Kind::Ellipse) surface.DrawEllipse(p.x1, p.y1, p.x2, p.y2);
            }
        }
    }
    state.counters["primitives"] = static_cast<double>(g_primitives.Primitives().size());
}

void BM_SamePrimitivesCairoWithoutAntialiasing(benchmark::State& state) { Replay(state, wxANTIALIAS_NONE); }
void BM_SamePrimitivesCairoAntialiased(benchmark::State& state) { Replay(state, wxANTIALIAS_DEFAULT); }

BENCHMARK(BM_BusyScreenIntoTheBackBuffer)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyScreenPictureOnly)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PictureCopyIntoTheBackBuffer)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyScreenScaledIntoTheBackBuffer)
    ->Arg(10)
    ->Arg(20)
    ->Arg(25)
    ->Arg(27)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyScreenWithPersistence)
    ->Arg(16)
    ->Arg(qv::kPersistenceInfinite)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_XyScreenIntoTheBackBuffer)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyScreenWithBothReferences)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_SamePrimitivesCairoWithoutAntialiasing)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SamePrimitivesCairoAntialiased)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps the median of each benchmark for the ratio.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.GetAdjustedRealTime();  // microseconds
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

// Inside the toolkit's event loop: the window as the program starts it,
// then the benchmarks and the ratio.
int RunBenchmarks() {
    qvtest::TempWorkDir dir;  // no settings, no instrument
    g_frame = qvtest::CreateFrame();
    g_frame->StopThreads();  // nothing but the benchmark renders
    g_frame->RenderScreen();  // the back buffer and its picture exist
    MakeBusy(*g_frame);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    qvtest::CloseFrame(g_frame);
    const auto own = reporter.medians.find("BM_BusyScreenIntoTheBackBuffer");
    const auto plain = reporter.medians.find("BM_SamePrimitivesCairoWithoutAntialiasing");
    const auto before = reporter.medians.find("BM_SamePrimitivesCairoAntialiased");
    if (own == reporter.medians.end() || plain == reporter.medians.end()) return 0;  // a filtered run
    std::printf("busy screen into the back buffer: median %.3f ms (promise: at most 1)\n", own->second / 1000);
    std::printf("same lines and texts, cairo without antialiasing: median %.3f ms\n", plain->second / 1000);
    if (before != reporter.medians.end())
        std::printf("same lines and texts, cairo antialiased: median %.3f ms\n", before->second / 1000);
    std::printf("  ratio to cairo without antialiasing %.2f (promise: at most 2)\n", own->second / plain->second);
    // What the screen's modes cost the same screen, measured in this run.
    for (const char* mode : {"BM_BusyScreenWithPersistence/16", "BM_BusyScreenWithPersistence/-1",
                             "BM_XyScreenIntoTheBackBuffer", "BM_BusyScreenWithBothReferences"}) {
        const auto m = reporter.medians.find(mode);
        if (m != reporter.medians.end())
            std::printf("%s: median %.3f ms, %.2f x the busy screen\n", mode, m->second / 1000, m->second / own->second);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    return qvtest::RunInsideEventLoop(argc, argv, RunBenchmarks);
}
