#pragma once
// The benchmarks' one-hour log, recorded at "2,5 ms/div" (250 us per pair:
// 14.4 million pairs, about 29 MB), made once in a scratch folder, the plain
// read they measure against, and their main. Peak memory is read through
// support/ProcessMemory.h.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "recording/LogFormat.h"
#include "support/ProcessMemory.h"
#include "settings/SettingsRecord.h"

namespace qvbench {

constexpr std::size_t kPairs = 14400000;  // 3600 s / 250 us

class HourLog {
public:
    HourLog() {
        char dir[] = "/tmp/qv_hourlog_XXXXXX";
        if (::mkdtemp(dir) == nullptr) std::abort();
        m_dir = dir;
        m_path = m_dir + "/hour.log";
        qv::SettingsRecord record;
        record.timeBase = 12;  // "2,5 ms/div"
        record.ch1Volts = 2;   // "1 V/div"
        record.ch2Volts = 1;   // "2 V/div"
        qv::LogHeader header;
        header.settings = qv::EncodeSettingsRecord(record);
        std::strcpy(header.idText, "Quarvix 2.01");
        const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
        std::vector<std::uint8_t> file(image.begin(), image.end());
        file.reserve(file.size() + 2 * kPairs);
        unsigned noise = 1;
        for (std::size_t i = 0; i < kPairs; ++i) {
            noise = noise * 1103515245u + 12345u;
            // CH1 a 50 Hz sine with a little noise, CH2 a 1 kHz square: what a
            // stream recording of the calibrator and a mains probe holds.
            const double t = static_cast<double>(i) * 250e-6;
            const int sine = 112 + static_cast<int>(60.0 * std::sin(2 * M_PI * 50.0 * t)) + static_cast<int>(noise >> 29);
            const int square = (i / 2) % 2 ? 150 : 70;
            file.push_back(static_cast<std::uint8_t>(sine));
            file.push_back(static_cast<std::uint8_t>(square));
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
    HourLog(const HourLog&) = delete;
    HourLog& operator=(const HourLog&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& Dir() const { return m_dir; }
    std::size_t Size() const { return m_size; }

private:
    std::string m_dir, m_path;
    std::size_t m_size = 0;
};

// The plain read the benchmarks measure against: the whole file into fresh
// memory.
inline std::unique_ptr<std::uint8_t[]> ReadWholeFile(const std::string& path, std::size_t size) {
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size]);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(data.get()), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != size) std::abort();
    return data;
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The plain read timed: seconds to read the whole file into fresh memory.
inline double PlainReadSeconds(const std::string& path, std::size_t size) {
    const auto t0 = std::chrono::steady_clock::now();
    auto data = ReadWholeFile(path, size);
    benchmark::DoNotOptimize(data.get());
    return Seconds(t0);
}

// The benchmarks' main: prepare() makes the fixture before anything is
// timed. Every side allocates its memory fresh each iteration, as a program
// opening a log does: the allocator's mmap threshold is pinned to its
// start-up value, because otherwise glibc raises it after the first free and
// a plain read ends up reusing an already-faulted buffer.
template <typename Prepare>
int RunBenchmarks(int argc, char** argv, Prepare prepare) {
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvbench
