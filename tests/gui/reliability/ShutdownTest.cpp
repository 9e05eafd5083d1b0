// Closing the window while the program is busy with the instrument: a
// capture, a 125-tick Single wait, a stream recording, a port search. The
// window must be gone within two seconds, and a recording be closed whole.
#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <chrono>
#include <cstring>
#include <fstream>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "gui/reliability/ReliabilitySupport.h"
#include "recording/LogFormat.h"

namespace {

using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;
using Clock = std::chrono::steady_clock;

class ShutdownUnderLoad : public qvtest::FaultTest {
protected:
    // Closes as the close box does and returns how long until the window was
    // destroyed.
    std::chrono::milliseconds CloseAndTime() {
        const auto asked = Clock::now();
        OrvelFrame* f = frame;
        f->Close(false);
        EXPECT_TRUE(PumpUntil([f] { return wxTopLevelWindows.Find(f) == nullptr; }, 10000));
        frame = nullptr;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    }
};

TEST_F(ShutdownUnderLoad, DuringCaptures) {
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Select(Probe(frame).m_timeBaseChoice, 9);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return Probe(frame).m_portOwnership.Held(); }, 5000));
    EXPECT_LT(CloseAndTime().count(), 2000);
}

TEST_F(ShutdownUnderLoad, DuringASingleWaitOf125Ticks) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--firmware=1.20", "--ch1=dc", "--ch1-offset=0.5"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Probe(frame).m_singleTimeoutChoice->SetSelection(4);
    Click(Probe(frame).m_triggerModeButton);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return Probe(frame).m_timeoutTicks.load() > 100; }, 5000));
    PumpFor(1200);
    ASSERT_TRUE(Probe(frame).m_portOwnership.Held());  // still waiting for the trigger
    EXPECT_LT(CloseAndTime().count(), 2000);
}

TEST_F(ShutdownUnderLoad, DuringAStreamRecordingClosesTheLogWhole) {
    ASSERT_NO_FATAL_FAILURE(StartWith({}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Select(Probe(frame).m_timeBaseChoice, 13);  // "5 ms/div": 4000 stream bytes a second
    Click(Probe(frame).m_startButton);
    qvtest::DialogScript script;
    const std::string log = dir.File("closing.log");
    script.path = log;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);
    PumpFor(1500);
    EXPECT_LT(CloseAndTime().count(), 2000 * QV_TIME_SCALE);
    const std::vector<unsigned char> bytes = qvtest::ReadFileBytes(log);
    ASSERT_GT(bytes.size(), qv::kLogHeaderSize + 1000);
    EXPECT_EQ(std::memcmp(bytes.data(), "Quarvix log", 12), 0);
    // The body is the stream as sent, scaled, up to what the terminal still
    // held at the close.
    const std::string stream = qvtest::ReadSent(RecordPath(), "REC").sentAfter;
    const std::size_t body = bytes.size() - qv::kLogHeaderSize;
    ASSERT_LE(body, stream.size());
    for (std::size_t i = 0; i < body; ++i)
        ASSERT_EQ(bytes[qv::kLogHeaderSize + i], qv::ScaleStreamByte(static_cast<unsigned char>(stream[i]))) << i;
    // The instrument was told to stop streaming, as releasing RECORD tells
    // it.
    std::ifstream traffic(RecordPath());
    std::string line;
    bool recorded = false, stopped = false;
    while (std::getline(traffic, line)) {
        if (line.find(" cmd REC") != std::string::npos) recorded = true;
        if (recorded && line.find(" cmd #SP") != std::string::npos) stopped = true;
    }
    EXPECT_TRUE(stopped) << "no #SP after REC";
}

TEST_F(ShutdownUnderLoad, DuringAPortSearch) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--silent"}));
    // Ten silent instruments to try, half a second each.
    std::vector<std::unique_ptr<qvtest::Simulator>> silent;
    std::vector<int> numbers;
    for (int i = 0; i < 10; ++i) {
        silent.push_back(std::make_unique<qvtest::Simulator>(std::vector<std::string>{"--silent"}));
        numbers.push_back(silent.back()->PortNumber());
    }
    Probe(frame).m_serialPorts = std::make_unique<qvtest::ListedPorts>(numbers);
    dialogAnswer = [](wxDialog&) { return wxID_YES; };
    Clock::time_point asked;
    OrvelFrame* f = frame;
    // The close comes while the search is trying its third port.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        asked = Clock::now();
        f->Close(false);
    });
    timer.StartOnce(1200);
    Click(Probe(frame).m_searchButton);
    EXPECT_TRUE(PumpUntil([f] { return wxTopLevelWindows.Find(f) == nullptr; }, 10000));
    frame = nullptr;
    EXPECT_LT(Clock::now() - asked, std::chrono::seconds(2));
}

}  // namespace
