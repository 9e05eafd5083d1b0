// The link's state against the simulator: an instrument unplugged and
// plugged in again on the same port, over and over, and a port search
// during a recording.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "gui/reliability/ReliabilitySupport.h"
#include "recording/LogFormat.h"
#include "support/ProcessMemory.h"

namespace {

using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;

constexpr int kTimeBase250us = 9;

}  // namespace

// The sanitizers' allocators know the bytes in use; their resident size also
// holds what they keep back from reuse on purpose (the freed-memory
// quarantine), which grows by design.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// Memory the program holds: the heap in use under a sanitizer, else the
// resident size.
long HeldKiB() {
    if (&__sanitizer_get_current_allocated_bytes != nullptr)
        return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
    return qvtest::ProcStatusKb("VmRSS:");
}

std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The program's own threads (ours carry the process's name; the toolkit
// names its worker and pool threads, which come and go as it pleases).
int ThreadCountNow() {
    const std::string name = ReadLine("/proc/self/comm");
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' && ReadLine(std::string("/proc/self/task/") + e->d_name + "/comm") == name) ++n;
        closedir(d);
    }
    return n;
}

// The fewest over half a second: a helper thread that is just ending is not
// one that stays.
int ThreadCount() {
    int fewest = ThreadCountNow();
    for (int i = 0; i < 5; ++i) {
        PumpFor(100);
        fewest = std::min(fewest, ThreadCountNow());
    }
    return fewest;
}

class LinkLoss : public qvtest::FaultTest {
protected:
    // The simulator's side of the last seconds, to tell which end failed.
    std::string SimulatorRecordTail() const {
        std::ifstream in(RecordPath());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            if (l.find(" tx ") == std::string::npos && l.find(" rx ") == std::string::npos) lines.push_back(l);
        std::string tail = "simulator record:\n";
        for (std::size_t i = lines.size() > 25 ? lines.size() - 25 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
        return tail;
    }
};

// The instrument goes away at its third capture of each session and is back
// on the same port a second later: yellow within 3 s each time, then green
// and capturing again within 5 s without a click, twenty times in a row,
// with the process's threads and memory where they were after the first
// rounds. The simulator keeps its terminal's number while it is away, so no
// other test's simulator can answer the window's retries of it.
// QV_LINK_ROUNDS gives another number of rounds.
TEST_F(LinkLoss, InstrumentComingBackOnTheSamePortIsTakenUpAgainTwentyTimes) {
    const char* wanted = std::getenv("QV_LINK_ROUNDS");
    ASSERT_NO_FATAL_FAILURE(StartWith({"--cut-at=CAP:3", "--come-back=1"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    const wxString port = Probe(frame).m_portCombo->GetValue();
    EXPECT_FALSE(Probe(frame).m_portCombo->IsEnabled()) << "the list can be changed under a live connection";
    Select(Probe(frame).m_timeBaseChoice, kTimeBase250us);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(Probe(frame).m_isRunning);
    const int rounds = wanted ? std::max(2, std::atoi(wanted)) : 20;
    long residentAfterWarmUp = 0;
    int threadsAfterWarmUp = 0;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectLossShownWithin(3000 + 1000, Retries::Keep);
        if (HasFatalFailure()) FAIL() << SimulatorRecordTail();
        const unsigned blocks = Probe(frame).m_blocksPublished.load();
        const auto lost = std::chrono::steady_clock::now();
        ASSERT_TRUE(PumpUntil(
            [&] {
                return Probe(frame).m_isConnected && Probe(frame).m_isRunning &&
                       Probe(frame).m_blocksPublished.load() > blocks;
            },
            8000))
            << "not capturing again: " << Probe(frame).m_connectionPicture << "\n"
            << SimulatorRecordTail();
        // The simulator is away for one second of it.
        EXPECT_LT(std::chrono::steady_clock::now() - lost, std::chrono::seconds(1 + 5));
        EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_green");
        EXPECT_EQ(Probe(frame).m_portCombo->GetValue(), port);
        EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Stop");
        if (round == std::min(3, rounds - 1)) {
            residentAfterWarmUp = HeldKiB();
            threadsAfterWarmUp = ThreadCount();
        }
    }
    EXPECT_LE(ThreadCount(), threadsAfterWarmUp);
    EXPECT_LT(HeldKiB() - residentAfterWarmUp, 4096) << "resident memory grew by more than 4 MiB";
    RecordProperty("resident_growth_kib", std::to_string(HeldKiB() - residentAfterWarmUp));
}

// A port search while a stream recording runs: the recording ends first,
// "#SP" sent and every streamed byte in the log, then the search runs, with
// nothing sent between the two.
TEST_F(LinkLoss, PortSearchEndsARunningRecordingFirst) {
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Select(Probe(frame).m_timeBaseChoice, 14);  // "10 ms/div": a stream recording
    Click(Probe(frame).m_startButton);
    qvtest::DialogScript script;
    const std::string log = dir.File("search.log");
    script.path = log;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);
    PumpFor(1500);
    // A change waits to go out: the pump would send it the moment the
    // recording gives the line back, were acquisition still running then.
    qvtest::Toggle(Probe(frame).m_ch1CouplingToggle, !Probe(frame).m_ch1CouplingToggle->GetValue());
    ASSERT_TRUE(Probe(frame).m_settingsChanged);

    Probe(frame).m_serialPorts = std::make_unique<qvtest::ListedPorts>(std::vector<int>{sim->PortNumber()});
    dialogAnswer = [](wxDialog&) { return wxID_YES; };
    Click(Probe(frame).m_searchButton);
    EXPECT_FALSE(Probe(frame).m_isRecording);
    EXPECT_FALSE(Probe(frame).m_recordToggle->GetValue());
    ExpectConnectedTo(*sim);

    const std::vector<unsigned char> bytes = qvtest::ReadFileBytes(log);
    ASSERT_GE(bytes.size(), qv::kLogHeaderSize);
    EXPECT_EQ(std::memcmp(bytes.data(), "Quarvix log", 12), 0);
    const std::string stream = qvtest::ReadSent(RecordPath(), "REC").sentAfter;
    const std::size_t body = bytes.size() - qv::kLogHeaderSize;
    EXPECT_GT(body, 5000u);
    // The stream ends where the search's first answer begins: all of it,
    // and nothing of the answers, is in the log.
    const std::size_t answers = stream.find("Quarvix");
    ASSERT_NE(answers, std::string::npos) << "the search never asked";
    EXPECT_EQ(body, answers);
    for (std::size_t i = 0; i < body && i < stream.size(); ++i)
        ASSERT_EQ(bytes[qv::kLogHeaderSize + i], qv::ScaleStreamByte(static_cast<unsigned char>(stream[i])))
            << "body byte " << i;
    EXPECT_FALSE(qvtest::ReadSent(RecordPath(), "#SP").sentAfter.empty()) << "no \"#SP\" before the search";
}

}  // namespace
