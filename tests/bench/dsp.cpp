// Spectrum and block decoding speed. The 512-point spectrum runs beside
// FFTW's real-input transform of the same size in the same process, and the
// closing lines give the ratios (fastest repetitions; run with
// --benchmark_repetitions=5 on a busy machine) against the targets: the spectrum within 4x
// of FFTW, a block decode at "250 ns/div" (four spectra per channel) within
// 200 us, 0.2 % of the 100 ms pump period; with the spectrum's window and
// averaging off, the spectrum a block gets and the block decode cost what
// ComputeSpectrum and the decode without averaging cost.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dsp/Decoding.h"
#include "dsp/Measurements.h"
#include "dsp/Reconstruction.h"
#include "dsp/Spectrum.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<int> TestTrace() {
    std::vector<int> x(512);
    for (int j = 0; j < 512; ++j)
        x[j] = static_cast<int>(std::lround(120 * std::sin(2 * kPi * 13 * j / 512) + 30 * std::sin(2 * kPi * 61 * j / 512)));
    return x;
}

void BM_ComputeSpectrum512(benchmark::State& state) {
    const auto x = TestTrace();
    float spectrum[256] = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ComputeSpectrum(512, x.data(), spectrum));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComputeSpectrum512);

struct FftwReal512 {
    float* in = fftwf_alloc_real(512);
    fftwf_complex* out = fftwf_alloc_complex(257);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(512, in, out, FFTW_MEASURE);
    ~FftwReal512() {
        fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(out);
    }
};

// The transform alone, on floats already in place.
void BM_FftwReal512Transform(benchmark::State& state) {
    FftwReal512 f;
    const auto x = TestTrace();
    for (int j = 0; j < 512; ++j) f.in[j] = static_cast<float>(x[j]);
    for (auto _ : state) {
        fftwf_execute(f.plan);
        benchmark::DoNotOptimize(f.out[7][0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwReal512Transform);

// The same job as ComputeSpectrum: ints in, magnitudes of bins 1..255 and
// the peak out.
void BM_FftwReal512Spectrum(benchmark::State& state) {
    FftwReal512 f;
    const auto x = TestTrace();
    float spectrum[256] = {};
    for (auto _ : state) {
        for (int j = 0; j < 512; ++j) f.in[j] = static_cast<float>(x[j]);
        fftwf_execute(f.plan);
        for (int k = 1; k < 256; ++k) spectrum[k] = std::sqrt(f.out[k][0] * f.out[k][0] + f.out[k][1] * f.out[k][1]);
        benchmark::DoNotOptimize(qv::PeakBin(spectrum, 256));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FftwReal512Spectrum);

// The spectrum a block gets under a window choice (0: rectangular, the
// option off, which is ComputeSpectrum itself).
void BM_WindowedSpectrum512(benchmark::State& state) {
    const auto x = TestTrace();
    const auto window = static_cast<qv::SpectrumWindow>(state.range(0));
    float spectrum[256] = {};
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ComputeWindowedSpectrum(512, x.data(), window, spectrum));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WindowedSpectrum512)->Arg(0)->Arg(1)->Arg(3)->ArgName("window");

std::vector<unsigned char> RawBlock() {
    std::vector<unsigned char> raw(1024);
    for (int i = 0; i < 512; ++i) {
        raw[2 * i] = static_cast<unsigned char>(112 + std::lround(70 * std::sin(2 * kPi * 9 * i / 512)));
        raw[2 * i + 1] = static_cast<unsigned char>(112 + std::lround(50 * std::sin(2 * kPi * 31 * i / 512 + 1)));
    }
    return raw;
}

// A block as the acquisition cycle handles it: squeeze, then decode.
void RunDecodes(benchmark::State& state, const qv::DecodeSettings& settings, qv::SpectrumAverages* averages) {
    const auto source = RawBlock();
    std::vector<unsigned char> raw = source;
    std::vector<int> w1(qv::kWorkLength), w2(qv::kWorkLength), scratch(qv::kWorkLength);
    qv::DecodedBlock out;
    for (auto _ : state) {
        qv::SqueezeFlatSignal(raw.data(), raw.size(),
                              {settings.channels[0].voltsIndex, settings.channels[1].voltsIndex});
        qv::DecodeBlock(raw.data(), settings, {{w1.data(), w2.data()}, scratch.data()}, out, averages);
        benchmark::DoNotOptimize(out.channels[0].peak);
        benchmark::ClobberMemory();
    }
}

void BM_DecodeBlock(benchmark::State& state) {
    qv::DecodeSettings settings;
    settings.firmwareVersion = 120;
    settings.timeBaseIndex = static_cast<int>(state.range(0));
    RunDecodes(state, settings, nullptr);
}
BENCHMARK(BM_DecodeBlock)->Arg(0)->Arg(3)->Arg(9)->ArgName("timeBase")->Unit(benchmark::kMicrosecond);

// The same block at "250 us/div" as the main window decodes it, with its
// running averages: window and averaging as given (0 and 1 are off).
void BM_DecodeBlockWithSpectrumOptions(benchmark::State& state) {
    qv::DecodeSettings settings;
    settings.firmwareVersion = 120;
    settings.timeBaseIndex = 9;
    settings.spectrumWindow = static_cast<int>(state.range(0));
    settings.spectrumAveraging = static_cast<int>(state.range(1));
    qv::SpectrumAverages averages;
    RunDecodes(state, settings, &averages);
}
BENCHMARK(BM_DecodeBlockWithSpectrumOptions)
    ->Args({0, 1})
    ->Args({3, 1})
    ->Args({3, 16})
    ->ArgNames({"window", "averaging"})
    ->Unit(benchmark::kMicrosecond);

// All measurements of both channels of one block, as the measurement panel
// takes them: a 1 kHz-like sine on CH1 and a square with 30 % duty on CH2 in
// volts, 512 samples each.
void BM_MeasureBothChannels(benchmark::State& state) {
    std::vector<float> ch1(512), ch2(512);
    for (int i = 0; i < 512; ++i) {
        ch1[i] = static_cast<float>(1.2 * std::sin(2 * kPi * 9.3 * i / 512) + 0.4);
        const double phase = 12.7 * i / 512 - std::floor(12.7 * i / 512);
        ch2[i] = phase < 0.3 ? 3.0f : 1.0f;
    }
    for (auto _ : state) {
        auto a = qv::MeasureChannel(ch1.data(), ch1.size(), 10e-6, false, 0.02);
        auto b = qv::MeasureChannel(ch2.data(), ch2.size(), 10e-6, false, 0.02);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MeasureBothChannels);

// The reference the measurement time is compared with in the same run: one
// plain pass over both channels (sum of squares), the least any
// measurement of the block can cost.
void BM_SumOfSquaresBothChannels(benchmark::State& state) {
    std::vector<float> ch1(512, 0.5f), ch2(512, 1.5f);
    for (int i = 0; i < 512; ++i) ch1[i] = static_cast<float>(std::sin(i * 0.1));
    for (auto _ : state) {
        double s = 0;
        for (int i = 0; i < 512; ++i) s += static_cast<double>(ch1[i]) * ch1[i];
        for (int i = 0; i < 512; ++i) s += static_cast<double>(ch2[i]) * ch2[i];
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SumOfSquaresBothChannels);

// Keeps the fastest repetition of each benchmark (the least disturbed by
// other work on the machine) so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0) continue;
            const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations);
            auto [it, fresh] = nanoseconds.emplace(r.run_name.str(), ns);
            if (!fresh && ns < it->second) it->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.nanoseconds;
    auto find = [&](const char* name) {
        auto it = t.find(name);
        return it == t.end() ? -1.0 : it->second;
    };
    const double ours = find("BM_ComputeSpectrum512");
    const double fftwTransform = find("BM_FftwReal512Transform");
    const double fftwSpectrum = find("BM_FftwReal512Spectrum");
    const double decodeFastest = find("BM_DecodeBlock/timeBase:0");
    if (ours > 0 && fftwTransform > 0)
        std::printf("ComputeSpectrum / FFTW r2c transform:       %.2f (target <= 4)\n", ours / fftwTransform);
    if (ours > 0 && fftwSpectrum > 0)
        std::printf("ComputeSpectrum / FFTW r2c + magnitudes:    %.2f (target <= 4)\n", ours / fftwSpectrum);
    const double measure = find("BM_MeasureBothChannels");
    const double sumSquares = find("BM_SumOfSquaresBothChannels");
    if (measure > 0 && sumSquares > 0)
        std::printf("Measurements of both channels: %.2f us (target <= 5 us) = %.1f x one sum-of-squares pass, "
                    "%.2f x one ComputeSpectrum\n",
                    measure / 1000.0, measure / sumSquares, ours > 0 ? measure / ours : 0.0);
    const double optionsOff = find("BM_WindowedSpectrum512/window:0");
    if (ours > 0 && optionsOff > 0)
        std::printf("Block spectrum, window off / ComputeSpectrum: %.2f (target 1.00)\n", optionsOff / ours);
    const double hann = find("BM_WindowedSpectrum512/window:1");
    const double flatTop = find("BM_WindowedSpectrum512/window:3");
    if (ours > 0 && hann > 0 && flatTop > 0)
        std::printf("Block spectrum, Hann / flat top window / ComputeSpectrum: %.2f / %.2f\n", hann / ours,
                    flatTop / ours);
    const double decodePlain = find("BM_DecodeBlock/timeBase:9");
    const double decodeOff = find("BM_DecodeBlockWithSpectrumOptions/window:0/averaging:1");
    const double decodeMost = find("BM_DecodeBlockWithSpectrumOptions/window:3/averaging:16");
    if (decodePlain > 0 && decodeOff > 0)
        std::printf("DecodeBlock at \"250 us/div\", spectrum options off / without averages: %.2f (target 1.00)\n",
                    decodeOff / decodePlain);
    if (decodePlain > 0 && decodeMost > 0)
        std::printf("DecodeBlock at \"250 us/div\", flat top and 16 blocks / without: %.2f (%.1f us)\n",
                    decodeMost / decodePlain, decodeMost / 1000.0);
    if (decodeFastest > 0)
        std::printf("DecodeBlock at \"250 ns/div\": %.1f us = %.3f %% of the 100 ms period (target < 200 us)\n",
                    decodeFastest / 1000.0, decodeFastest / 1e6);
    return 0;
}
