// Cycles and stream slices on a scripted line, run on the test's thread as
// zero-level calibration runs them (the pump is not started, so nothing
// else touches the line): who may use the port, when a settings change goes
// out, noise after a block, and a stream slice's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/Protocol.h"
#include "dsp/Decoding.h"
#include "recording/LogFormat.h"
#include "session/Session.h"
#include "support/SessionProbe.h"
#include "unit/ScratchFolder.h"
#include "unit/device/FakeByteLine.h"

namespace {

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

class SessionCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<qv::test::FakeByteLine>();
        line = owned.get();
        line->onCommand = [this](const std::string& command) { Answer(command); };
        session.AttachLine(std::move(owned));
        session.Publish(panel);
    }
    void TearDown() override {
        probe.m_isRecording = false;
        session.CloseLine();
    }

    void Answer(const std::string& command) {
        commands.push_back(command);
        if (onCommand) onCommand(command);
        if (command.compare(0, 3, "SET") == 0) {
            line->QueueBytes("OK\r\n");
            line->QueueQuiet();
        } else if (command == "CAP\r\n") {
            line->QueueBytes(qv::test::RampCaptureBlock() + trailing);
        }
    }

    // What a click on CH1's coupling does to the session: the new panel
    // published, then the change marked for the instrument.
    void ToggleCh1Coupling() {
        panel.front.channels[0].coupling =
            panel.front.channels[0].coupling == qv::Coupling::Ac ? qv::Coupling::Dc : qv::Coupling::Ac;
        session.Publish(panel);
        session.MarkSettingsChanged();
    }

    qv::SettingsFrame FrameOfThePublishedPanel() const {
        return qv::ComputeSettingsFrame(qv::SettingsFrameInputOf(session.Panel().front));
    }

    qv::SessionListener heard;
    qv::Session session{heard};
    qv::SessionProbe probe{session};
    PanelState panel;  // as the window starts: "250 us/div", both channels DC
    qv::test::FakeByteLine* line = nullptr;
    std::vector<std::string> commands;
    std::function<void(const std::string&)> onCommand;
    std::string trailing;  // sent after every block
};

TEST_F(SessionCycleTest, CycleWhileAnotherOwnsThePortSendsNothing) {
    session.SettingsChanged() = true;
    qv::PortLease other = qv::PortLease::Try(session.Ownership());
    ASSERT_TRUE(other);
    session.RunAcquisitionCycle();
    EXPECT_TRUE(line->written.empty());
    EXPECT_TRUE(session.Ownership().Held());  // still the other owner's
    EXPECT_TRUE(session.SettingsChanged());

    other.Release();
    session.RunAcquisitionCycle();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].compare(0, 3, "SET"), 0);
    EXPECT_EQ(commands[1], "CAP\r\n");
    EXPECT_FALSE(session.Ownership().Held());
}

TEST_F(SessionCycleTest, ChangeMadeWhileTheFrameGoesOutIsSentByTheNextCycle) {
    bool changed = false;
    // The user changes CH1's coupling while the frame is on the wire.
    onCommand = [&](const std::string& command) {
        if (changed || command.compare(0, 3, "SET") != 0) return;
        changed = true;
        ToggleCh1Coupling();
    };
    session.SettingsChanged() = true;
    session.RunAcquisitionCycle();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(session.SettingsChanged()) << "the change made during the cycle was lost";

    session.RunAcquisitionCycle();
    ASSERT_EQ(commands.size(), 4u);  // SET CAP SET CAP
    EXPECT_EQ(commands[2], qv::SettingsCommandText(FrameOfThePublishedPanel()));
    EXPECT_NE(commands[0], commands[2]);
    EXPECT_FALSE(session.SettingsChanged());
}

// A change made in the pause after a cycle goes out at once only when the
// next cycle would send it first, judged while holding the port: never
// during a stream (its bytes would be read as the answer), while stopped,
// while another exchange owns the line, once it is lost, or while a late
// single capture may still come (the cycle reads it away first). Nothing
// but the settings goes out: the capture waits for the cycle.
TEST_F(SessionCycleTest, ChangeInThePauseGoesOutOnlyWhenTheCycleWouldSendIt) {
    // No pump runs: the test's thread plays its pause.
    struct Case {
        const char* name;
        bool running, recording, scan, portHeld, lost, lateCapture;
        bool sent;
    };
    const Case cases[] = {
        {"capturing", true, false, false, false, false, false, true},
        {"roll recording", true, true, true, false, false, false, true},
        {"stream recording", true, true, false, false, false, false, false},
        {"stopped", false, false, false, false, false, false, false},
        {"port held by another", true, false, false, true, false, false, false},
        {"line lost", true, false, false, false, true, false, false},
        {"late single capture awaited", true, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        probe.m_isRunning = c.running;
        probe.m_isRecording = c.recording;
        probe.m_recordScanMode = c.scan;
        probe.m_linkLost = c.lost;
        probe.m_lateCaptureUntil =
            c.lateCapture ? std::chrono::duration_cast<std::chrono::nanoseconds>(
                                (std::chrono::steady_clock::now() + std::chrono::seconds(30)).time_since_epoch())
                                .count()
                          : 0;
        qv::PortLease other;
        if (c.portHeld) other = qv::PortLease::Try(session.Ownership());
        ToggleCh1Coupling();
        ASSERT_TRUE(session.SettingsChanged());

        probe.SendSettingsInPause();
        if (c.sent) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(commands[0], qv::SettingsCommandText(FrameOfThePublishedPanel()));
            EXPECT_FALSE(session.SettingsChanged());
        } else {
            EXPECT_TRUE(commands.empty());
            EXPECT_TRUE(session.SettingsChanged()) << "the change would be lost for the next cycle";
        }
        EXPECT_EQ(session.Ownership().Held(), c.portHeld);
        // With nothing pending there is nothing to send.
        other.Release();
        session.SettingsChanged() = false;
        commands.clear();
        probe.SendSettingsInPause();
        EXPECT_TRUE(commands.empty());
    }
    probe.m_isRunning = false;
    probe.m_linkLost = false;
    probe.m_lateCaptureUntil = 0;
}

// Noise after a block is still on the line when the next cycle asks for a
// capture: it is dropped, not taken for the next block's length.
TEST_F(SessionCycleTest, BytesAfterABlockDoNotMisframeTheNextOne) {
    for (int i = 0; i < 50; ++i) trailing.push_back(static_cast<char>((i * 97 + 13) % 256));
    session.RunAcquisitionCycle();
    std::vector<int> first;
    {
        std::lock_guard<std::mutex> lock(session.StoreMutex());
        int* samples = session.Store().channels[0].samples;
        first.assign(samples, samples + 512);
        std::fill(samples, samples + 1024, 7777);
    }
    const auto published = session.BlocksPublished();
    const auto started = std::chrono::steady_clock::now();
    session.RunAcquisitionCycle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(session.BlocksPublished(), published + 1);
    std::lock_guard<std::mutex> lock(session.StoreMutex());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), session.Store().channels[0].samples))
        << "the second block was misframed";
}

TEST_F(SessionCycleTest, StreamSliceThatStopsAfter300BytesStillDecodes1024) {
    // A stream's time base, both channels on ranges of their own.
    panel.front.timeBase = 14;
    panel.front.channels[0].volts = 2;
    panel.front.channels[1].volts = 1;
    session.Publish(panel);
    // Earlier slices left their bytes in the buffer.
    for (int i = 0; i < 1024; ++i) probe.m_rxBuffer[i] = static_cast<unsigned char>(40 + (i * 7) % 150);
    std::string fresh;
    for (int i = 0; i < 300; ++i) fresh.push_back(static_cast<char>((i * 37) % 256));
    line->QueueBytes(fresh);  // then silence

    qvtest::ScratchFolder dir("qv-slice");
    ASSERT_TRUE(dir.Made());
    const std::string logPath = dir.File("slice.log");
    {
        std::lock_guard<std::mutex> lock(probe.m_logMutex);
        ASSERT_TRUE(probe.m_logFile.Create(logPath));
    }
    probe.m_recordTimeStep = 250;
    probe.m_recordedTime = 1000;
    probe.m_recordScanMode = false;
    probe.m_isRecording = true;

    std::vector<unsigned char> expectedBuffer(probe.m_rxBuffer, probe.m_rxBuffer + 1024);
    std::vector<unsigned char> scaled;
    for (char c : fresh) scaled.push_back(qv::ScaleStreamByte(static_cast<unsigned char>(c)));
    std::copy(scaled.begin(), scaled.end(), expectedBuffer.begin());
    const PanelState published = session.Panel();
    qv::SqueezeFlatSignal(expectedBuffer.data(), expectedBuffer.size(),
                          {published.front.channels[0].volts, published.front.channels[1].volts});

    probe.ReadStreamSlice();

    EXPECT_FALSE(probe.m_rawReadBusy);
    EXPECT_FALSE(session.Ownership().Held());
    EXPECT_EQ(probe.m_recordedTime, 1000 + 300 * 125);
    EXPECT_TRUE(std::equal(expectedBuffer.begin(), expectedBuffer.end(), probe.m_rxBuffer));
    ASSERT_GT(published.front.timeBase, 3);  // no stretch at this time base
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(
        published.front.channels[0].volts, published.firmwareVersion, published.zeroOffsets[0].data(), true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(
        published.front.channels[1].volts, published.firmwareVersion, published.zeroOffsets[1].data(), true);
    {
        std::lock_guard<std::mutex> lock(session.StoreMutex());
        for (int i = 0; i < 512; ++i) {
            ASSERT_EQ(session.Store().channels[0].samples[i], qv::ConvertSample(c1, expectedBuffer[2 * i])) << i;
            ASSERT_EQ(session.Store().channels[1].samples[i], qv::ConvertSample(c2, expectedBuffer[2 * i + 1])) << i;
        }
    }
    {
        std::lock_guard<std::mutex> lock(probe.m_logMutex);
        probe.m_logFile.Close();
    }
    EXPECT_EQ(ReadFileBytes(logPath), scaled);
}

}  // namespace
