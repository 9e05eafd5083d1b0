// The acquisition cycle end to end: the real pump thread against the
// instrument simulator on a pseudo-terminal, and the labels of blocks taken
// on a scripted line where the timing has to be exact. What the session
// does on a scripted line without the window is tested in
// tests/unit/session/SessionCycleTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device/Protocol.h"
#include "dsp/Decoding.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "gui/panel/PanelGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "recording/LogFormat.h"
#include "screen/ScreenSnapshot.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"
#include "unit/device/FakeByteLine.h"

namespace {

using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;
using qvtest::Toggle;

constexpr double kVoltsPerDiv[] = {5.0, 2.0, 1.0, 0.5, 0.2, 0.1};

// One line of the simulator's traffic record that matters here.
struct Event {
    std::string tag;  // "cmd", "note" or "tx" (bytes sent; no text)
    std::string text;
    double time = 0;  // seconds, on the simulator's clock
};

std::vector<Event> ReadEvents(const std::string& path) {
    std::vector<Event> events;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double time = 0;
        std::string tag, text;
        if (!(fields >> time >> tag)) continue;
        std::getline(fields, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (tag == "cmd" || tag == "note") events.push_back({tag, text, time});
        if (tag == "tx") events.push_back({tag, std::string(), time});
    }
    return events;
}

int CountCommands(const std::vector<Event>& events, const std::string& prefix) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
        return e.tag == "cmd" && e.text.compare(0, prefix.size(), prefix) == 0;
    }));
}

class AcquisitionTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame) {
            heldPort.Release();
            Probe(frame).m_isRunning = false;
        }
        qvtest::CloseFrame(frame);
    }

    std::string RecordPath() const { return dir.File("traffic.txt"); }
    std::vector<Event> Events() const { return ReadEvents(RecordPath()); }

    // The simulator, recording its traffic, and a frame connected to it.
    void StartConnected(std::vector<std::string> args = {}) {
        args.push_back("--record=" + RecordPath());
        sim = std::make_unique<qvtest::Simulator>(args);
        ASSERT_TRUE(sim->Running());
        ASSERT_FALSE(sim->DevicePath().empty());
        qvtest::WriteLastPortFile(dir.Path(), sim->PortNumber());
        frame = qvtest::CreateFrame();
        ASSERT_TRUE(Probe(frame).m_isConnected);
    }

    // Takes the port as the GUI does (the pump's cycles then skip), waiting
    // for a cycle in flight to finish.
    void HoldPort() {
        ASSERT_TRUE(PumpUntil(
            [this] { return static_cast<bool>(heldPort = qv::PortLease::Try(Probe(frame).m_portOwnership)); }, 10000));
    }
    void ReleasePort() { heldPort.Release(); }

    bool WaitForCommands(const std::string& prefix, int count, int timeoutMs) {
        return PumpUntil([&] { return CountCommands(Events(), prefix) >= count; }, timeoutMs);
    }

    qvtest::TempWorkDir dir;
    std::unique_ptr<qvtest::Simulator> sim;
    OrvelFrame* frame = nullptr;
    qv::PortLease heldPort;
};

TEST_F(AcquisitionTest, NormalModeFillsTheChannelDataWithTheSimulatorsSignals) {
    // 1 kHz sine of 1 V on CH1 at "1 V/div": 50 px either side of the zero
    // line; CH2's 250 Hz triangle of 1.5 V at whatever its range is.
    ASSERT_NO_FATAL_FAILURE(StartConnected({"--ch1=sine", "--ch1-freq=1000", "--ch1-amp=1", "--ch2=triangle", "--ch2-freq=250",
                    "--ch2-amp=1.5"}));
    Select(Probe(frame).m_ch1VoltsChoice, 2);
    Select(Probe(frame).m_timeBaseChoice, 9);  // "250 us/div"
    ASSERT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "250 us/div");
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(Probe(frame).m_isRunning);

    // Two blocks: the first one surely comes with the new settings.
    ASSERT_TRUE(WaitForCommands("CAP", 3, 10000));
    HoldPort();

    const int ch2Volts = frame->ReadPanelState().front.channels[1].volts;
    std::vector<int> ch1, ch2;
    int peak1;
    {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        // Pair 0 is the block's length bytes; the screen starts at 1.
        ch1.assign(Probe(frame).m_channelData[0].samples + 1, Probe(frame).m_channelData[0].samples + 512);
        ch2.assign(Probe(frame).m_channelData[1].samples + 1, Probe(frame).m_channelData[1].samples + 512);
        peak1 = Probe(frame).m_channelData[0].peak;
    }
    auto amplitude = [](const std::vector<int>& v) {
        return (*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end())) / 2.0;
    };
    EXPECT_NEAR(amplitude(ch1), 50.0, 2.0);
    ASSERT_GE(ch2Volts, 0);
    ASSERT_LE(ch2Volts, 5);
    EXPECT_NEAR(amplitude(ch2), 1.5 / kVoltsPerDiv[ch2Volts] * 50.0, 2.0);
    // 10 us per sample: 512 samples hold 5.12 periods of 1 kHz.
    EXPECT_EQ(peak1, 5);
    // Centred on the zero line, up to the simulator's own zero offset of two
    // raw counts at "1 V/div" (no calibration file here).
    double mean = 0;
    for (int v : ch1) mean += v;
    mean /= static_cast<double>(ch1.size());
    EXPECT_NEAR(mean, 2 * qv::ScaleFactor(2), 2.0);
}

TEST_F(AcquisitionTest, RollTimeBaseInSingleModeScansAndKeepsRunning) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    Select(Probe(frame).m_timeBaseChoice, 17);  // "100 ms/div"
    Click(Probe(frame).m_triggerModeButton);    // Single
    ASSERT_EQ(Probe(frame).m_runMode, qv::RunMode::Single);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(Probe(frame).m_isRunning);

    ASSERT_TRUE(WaitForCommands("SCN", 3, 10000));
    const std::vector<Event> events = Events();
    EXPECT_EQ(CountCommands(events, "SIN"), 0);
    EXPECT_EQ(CountCommands(events, "CAP"), 0);
    EXPECT_TRUE(Probe(frame).m_isRunning);
    PumpFor(200);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Stop");
}

TEST_F(AcquisitionTest, SingleCaptureStopsAcquisitionAfterItsBlock) {
    struct Case {
        const char* firmware;
        bool timeoutChoiceShown;
    };
    for (const Case& c : {Case{"2.01", false}, Case{"1.20", true}}) {
        SCOPED_TRACE(c.firmware);
        ASSERT_NO_FATAL_FAILURE(StartConnected({std::string("--firmware=") + c.firmware}));
        Click(Probe(frame).m_triggerModeButton);  // Single
        Click(Probe(frame).m_startButton);
        ASSERT_TRUE(Probe(frame).m_isRunning);

        ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRunning; }, 10000));
        ASSERT_TRUE(PumpUntil([this] { return Probe(frame).m_startButton->GetLabel() == "Start"; }, 2000));
        EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), *wxRED);
        EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
        EXPECT_EQ(Probe(frame).m_singleTimeoutChoice->IsShown(), c.timeoutChoiceShown);
        {
            std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
            EXPECT_EQ(Probe(frame).m_channelData[0].peak, 5);  // the simulator's 1 kHz sine was decoded
        }
        // Nothing is armed after the delivered block.
        PumpFor(500);
        const std::vector<Event> events = Events();
        EXPECT_EQ(CountCommands(events, "SIN"), 1);
        EXPECT_EQ(CountCommands(events, "CAP"), 0);

        qvtest::CloseFrame(frame);
        sim.reset();
        std::remove(RecordPath().c_str());
    }
}

TEST_F(AcquisitionTest, SingleCaptureWhoseTicksRunOutIsArmedAgain) {
    // A flat CH1 never crosses the trigger level, and this firmware waits.
    ASSERT_NO_FATAL_FAILURE(StartConnected({"--firmware=2.01", "--ch1=dc", "--ch1-offset=0.5"}));
    Click(Probe(frame).m_triggerModeButton);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForCommands("SIN", 1, 10000));

    // Run the block read's ticks out, as the countdown timer does in the end.
    ASSERT_TRUE(PumpUntil(
        [this] {
            Probe(frame).m_timeoutTicks = 0;
            return CountCommands(Events(), "SIN") >= 2;
        },
        10000));
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Stop");
    EXPECT_EQ(CountCommands(Events(), "CAP"), 0);
}

TEST_F(AcquisitionTest, SettingsChangeGoesOutBeforeTheNextScanAndRestartsTheRoll) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    Select(Probe(frame).m_timeBaseChoice, 17);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil(
        [this] {
            std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
            return Probe(frame).m_rollPos >= 40;
        },
        15000));

    HoldPort();
    const int setsBefore = CountCommands(Events(), "SET");
    const int scansBefore = CountCommands(Events(), "SCN");
    int rollBefore;
    {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        rollBefore = Probe(frame).m_rollPos;
    }
    ASSERT_GT(rollBefore, 0);
    Toggle(Probe(frame).m_ch1CouplingToggle, !Probe(frame).m_ch1CouplingToggle->GetValue());
    ASSERT_TRUE(Probe(frame).m_settingsChanged);
    ReleasePort();

    // The next cycle sends the frame, then scans; let two scans follow it.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::vector<Event> events = Events();
            return CountCommands(events, "SET") > setsBefore && CountCommands(events, "SCN") >= scansBefore + 2;
        },
        10000));
    HoldPort();

    const std::vector<Event> events = Events();
    // The last frame sent, and what came after it.
    std::size_t lastSet = 0;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].tag == "cmd" && events[i].text.compare(0, 3, "SET") == 0) lastSet = i;
    int scansBetween = 0;  // scans between the change and the frame
    for (std::size_t i = 0, scans = 0; i < lastSet; ++i)
        if (events[i].tag == "cmd" && events[i].text == "SCN" && ++scans > static_cast<std::size_t>(scansBefore))
            ++scansBetween;
    EXPECT_EQ(scansBetween, 0) << "a scan went out before the changed settings";

    // The roll restarted at 0 with the frame: the write index is the number
    // of pairs delivered since, whatever it was before.
    int pairsSince = 0;
    const std::string rollNote = "roll pairs ";
    for (std::size_t i = lastSet + 1; i < events.size(); ++i)
        if (events[i].tag == "note" && events[i].text.compare(0, rollNote.size(), rollNote) == 0)
            pairsSince += std::stoi(events[i].text.substr(rollNote.size()));
    std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
    EXPECT_EQ(Probe(frame).m_rollPos, pairsSince % 251);
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
}

// A V/div change made while a block is on its way, or in the pause after
// it, goes to the instrument in that pause, not with the next cycle; the
// pause itself stays: the next capture is asked for a tenth of a second
// after the block, never sooner.
// A change made while a block comes in, or in the pause after it, goes out
// as soon as the block has ended, and its capture follows the frame's answer
// at once instead of waiting out the rest of the pause.
TEST_F(AcquisitionTest, ChangeGoesOutInThePauseAndItsCaptureFollowsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartConnected());
    Select(Probe(frame).m_timeBaseChoice, 9);  // "250 us/div"
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForCommands("CAP", 2, 10000));
    const int setsBefore = CountCommands(Events(), "SET");
    constexpr int kChanges = 3;
    for (int i = 0; i < kChanges; ++i) {
        // As soon as the instrument has been asked for a block.
        ASSERT_TRUE(WaitForCommands("CAP", CountCommands(Events(), "CAP") + 1, 5000));
        Select(Probe(frame).m_ch1VoltsChoice, 2 + i % 2);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::vector<Event> events = Events();
                bool captureAfterSet = false;
                for (const Event& e : events) {
                    if (e.tag != "cmd") continue;
                    if (e.text.compare(0, 3, "SET") == 0) captureAfterSet = false;
                    if (e.text == "CAP") captureAfterSet = true;
                }
                return CountCommands(events, "SET") > setsBefore + i && captureAfterSet;
            },
            5000))
            << "change " << i << " was not followed by a capture";
    }
    HoldPort();

    const std::vector<Event> events = Events();
    int sets = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].tag != "cmd" || events[i].text.compare(0, 3, "SET") != 0 || ++sets <= setsBefore) continue;
        SCOPED_TRACE("settings frame " + std::to_string(sets - setsBefore));
        // The block before it ended with the last bytes sent ahead of it.
        std::size_t blockEnd = i;
        while (blockEnd > 0 && events[blockEnd].tag != "tx") --blockEnd;
        std::size_t capture = i + 1;
        while (capture < events.size() && !(events[capture].tag == "cmd" && events[capture].text == "CAP")) ++capture;
        ASSERT_LT(capture, events.size());
        for (std::size_t k = i + 1; k < capture; ++k)
            EXPECT_NE(events[k].tag, "cmd") << "between the frame and the capture: " << events[k].text;
        const double sentAfter = events[i].time - events[blockEnd].time;
        const double capturedAfter = events[capture].time - events[i].time;
        EXPECT_LT(sentAfter, 0.090) << "the frame waited for the end of the pause";
        // The frame's answer is a few bytes; the pause is 100 ms.
        EXPECT_LT(capturedAfter, 0.060) << "the capture waited for the end of the pause";
    }
    EXPECT_EQ(sets - setsBefore, kChanges);
}

// ---------------------------------------------------------------------------
// Cycles on a scripted line, run on the GUI thread as zero-level calibration
// runs them (the pump stays idle while acquisition is stopped), and what the
// screen then says of their blocks.

class ScriptedLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        auto owned = std::make_unique<qv::test::FakeByteLine>();
        line = owned.get();
        Probe(frame).m_portHandle = std::move(owned);
        line->onCommand = [this](const std::string& command) { Answer(command); };
    }
    void TearDown() override {
        Probe(frame).m_portHandle.reset();
        qvtest::CloseFrame(frame);
    }

    void Answer(const std::string& command) {
        commands.push_back(command);
        if (onCommand) onCommand(command);
        if (command.compare(0, 3, "SET") == 0) {
            line->QueueBytes("OK\r\n");
            line->QueueQuiet();
        } else if (command == "CAP\r\n") {
            line->QueueBytes(qv::test::RampCaptureBlock());
        }
    }

    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    qv::test::FakeByteLine* line = nullptr;
    std::vector<std::string> commands;
    std::function<void(const std::string&)> onCommand;
};

// The screen's labels describe the block on it: a control changed after the
// block's settings went out (while the frame is on the wire, or while
// acquisition is stopped) shows only with the first block taken at it.
TEST_F(ScriptedLineTest, BlockIsLabelledWithTheSettingsItWasTakenAt) {
    auto labels = [this] {
        const qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
        return s.channels[0].voltsText + " | " + s.channels[1].voltsText + " | " + s.timeBaseText + " | " +
               (s.channels[0].acCoupling ? "AC" : "DC") + " | " + s.triggerSourceLabel + " | " +
               (s.triggerRising ? "rising" : "falling");
    };
    auto expected = [this](int v1, int v2, int tb, bool ac, const char* source, bool rising) {
        return Probe(frame).m_ch1VoltsChoice->GetString(v1).ToStdString() + " | " +
               Probe(frame).m_ch2VoltsChoice->GetString(v2).ToStdString() + " | " +
               Probe(frame).m_timeBaseChoice->GetString(tb).ToStdString() + " | " + (ac ? "AC" : "DC") + " | " +
               source + " | " + (rising ? "rising" : "falling");
    };
    const bool rising = Probe(frame).m_triggerEdgeToggle->GetValue();
    Select(Probe(frame).m_ch1VoltsChoice, 2);
    Select(Probe(frame).m_ch2VoltsChoice, 3);
    Select(Probe(frame).m_timeBaseChoice, 9);
    Toggle(Probe(frame).m_ch1CouplingToggle, false);
    Probe(*frame).m_session.RunAcquisitionCycle();
    const std::string first = expected(2, 3, 9, false, "CH1", rising);
    ASSERT_EQ(labels(), first);

    // Changed while stopped: the frozen block keeps its labels.
    Select(Probe(frame).m_ch1VoltsChoice, 4);
    Select(Probe(frame).m_timeBaseChoice, 10);
    Toggle(Probe(frame).m_ch1CouplingToggle, true);
    Toggle(Probe(frame).m_triggerEdgeToggle, !rising);
    frame->OnTriggerSourceClick(*std::make_unique<wxCommandEvent>());
    EXPECT_EQ(labels(), first);
    {
        qv::RecordingSurface surface;
        qv::RenderScope(frame->TakeScreenSnapshot(), surface);
        bool timeBoxSays250 = false;
        for (const qv::Primitive& p : surface.Primitives())
            if (p.kind == qv::Primitive::Kind::Text && p.x1 == 183 && p.y1 == 369)
                timeBoxSays250 = p.text.find("250") != std::string::npos;
        EXPECT_TRUE(timeBoxSays250) << "the time box shows the control, not the block";
    }

    // Changed again while the frame is on the wire: the block that follows
    // was taken at the frame that went out, and says so.
    onCommand = [this](const std::string& command) {
        if (command.compare(0, 3, "SET") == 0) Select(Probe(frame).m_ch1VoltsChoice, 5);
    };
    Probe(*frame).m_session.RunAcquisitionCycle();
    onCommand = nullptr;
    EXPECT_EQ(labels(), expected(4, 3, 10, true, "CH2", !rising));

    Probe(*frame).m_session.RunAcquisitionCycle();
    EXPECT_EQ(labels(), expected(5, 3, 10, true, "CH2", !rising));
}

}  // namespace
