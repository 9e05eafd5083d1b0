// The real window against an instrument that misbehaves: the line cut at
// each stage of its use, an instrument that answers nothing, garbage between
// answers, a length field beyond the receive buffer and replies beyond the
// reply buffer. The window must keep answering, show what happened, keep the
// data it had, close a recording whole, and connect again once an instrument
// is back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "gui/reliability/ReliabilitySupport.h"
#include "recording/LogFormat.h"

namespace {

using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;

constexpr int kMark = 7777;
constexpr int kTimeBase250us = 9;

class InstrumentFaults : public qvtest::FaultTest {};

// An identification that does not finish is no instrument: yellow, the
// port closed again, Connect offered.
TEST_F(InstrumentFaults, IdentificationThatEndsEarlyLeavesTheWindowReadyToConnect) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{"cut at SER", {"--cut-at=SER"}}, Case{"cut at the second WHO", {"--cut-at=WHO:2"}},
                          Case{"answers nothing", {"--silent"}}, Case{"not the product", {"--no-product"}}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartWith(c.args));
        EXPECT_FALSE(Probe(frame).m_isConnected);
        EXPECT_EQ(Probe(frame).m_portHandle, nullptr);
        EXPECT_EQ(Probe(frame).m_connectionPicture, "conn_yellow");
        EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), "Device missing");
        EXPECT_TRUE(Probe(frame).m_connectButton->IsEnabled());
        ExpectResponsive();
        ASSERT_NO_FATAL_FAILURE(ConnectToNewInstrument());
        qvtest::CloseFrame(frame);
        sim.reset();
        next.reset();
        std::remove(RecordPath().c_str());
    }
}

// The line cut between two captures: the screen keeps the last block, the
// loss shows within three seconds (yellow, "Device missing", acquisition
// stopped), and the port search finds the instrument when it is back.
TEST_F(InstrumentFaults, LineCutDuringCaptureKeepsTheLastBlock) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--cut-at=CAP:3"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Select(Probe(frame).m_ch1VoltsChoice, 2);
    Select(Probe(frame).m_timeBaseChoice, kTimeBase250us);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForCut(15000));
    // Blocks before the cut were decoded (the 1 V sine fills 50 px either way).
    EXPECT_NEAR(Ch1Amplitude(), 50, 3);
    MarkChannelData(kMark);
    ASSERT_NO_FATAL_FAILURE(ExpectLossShownWithin(3000));
    PumpFor(1000);
    EXPECT_TRUE(ChannelDataMarked(kMark)) << "nothing may be decoded from a dead line";
    ExpectResponsive();
    ASSERT_NO_FATAL_FAILURE(SearchFindsNewInstrument());
    Select(Probe(frame).m_ch1VoltsChoice, 2);
    Click(Probe(frame).m_startButton);
    EXPECT_TRUE(PumpUntil([this] { return !ChannelDataMarked(kMark) && Ch1Amplitude() > 40; }, 10000));
}

// Cut while the instrument waits for a trigger that never comes: the wait
// itself is no loss, but the hang-up is, and it ends the wait at once.
TEST_F(InstrumentFaults, LineCutDuringSingleWaitIsNoticedAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--firmware=2.01", "--ch1=dc", "--ch1-offset=0.5", "--cut-at=SIN"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Probe(frame).m_singleTimeoutChoice->SetSelection(4);  // 125 ticks
    Click(Probe(frame).m_triggerModeButton);
    ASSERT_EQ(Probe(frame).m_runMode, qv::RunMode::Single);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForCut(10000));
    MarkChannelData(kMark);
    ASSERT_NO_FATAL_FAILURE(ExpectLossShownWithin(3000));
    ExpectResponsive();
    EXPECT_TRUE(ChannelDataMarked(kMark));
    ASSERT_NO_FATAL_FAILURE(SearchFindsNewInstrument());
}

// Cut in the middle of a stream recording: the loss ends the recording by
// itself and says so; every byte the program received is in the log,
// scaled, after a whole header, and the log closes whole.
TEST_F(InstrumentFaults, LineCutDuringStreamRecordingKeepsEveryReceivedByte) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--cut-after=12000"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Select(Probe(frame).m_timeBaseChoice, 14);  // "10 ms/div": 5000 stream bytes a second
    Click(Probe(frame).m_startButton);
    qvtest::DialogScript script;
    const std::string log = dir.File("cut.log");
    script.path = log;
    qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);
    ASSERT_TRUE(WaitForCut(15000));
    ASSERT_NO_FATAL_FAILURE(ExpectLossShownWithin(3000));
    EXPECT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRecording; }, 2000));
    EXPECT_FALSE(Probe(frame).m_recordToggle->GetValue());
    ASSERT_TRUE(PumpUntil([&script] { return !script.messages.empty(); }, 2000));
    EXPECT_NE(script.messages.back().text.Find("connection to the instrument was lost"), wxNOT_FOUND)
        << script.messages.back().text;
    ExpectResponsive();
    EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
    const std::vector<unsigned char> bytes = qvtest::ReadFileBytes(log);
    ASSERT_GE(bytes.size(), qv::kLogHeaderSize);
    EXPECT_EQ(std::memcmp(bytes.data(), "Quarvix log", 12), 0);
    const std::string stream = qvtest::ReadSent(RecordPath(), "REC").sentAfter;
    ASSERT_GT(stream.size(), 5000u);
    const std::size_t body = bytes.size() - qv::kLogHeaderSize;
    // What the terminal still held when it closed never reached the program.
    EXPECT_LE(body, stream.size());
    EXPECT_GE(body + 256, stream.size()) << "bytes received before the cut are missing";
    for (std::size_t i = 0; i < body && i < stream.size(); ++i) {
        ASSERT_EQ(bytes[qv::kLogHeaderSize + i], qv::ScaleStreamByte(static_cast<unsigned char>(stream[i])))
            << "body byte " << i;
    }
    ASSERT_NO_FATAL_FAILURE(SearchFindsNewInstrument());
}

// Cut during the zero-level calibration: it says it failed, keeps the
// previous offsets and writes no file.
TEST_F(InstrumentFaults, LineCutDuringZeroCalibrationKeepsThePreviousOffsets) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--ch1=off", "--ch2=off", "--cut-at=CAP:3"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    const int before1[6] = {5, 6, 7, 8, 9, 10};
    std::memcpy(Probe(frame).m_ch1ZeroOffsets.data(), before1, sizeof before1);
    qvtest::DialogAnswers answers;
    Click(Probe(frame).m_zeroCalButton);
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.seen[1].message.Left(29), wxString("Zero level calibration failed"));
    EXPECT_FALSE(Probe(frame).m_zeroCalRunning);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Probe(frame).m_ch1ZeroOffsets[i], before1[i]);
    EXPECT_TRUE(qvtest::ReadFileBytes(dir.File(Probe(frame).m_identity.calFileName)).empty());
    ExpectResponsive();
    ASSERT_NO_FATAL_FAILURE(SearchFindsNewInstrument());
}

// Random bytes after the first answers: identification still finds the
// product, misframed blocks are dropped, and once the garbage stops the
// blocks decode again.
TEST_F(InstrumentFaults, GarbageBetweenAnswersIsSurvivedAndLeftBehind) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--garbage=9", "--fault-limit=8"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_firmwareVersion, 201);
    Select(Probe(frame).m_ch1VoltsChoice, 2);
    Select(Probe(frame).m_timeBaseChoice, kTimeBase250us);
    MarkChannelData(kMark);
    Click(Probe(frame).m_startButton);
    ExpectResponsive();
    EXPECT_TRUE(PumpUntil([this] { return !ChannelDataMarked(kMark) && std::abs(Ch1Amplitude() - 50) <= 3; }, 30000))
        << "no clean block after the garbage ended";
    ASSERT_NO_FATAL_FAILURE(StopWithinTwoSeconds());
}

// Fifty random bytes after every answer cost little: the reply reader is
// done soon after the line end and the noise after a block is dropped
// before the next command, so blocks keep coming at least half as fast as
// on a clean line (the clean rate is measured first, in the same run).
TEST_F(InstrumentFaults, GarbageAfterEveryAnswerKeepsTheCaptureRate) {
    auto blocksPerSecond = [this](std::vector<std::string> args) {
        StartWith(std::move(args));
        if (!Probe(frame).m_isConnected) return 0.0;
        Select(Probe(frame).m_timeBaseChoice, kTimeBase250us);
        Click(Probe(frame).m_startButton);
        PumpUntil([this] { return Probe(frame).m_blocksPublished.load() > 0; }, 5000);
        const unsigned before = Probe(frame).m_blocksPublished.load();
        const auto from = std::chrono::steady_clock::now();
        PumpFor(6000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        const double rate = (Probe(frame).m_blocksPublished.load() - before) / seconds;
        StopWithinTwoSeconds();
        qvtest::CloseFrame(frame);
        sim.reset();
        std::remove(RecordPath().c_str());
        return rate;
    };
    const double clean = blocksPerSecond({});
    const double noisy = blocksPerSecond({"--garbage=50"});
    RecordProperty("clean_blocks_per_second", std::to_string(clean));
    RecordProperty("noisy_blocks_per_second", std::to_string(noisy));
    ASSERT_GT(clean, 1.0);
    EXPECT_GE(noisy, clean / 2) << "clean " << clean << "/s, with garbage " << noisy << "/s";
}

// Every block announces 3000 sample bytes: none is decoded or written past
// the buffer, and the reader stays in step (the captures keep coming).
TEST_F(InstrumentFaults, LengthFieldAboveTheBufferDecodesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--long-length=3000"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    Select(Probe(frame).m_timeBaseChoice, kTimeBase250us);
    MarkChannelData(kMark);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return qvtest::Count(qvtest::ReadTraffic(RecordPath()).rx, "CAP\r\n") >= 5; },
                          15000))
        << "the reader lost step with the long blocks";
    EXPECT_TRUE(ChannelDataMarked(kMark));
    ExpectResponsive();
    ASSERT_NO_FATAL_FAILURE(StopWithinTwoSeconds());
}

// Text answers of 200 characters: the kept parts are what identification
// needs, and acquisition works as usual.
TEST_F(InstrumentFaults, RepliesBeyondTheReplyBufferStillIdentify) {
    ASSERT_NO_FATAL_FAILURE(StartWith({"--long-reply=200", "--serial=ABCDEFG", "--bt-address=HIJKLMNOPQRSTU"}));
    ASSERT_TRUE(Probe(frame).m_isConnected);
    EXPECT_EQ(Probe(frame).m_firmwareVersion, 201);
    EXPECT_EQ(Probe(frame).m_identity.serialText, "ABCDEFG");
    EXPECT_EQ(Probe(frame).m_identity.btAddressText, "HIJKLMNOPQRSTU");
    EXPECT_EQ(frame->GetTitle(), "Quarvix - Digital Storage Oscilloscope (ABCDEFG-HIJKLMNOPQRSTU)");
    Select(Probe(frame).m_ch1VoltsChoice, 2);
    Select(Probe(frame).m_timeBaseChoice, kTimeBase250us);
    MarkChannelData(kMark);
    Click(Probe(frame).m_startButton);
    EXPECT_TRUE(PumpUntil([this] { return !ChannelDataMarked(kMark) && std::abs(Ch1Amplitude() - 50) <= 3; }, 15000));
    ExpectResponsive();
    ASSERT_NO_FATAL_FAILURE(StopWithinTwoSeconds());
}

}  // namespace
