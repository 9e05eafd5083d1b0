// A long run of the real window against the simulator, skipped unless
// QV_SOAK_SECONDS gives its length (tools/soak.sh runs it): Normal mode at
// "250 us/div" with both spectra, then Single captures, roll, and a stream
// recording, in turn. It samples the process's resident memory and CPU time,
// counts the blocks decoded against the captures asked for, and fails on
// memory growth beyond a small bound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "gui/reliability/ReliabilitySupport.h"

namespace {

using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;
using Clock = std::chrono::steady_clock;

long ResidentKiB() {
    std::ifstream in("/proc/self/statm");
    long size = 0, resident = 0;
    in >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// User plus system time of the whole process, in seconds.
double CpuSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string field;
    std::vector<std::string> fields;
    while (in >> field) fields.push_back(field);
    if (fields.size() < 15) return 0;
    // The command name may hold spaces; fields after it count from its ")".
    std::size_t close = 0;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].empty() && fields[i].back() == ')') close = i;
    const double ticks = std::atof(fields[close + 12].c_str()) + std::atof(fields[close + 13].c_str());
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class Soak : public qvtest::FaultTest {
protected:
    // A block is decoded when the channel data change (the simulator adds
    // noise, so no two blocks are alike).
    std::size_t DataHash() {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        std::size_t h = 1469598103934665603ull;
        for (int i = 0; i < 1024; ++i)
            h = (h ^ static_cast<std::size_t>(Probe(frame).m_channelData[0].samples[i] * 31 +
                                              Probe(frame).m_channelData[1].samples[i])) *
                1099511628211ull;
        return h;
    }
    // Runs the event loop until `until`, counting changed blocks and taking a
    // memory sample every ten seconds.
    void RunFor(Clock::time_point until, const std::function<void()>& each = nullptr) {
        std::size_t last = DataHash();
        while (Clock::now() < until) {
            PumpFor(20);
            const std::size_t h = DataHash();
            if (h != last) ++blocksSeen;
            last = h;
            if (each) each();
            if (Clock::now() >= nextSample) {
                rss.push_back(ResidentKiB());
                nextSample += std::chrono::seconds(10);
            }
        }
    }

    // Where memory goes: the resident size at the end of each phase.
    void ReportPhase(const char* name) {
        std::printf("soak: after %s, RSS %ld KiB\n", name, ResidentKiB());
        std::fflush(stdout);
    }

    std::size_t blocksSeen = 0;
    std::vector<long> rss;
    Clock::time_point nextSample;
};

TEST_F(Soak, LongRunKeepsMemoryAndDecodesEveryBlock) {
    const char* env = std::getenv("QV_SOAK_SECONDS");
    if (!env) GTEST_SKIP() << "set QV_SOAK_SECONDS to run the soak";
    const int seconds = std::max(40, std::atoi(env));
    ASSERT_NO_FATAL_FAILURE(StartWith({"--ch1-noise=0.05", "--ch2-noise=0.05"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    nextSample = start;
    const auto phase = std::chrono::seconds(seconds) / 4;

    // Normal mode at "250 us/div", both spectra on.
    Select(Probe(frame).m_timeBaseChoice, 9);
    ASSERT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "250 us/div");
    qvtest::Toggle(Probe(frame).m_ch1FftToggle, true);
    qvtest::Toggle(Probe(frame).m_ch2FftToggle, true);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(Probe(frame).m_isRunning);
    RunFor(start + phase);
    ReportPhase("normal");
    const std::size_t normalBlocks = blocksSeen;
    const int normalCaptures = qvtest::Count(qvtest::ReadTraffic(RecordPath()).rx, "CAP\r\n");
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRunning.load(); }, 5000));

    // Single captures, one after the other.
    Click(Probe(frame).m_triggerModeButton);
    ASSERT_EQ(Probe(frame).m_runMode, qv::RunMode::Single);
    int singles = 0;
    Click(Probe(frame).m_startButton);
    RunFor(start + 2 * phase, [&] {
        if (!Probe(frame).m_isRunning && Probe(frame).m_startButton->GetLabel() == "Start") {
            ++singles;
            Click(Probe(frame).m_startButton);
        }
    });
    ReportPhase("single");
    if (Probe(frame).m_isRunning) Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRunning.load(); }, 5000));
    Click(Probe(frame).m_triggerModeButton);
    ASSERT_EQ(Probe(frame).m_runMode, qv::RunMode::Normal);

    // Roll.
    Select(Probe(frame).m_timeBaseChoice, 17);
    Click(Probe(frame).m_startButton);
    RunFor(start + 3 * phase);
    ReportPhase("roll");

    // A stream recording at "10 ms/div".
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRunning.load(); }, 5000));
    Select(Probe(frame).m_timeBaseChoice, 14);
    Click(Probe(frame).m_startButton);
    {
        qvtest::DialogScript script;
        script.path = dir.File("soak.log");
        qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
        ASSERT_TRUE(Probe(frame).m_isRecording);
        RunFor(start + 4 * phase);
        qvtest::ToggleClick(Probe(frame).m_recordToggle, false);
        ReportPhase("stream recording");
    }
    const auto logBytes = qvtest::ReadFileBytes(dir.File("soak.log")).size();
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRunning.load(); }, 5000));

    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    ASSERT_GE(rss.size(), 4u);
    // The first minute fills caches and pools; growth is what comes after.
    const std::size_t settled = std::min<std::size_t>(6, rss.size() - 1);
    long peakAfter = 0;
    for (std::size_t i = settled; i < rss.size(); ++i) peakAfter = std::max(peakAfter, rss[i]);
    const long growth = peakAfter - rss[settled];
    std::printf("soak: %.0f s, RSS first %ld KiB, settled %ld KiB, last %ld KiB, peak after settling %ld KiB, "
                "growth %ld KiB\n",
                wall, rss.front(), rss[settled], rss.back(), peakAfter, growth);
    std::printf("soak: CPU %.1f s in %.0f s = %.1f %% of one core\n", cpu, wall, 100.0 * cpu / wall);
    std::printf("soak: Normal %d captures asked, %zu blocks decoded; %d single captures; log %zu bytes\n",
                normalCaptures, normalBlocks, singles, static_cast<std::size_t>(logBytes));
    EXPECT_LT(growth, 8 * 1024) << "resident memory grew";
    // Every capture but the one in flight at the stop was decoded.
    EXPECT_GE(static_cast<int>(normalBlocks) + 2, normalCaptures);
    EXPECT_GT(singles, 0);
    EXPECT_GT(logBytes, 356u);
}

}  // namespace
