// The session without a window: its cycles, the single capture, the loss of
// a silent line, the recording's bytes and the time step a recording's
// clock follows, on a scripted line, on the test's own thread (the pump is
// not started, so each step runs exactly when the test says).
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/PortNames.h"
#include "recording/LogFormat.h"
#include "session/Session.h"
#include "support/SessionProbe.h"
#include "unit/ScratchFolder.h"
#include "unit/device/FakeByteLine.h"

namespace {

// What the session told its view.
struct HeardEvents : qv::SessionListener {
    void BlockPublished() override { ++blocks; }
    void SettingsSent() override { ++settingsSent; }
    void SingleCaptureEnded(int firmware) override { singleEndedWith.push_back(firmware); }
    void LinkLost(bool wasRunning) override { losses.push_back(wasRunning); }
    void LogWriteFailed(unsigned serial) override { writeFailures.push_back(serial); }
    std::atomic<int> blocks{0};
    int settingsSent = 0;
    std::vector<int> singleEndedWith;
    std::vector<bool> losses;
    std::vector<unsigned> writeFailures;
};

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<qv::test::FakeByteLine>();
        line = owned.get();
        line->onCommand = [this](const std::string& command) {
            {
                std::lock_guard<std::mutex> lock(commandsMutex);
                commands.push_back(command);
            }
            if (command.compare(0, 3, "SET") == 0) {
                line->QueueBytes("OK\r\n");
                line->QueueQuiet();
            } else if ((command == "CAP\r\n" || command.compare(0, 3, "SIN") == 0) && answerCaptures) {
                line->QueueBytes(qv::test::RampCaptureBlock().substr(0, captureBytes));
            }
        };
        session.AttachLine(std::move(owned));
    }

    void PublishTimeBase(int timeBase, qv::RunMode mode = qv::RunMode::Normal) {
        PanelState panel;
        panel.front.timeBase = timeBase;
        panel.front.runMode = mode;
        session.Publish(panel);
    }

    HeardEvents heard;
    qv::Session session{heard};
    qv::test::FakeByteLine* line = nullptr;
    std::vector<std::string> commands;  // under commandsMutex while the pump runs
    std::mutex commandsMutex;
    bool answerCaptures = true;
    std::size_t captureBytes = std::string::npos;  // less: the block stops short
};

TEST_F(SessionTest, ASettingsFrameSentSetsTheRecordingClockToItsTimeBase) {
    // Microseconds per sample pair, as a recording's clock counts them.
    const struct {
        int timeBase;
        int step;
    } cases[] = {{14, 400}, {15, 1000}, {16, 2000}};
    for (const auto& c : cases) {
        PublishTimeBase(c.timeBase);
        qv::SessionProbe(session).m_recordTimeStep = 0;
        session.MarkSettingsChanged();
        session.Running() = true;
        qv::SessionProbe(session).AcquisitionCycle();
        EXPECT_EQ(session.RecordTimeStep().load(), c.step) << "time base " << c.timeBase;
    }
    EXPECT_EQ(heard.settingsSent, 3);
}

TEST_F(SessionTest, ANormalCycleSendsTheSettingsThenCapturesAndPublishesTheBlock) {
    PublishTimeBase(10);
    session.Start();
    ASSERT_EQ(commands.size(), 1u);  // the frame goes out at once on Start
    EXPECT_EQ(commands[0].compare(0, 3, "SET"), 0);
    session.RunAcquisitionCycle();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1].compare(0, 3, "SET"), 0);  // and again with the first cycle
    EXPECT_EQ(commands[2], "CAP\r\n");
    EXPECT_EQ(heard.blocks.load(), 1);
    EXPECT_EQ(session.BlocksPublished(), 1u);
    const qv::BlockStore store = session.CopyStore();
    EXPECT_TRUE(store.settingsValid);
    EXPECT_EQ(store.settings.timeBaseIndex, 10);
    // The ramp made it through decoding: neighbouring samples differ.
    EXPECT_NE(store.channels[0].samples[10], store.channels[0].samples[11]);
    EXPECT_TRUE(session.Running());
}

TEST_F(SessionTest, ASingleCaptureStopsAcquisitionAndTellsTheView) {
    PublishTimeBase(10, qv::RunMode::Single);
    session.SetFirmwareVersion(210);
    PublishTimeBase(10, qv::RunMode::Single);
    session.Start();
    session.RunAcquisitionCycle();
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(heard.singleEndedWith, std::vector<int>{210});
    EXPECT_EQ(heard.blocks.load(), 1);
}

// An instrument that stops answering is lost once its block is
// kSilenceForLoss overdue: one silent read, however the countdown runs.
TEST_F(SessionTest, ASilentNormalReadLosesTheLinkOnceItsBlockIsOverdue) {
    PublishTimeBase(10);  // "500 us/div": a capture is due within a few tenths
    session.Start();
    answerCaptures = false;
    // A quiet read takes a while, as a real port's time-out does.
    line->onQuiet = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    const auto asked = std::chrono::steady_clock::now();
    session.RunAcquisitionCycle();
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(heard.losses, std::vector<bool>{true});
    EXPECT_FALSE(session.Running());
    EXPECT_TRUE(session.LinkLost());
    const auto due = qv::ExpectedBlockTime(10);
    EXPECT_GE(took, due + qv::kSilenceForLoss - std::chrono::milliseconds(50));
    EXPECT_LT(took, due + qv::kSilenceForLoss + std::chrono::milliseconds(500));
    // Told once, however many cycles follow.
    line->onQuiet = nullptr;
    std::atomic<bool> done{false};
    std::thread ticker([&] {
        while (!done) {
            session.BlockTicks() = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    session.Running() = true;
    session.RunAcquisitionCycle();
    session.RunAcquisitionCycle();
    done = true;
    ticker.join();
    EXPECT_EQ(heard.losses.size(), 1u) << "a loss is told once";
}

// A Single capture waiting for its trigger is no loss, and a block that
// comes in part is no silence.
TEST_F(SessionTest, AWaitingSingleCaptureOrAPartBlockIsNoLoss) {
    std::atomic<bool> done{false};
    std::thread ticker([&] {
        while (!done) {
            session.BlockTicks() = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    answerCaptures = false;
    PublishTimeBase(10, qv::RunMode::Single);
    session.Start();
    for (int i = 0; i < 3; ++i) session.RunAcquisitionCycle();
    EXPECT_TRUE(heard.losses.empty());
    EXPECT_TRUE(session.Running()) << "the next cycle arms a new capture";
    PublishTimeBase(10);
    answerCaptures = true;
    captureBytes = 300;
    for (int i = 0; i < 3; ++i) session.RunAcquisitionCycle();
    EXPECT_EQ(heard.blocks.load(), 0);
    done = true;
    ticker.join();
    EXPECT_TRUE(heard.losses.empty());
}

TEST_F(SessionTest, AStreamRecordingKeepsEveryByteScaledAndTheTailAfterTheStop) {
    qvtest::ScratchFolder folder("qv-session");
    const std::string path = folder.Path() + "/stream.log";
    PublishTimeBase(16);
    session.Start();
    qv::LogHeader header = session.MakeLogHeader(qv::SettingsImage{});
    int error = 0;
    ASSERT_EQ(session.StartRecording(path, header, error), qv::Session::RecordingStart::Started);
    EXPECT_NE(line->written.find("REC"), std::string::npos);
    EXPECT_TRUE(session.StreamRecording());

    std::string sent;
    for (int i = 0; i < 300; ++i) sent.push_back(static_cast<char>(i % 251));
    line->QueueBytes(sent.substr(0, 200));
    line->QueueQuiet();
    qv::SessionProbe(session).ReadStreamSlice();
    // What was still on its way when "#SP" went out.
    line->QueueBytes(sent.substr(200));
    line->QueueQuiet();
    const qv::PortWait wait{std::chrono::milliseconds(2000), std::nullopt};
    EXPECT_EQ(session.StopRecording(wait, nullptr), 0);
    EXPECT_NE(line->written.find("#SP"), std::string::npos);
    EXPECT_FALSE(session.Recording());

    const std::string file = ReadWholeFile(path);
    ASSERT_EQ(file.size(), qv::kLogHeaderSize + sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(file[qv::kLogHeaderSize + i]),
                  qv::ScaleStreamByte(static_cast<unsigned char>(sent[i])))
            << "byte " << i;
    EXPECT_TRUE(heard.writeFailures.empty());
}

// A pass of the pump decides what to do holding the port: once a stream
// runs, no settings frame or capture request can go out into it, even with
// a change pending and acquisition running.
TEST_F(SessionTest, APumpPassDuringAStreamReadsTheStreamAndSendsNothing) {
    qvtest::ScratchFolder folder("qv-session");
    PublishTimeBase(16);
    session.Start();
    int error = 0;
    ASSERT_EQ(session.StartRecording(folder.File("stream.log"), session.MakeLogHeader(qv::SettingsImage{}), error),
              qv::Session::RecordingStart::Started);
    line->written.clear();
    session.MarkSettingsChanged();
    line->QueueBytes(std::string(100, '\x40'));
    line->QueueQuiet();
    qv::SessionProbe(session).PumpPass();
    EXPECT_TRUE(line->written.empty()) << line->written;
    EXPECT_TRUE(session.SettingsChanged()) << "the change waits for the stream's end";
    EXPECT_GT(session.RecordedTime().load(), 0) << "the pass read the stream";
    // Nor does a cycle, whoever runs it.
    session.RunAcquisitionCycle();
    EXPECT_TRUE(line->written.empty()) << line->written;
    session.StopRecording(qv::PortWait{std::chrono::milliseconds(2000), std::nullopt}, nullptr);
}

// A change made in the pause after a cycle goes out at once, and the pause
// ends with it: the next cycle's capture follows the frame's answer at once
// instead of waiting out the pause.
TEST_F(SessionTest, AChangeInThePauseEndsItAndItsCaptureFollowsAtOnce) {
    PublishTimeBase(10);
    session.Start();
    session.RunAcquisitionCycle();  // SET, CAP: the block is in
    commands.clear();
    auto commandsSeen = [&] {
        std::lock_guard<std::mutex> lock(commandsMutex);
        return commands.size();
    };
    session.StartPump();
    // The pump's first pass asks for a capture at once; then it pauses.
    const auto started = std::chrono::steady_clock::now();
    while (commandsSeen() < 1 && std::chrono::steady_clock::now() < started + std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PublishTimeBase(11);
    const std::size_t before = commandsSeen();
    const auto changed = std::chrono::steady_clock::now();
    session.MarkSettingsChanged();
    const auto deadline = changed + std::chrono::seconds(2);
    while (commandsSeen() < before + 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto took = std::chrono::steady_clock::now() - changed;
    session.StopPump();
    ASSERT_GE(commands.size(), before + 2);
    EXPECT_EQ(commands[before].compare(0, 3, "SET"), 0) << commands[before];
    EXPECT_EQ(commands[before + 1], "CAP\r\n");
    // A pause is 100 ms; the frame and the capture come well within it.
    EXPECT_LT(took, std::chrono::milliseconds(60));
}

TEST_F(SessionTest, ARecordingWhoseFileCannotBeCreatedSaysSo) {
    PublishTimeBase(16);
    int error = 0;
    EXPECT_EQ(session.StartRecording("/nonexistent-folder/x.log", session.MakeLogHeader(qv::SettingsImage{}), error),
              qv::Session::RecordingStart::NotCreated);
    EXPECT_NE(error, 0);
    EXPECT_FALSE(session.Recording());
    EXPECT_EQ(line->written.find("REC"), std::string::npos) << "no stream was started";
}

TEST_F(SessionTest, ThePumpRunsCyclesUntilItIsStoppedAndJoined) {
    PublishTimeBase(10);
    session.Start();
    session.StartPump();
    EXPECT_TRUE(session.PumpRunning());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (heard.blocks.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(heard.blocks.load(), 3);
    session.StopPump();
    EXPECT_FALSE(session.PumpRunning());
}

// The connection the window, the search and the reconnection share: a port
// that will not open says why and leaves no line; one with no instrument
// behind it is closed again; one that answers becomes the session's line,
// with the instrument's identity and calibration file taken.
class ScriptedPorts : public qv::SerialPorts {
public:
    std::vector<int> ScanPortNumbers() const override { return {1, 2, 3}; }
    bool PortExists(int n) const override { return n >= 1 && n <= 3; }
    std::string PortText(int n) const override { return "/dev/ttyS" + std::to_string(n); }
    int PortNumberFromText(const std::string&) const override { return 1; }
    std::unique_ptr<qv::ByteLine> OpenPort(int number, qv::OpenError& error) const override {
        ++opened;
        if (number == 1) {
            error = qv::OpenError{qv::OpenFault::Busy, 16};
            return nullptr;
        }
        auto line = std::make_unique<qv::test::FakeByteLine>();
        if (number == 3) {
            line->answers["WHO\r\n"] = "Quarvix 2.10\r\n";
            line->answers["SER\r\n"] = "QV20417\r\n";
            line->answers["BTA\r\n"] = "98D3-31-F5A2B4\r\n";
        }
        return line;
    }
    std::string ExplainOpenFailure(const std::string& text, int, const qv::OpenError& error) const override {
        return text + (error.fault == qv::OpenFault::Busy ? ": busy" : ": other");
    }
    mutable int opened = 0;
};

TEST(SessionConnect, APortOpensAndAnswersOrSaysWhyNot) {
    HeardEvents heard;
    qv::Session session{heard};
    ScriptedPorts ports;
    qvtest::ScratchFolder folder("qv-connect");
    {
        std::ofstream cal(folder.File("QV20417-98D3-31-F5A2B4.cal"));
        cal << "1 2 3 4 5 6 -1 -2 -3 -4 -5 -6\n";
    }
    struct Case {
        const char* name;
        int number;
        bool opened;
        const char* problem;
        bool connected;
    };
    const Case cases[] = {
        {"no such name", qv::kInvalidPort, false, "COMx: other", false},
        {"held by another program", 1, false, "COMx: busy", false},
        {"nothing answers", 2, true, "", false},
        {"the instrument answers", 3, true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int opensBefore = ports.opened;
        const qv::Session::ConnectOutcome outcome = session.Connect(ports, c.number, "COMx", folder.Path());
        EXPECT_EQ(outcome.opened, c.opened);
        EXPECT_EQ(outcome.problem, c.problem);
        EXPECT_EQ(session.HasLine(), c.connected);
        EXPECT_EQ(session.Connected().load(), c.connected);
        EXPECT_EQ(ports.opened - opensBefore, c.number == qv::kInvalidPort ? 0 : 1) << "a name that names no port is not opened";
    }
    EXPECT_EQ(session.Identity().serialText, "QV20417");
    EXPECT_EQ(session.FirmwareVersion(), 210);
    EXPECT_TRUE(session.ZeroCalValid());
    EXPECT_EQ(session.ZeroOffsetsOf(1)[5], -6);
    // A new attempt starts from no line, whatever the last one left.
    session.Connect(ports, 2, "COMx", folder.Path());
    EXPECT_FALSE(session.HasLine());
}

}  // namespace
