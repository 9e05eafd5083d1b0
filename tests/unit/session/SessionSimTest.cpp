// The session against the instrument simulator on a pseudo-terminal, with
// no window: the system's serial port, identification, the real pump
// thread, and the simulator's traffic record to tell what it sent. The
// block reads' ticks come from a small ticker thread, as the window's
// countdown timer gives them once a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "device/Protocol.h"
#include "device/SerialPorts.h"
#include "dsp/Decoding.h"
#include "model/TimeBases.h"
#include "model/VoltsScales.h"
#include "panel/RunControl.h"
#include "recording/LogFormat.h"
#include "session/AutoSetRun.h"
#include "session/Session.h"
#include "support/SimulatorProcess.h"
#include "unit/ScratchFolder.h"
// The traffic record's reader and the log bodies cut out of it: plain C++,
// shared with the window's recording tests.
#include "gui/recording/SimRecordingSupport.h"

#ifdef QV_SIM_PATH

namespace {

using Bytes = std::vector<unsigned char>;
using std::chrono::milliseconds;

// The controller's waits for the port, as the window makes them: a Stop
// of a single capture cuts the read short at once, a recording's start
// after two seconds, its stop lets the exchange in flight finish.
const qv::PortWait kAbortPortWait{milliseconds(5000), milliseconds(0)};
const qv::PortWait kStartPortWait{milliseconds(12000), milliseconds(2000)};
const qv::PortWait kStopPortWait{milliseconds(10000), std::nullopt};

// The simulator's instrument and the calibration file named after it.
const char* const kCalName = "QV20417-98D3-31-F5A2B4.cal";
const int kCalOffsets[qv::kChannelCount][6] = {{3, -1, 4, -1, 5, -9}, {-2, 6, -5, 3, -5, 8}};
// The simulator's own zero offsets per range (its defaults), raw counts.
const int kSimZero[qv::kChannelCount][6] = {{1, 1, 2, 2, 3, 4}, {-1, -1, -1, -2, -2, -3}};
constexpr std::size_t kLogHeaderBytes = qv::kLogHeaderSize;

// A flat CH1 below the trigger level: a single capture waits.
const char* const kNoTrigger = "--ch1=dc";
const char* const kBelowLevel = "--ch1-offset=-1";

// What the session told its view, from whichever thread told it.
class Heard : public qv::SessionListener {
public:
    // Each block's CH1 sample 256, taken as it is published.
    const qv::Session* session = nullptr;

    void BlockPublished() override {
        const int level = session ? session->CopyStore().channels[0].samples[256] : 0;
        Note([&] { levels.push_back(level); });
    }
    void RenderWanted() override { Note([&] { ++renders; }); }
    void SettingsSent() override { Note([&] { ++settingsSent; }); }
    void SingleCaptureEnded(int firmware) override { Note([&] { singleEndedWith.push_back(firmware); }); }
    void LateCaptureEnded() override { Note([&] { ++lateEnded; }); }
    void LinkLost(bool wasRunning) override { Note([&] { losses.push_back(wasRunning); }); }
    void LogWriteFailed(unsigned serial) override { Note([&] { writeFailures.push_back(serial); }); }

    // Waits up to ms for pred, looked at under the lock.
    bool WaitFor(const std::function<bool()>& pred, int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, milliseconds(ms), pred);
    }
    template <typename F>
    auto Read(F f) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f();
    }

    // Under the lock.
    std::vector<int> levels;
    int renders = 0;
    int settingsSent = 0;
    std::vector<int> singleEndedWith;
    int lateEnded = 0;
    std::vector<bool> losses;
    std::vector<unsigned> writeFailures;

private:
    template <typename F>
    void Note(F f) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            f();
        }
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// The window's countdown timer: one tick off the block read's countdown
// every period, from a thread of its own.
class Ticker {
public:
    Ticker(std::atomic<int>& ticks, milliseconds period)
        : m_thread([this, &ticks, period] {
              std::unique_lock<std::mutex> lock(m_mutex);
              while (!m_cv.wait_for(lock, period, [this] { return m_done; })) ticks.fetch_sub(1);
          }) {}
    ~Ticker() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;  // last: starts once the rest is made
};

bool PollUntil(const std::function<bool()>& pred, int ms) {
    const auto limit = std::chrono::steady_clock::now() + milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= limit) return pred();
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The answer to the last "CAP" of the record: every byte sent after it.
Bytes LastCaptureAnswer(const std::vector<qvtest::LineEntry>& entries) {
    Bytes answer;
    for (const qvtest::LineEntry& e : entries) {
        if (e.tag == "cmd") {
            if (qvtest::IsCommand(e, "CAP")) answer.clear();
        } else if (e.tag == "tx") {
            answer.insert(answer.end(), e.bytes.begin(), e.bytes.end());
        }
    }
    return answer;
}

// The 512 samples of a channel as the session must decode a capture block
// taken at voltsOf (no stretch at these time bases): the block's bytes
// after the flat-signal squeeze, each converted.
std::vector<int> DecodedAsSent(Bytes block, const std::array<int, qv::kChannelCount>& voltsOf, int channel,
                               int firmware, const int* zeroOffsets, bool corrected) {
    block.resize(2 * 512);
    qv::SqueezeFlatSignal(block.data(), block.size(), voltsOf);
    const qv::ChannelConversion conversion =
        qv::MakeChannelConversion(voltsOf[channel], firmware, zeroOffsets, corrected);
    std::vector<int> samples;
    for (int i = 0; i < 512; ++i) samples.push_back(qv::ConvertSample(conversion, block[2 * i + channel]));
    return samples;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

double Mean(const int* samples, int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i) sum += samples[i];
    return sum / (to - from);
}

class SessionSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Made());
        heard.session = &session;
    }
    void TearDown() override {
        session.StopPump();
        ticker.reset();
        session.CloseLine();
        sim.reset();
    }

    std::string RecordPath() const { return dir.File("traffic.txt"); }
    std::vector<qvtest::LineEntry> Entries() const { return qvtest::ReadLineEntries(RecordPath()); }
    int Commands(const std::string& prefix) const { return qvtest::CountCommands(Entries(), prefix); }
    bool WaitForCommands(const std::string& prefix, int count, int ms) const {
        return PollUntil([&] { return Commands(prefix) >= count; }, ms);
    }

    // The simulator started with options, its terminal opened as the
    // program opens a port, the instrument identified and its line taken;
    // the pump runs, acquisition stopped, the panel published.
    void Connect(std::vector<std::string> options) {
        options.push_back("--record=" + RecordPath());
        sim = std::make_unique<qvtest::SimulatorProcess>(QV_SIM_PATH, options);
        ASSERT_TRUE(sim->Running());
        ASSERT_FALSE(sim->Terminal().empty()) << "the simulator named no terminal";
        const std::unique_ptr<qv::SerialPorts> ports = qv::MakeSystemSerialPorts();
        const int number = ports->PortNumberFromText(sim->Terminal());
        qv::OpenError error;
        std::unique_ptr<qv::ByteLine> line = ports->OpenPort(number, error);
        ASSERT_TRUE(line) << sim->Terminal() << ": " << ports->ExplainOpenFailure(sim->Terminal(), number, error);
        const qv::Identification id = session.Identify(*line, dir.Path());
        ASSERT_TRUE(id.Identified());
        ASSERT_TRUE(session.Connected());
        session.AttachLine(std::move(line));
        session.Publish(panel);
        ticker = std::make_unique<Ticker>(session.BlockTicks(), milliseconds(1000));
        session.StartPump();
    }

    void WriteCalibrationFile() {
        std::ofstream cal(dir.File(kCalName));
        for (const auto& channel : kCalOffsets)
            for (int v : channel) cal << v << "\r\n";
    }

    // The panel published, then Start.
    void StartWith(const PanelState& p) {
        panel = p;
        session.Publish(panel);
        session.Start();
    }

    // Takes the port between two exchanges (the one in flight ends first);
    // the simulator's record then catches up with the line.
    qv::PortLease HoldPort() {
        qv::PortLease lease = session.WaitForPort(kStopPortWait, nullptr);
        EXPECT_TRUE(lease) << "the pump kept the port";
        std::this_thread::sleep_for(milliseconds(50));
        return lease;
    }

    // Stop as the controller gives it in Single mode: acquisition off, the
    // capture's read cut short; waiting firmware is told to stop waiting,
    // timed firmware cannot be, and its capture may still come.
    bool StopSingle() {
        session.Running() = false;
        bool lateCaptureExpected = false;
        if (const qv::PortLease lease = session.WaitForPort(kAbortPortWait, nullptr)) {
            if (qv::StopSendsAbort(qv::RunMode::Single, session.FirmwareVersion()))
                session.SendAbort();
            else
                lateCaptureExpected = session.ExpectLateCapture();
        } else {
            ADD_FAILURE() << "Stop did not get the port";
        }
        session.Publish(panel);
        return lateCaptureExpected;
    }

    qvtest::ScratchFolder dir{"qv-session-sim"};
    Heard heard;
    qv::Session session{heard};
    std::unique_ptr<qvtest::SimulatorProcess> sim;
    std::unique_ptr<Ticker> ticker;
    PanelState panel;
};

// Normal cycles: each block the simulator sent is decoded into the store as
// it was sent, labelled with the settings it was taken at, and holds the
// simulator's signals at their size and frequency.
TEST_F(SessionSimTest, NormalCyclesPublishTheBlocksTheSimulatorSent) {
    // 1 kHz sine of 1 V on CH1 at "1 V/div": 50 px either side of the zero
    // line; CH2's 250 Hz triangle of 1.5 V at "2 V/div".
    ASSERT_NO_FATAL_FAILURE(Connect({"--ch1=sine", "--ch1-freq=1000", "--ch1-amp=1", "--ch2=triangle",
                                     "--ch2-freq=250", "--ch2-amp=1.5"}));
    ASSERT_EQ(session.FirmwareVersion(), 201);
    PanelState p;
    p.front.timeBase = 9;  // "250 us/div"
    p.front.channels[0].volts = 2;
    p.front.channels[1].volts = 1;
    StartWith(p);
    ASSERT_TRUE(heard.WaitFor([&] { return heard.levels.size() >= 3; }, 15000)) << "no blocks";
    const qv::PortLease lease = HoldPort();
    EXPECT_TRUE(session.Running());

    const Bytes sent = LastCaptureAnswer(Entries());
    ASSERT_EQ(sent.size(), 1024u) << "length bytes and 511 pairs";
    EXPECT_EQ((sent[0] << 8) | sent[1], 1022);
    const qv::BlockStore store = session.CopyStore();
    ASSERT_TRUE(store.settingsValid);
    EXPECT_EQ(store.settings.timeBaseIndex, 9);
    EXPECT_EQ(store.settings.channels[0].voltsIndex, 2);
    EXPECT_EQ(store.settings.channels[1].voltsIndex, 1);
    const int noOffsets[6] = {};  // no calibration file here
    for (int c = 0; c < qv::kChannelCount; ++c) {
        SCOPED_TRACE("CH" + std::to_string(c + 1));
        const std::vector<int> expected = DecodedAsSent(sent, {2, 1}, c, 201, noOffsets, true);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), store.channels[c].samples))
            << "the store is not the block last sent";
    }

    // Pair 0 is the block's length bytes; the signal starts at 1.
    auto amplitude = [](const int* s) {
        return (*std::max_element(s + 1, s + 512) - *std::min_element(s + 1, s + 512)) / 2.0;
    };
    EXPECT_NEAR(amplitude(store.channels[0].samples), 50.0, 2.0);
    EXPECT_NEAR(amplitude(store.channels[1].samples), 1.5 / 2.0 * 50.0, 2.0);
    // 10 us per sample: 512 samples hold 5.12 periods of 1 kHz.
    EXPECT_EQ(store.channels[0].peak, 5);
    // Centred on the zero line, up to the simulator's own zero offset of two
    // raw counts at "1 V/div".
    EXPECT_NEAR(Mean(store.channels[0].samples, 1, 512), 2 * qv::ScaleFactor(2), 2.0);
    EXPECT_EQ(heard.Read([&] { return heard.levels.size(); }), session.BlocksPublished());
    EXPECT_TRUE(heard.Read([&] { return heard.losses.empty(); }));
}

// Firmware of either kind: timed (its single capture gives up after the
// time-out it is sent) and waiting (it waits for a trigger or "@@@").
struct FirmwareCase {
    const char* name;
    const char* firmware;
    int version;
    bool timed;
};
void PrintTo(const FirmwareCase& c, std::ostream* out) { *out << c.name; }
const FirmwareCase kFirmwareCases[] = {{"Timed120", "1.20", 120, true}, {"Waiting210", "2.10", 210, false}};

class SessionSimFirmwareTest : public SessionSimTest, public ::testing::WithParamInterface<FirmwareCase> {
protected:
    std::string FirmwareOption() const { return std::string("--firmware=") + GetParam().firmware; }
};

// A single capture that triggers stops acquisition after its block, the
// listener hears it with the firmware, and nothing is armed after it.
TEST_P(SessionSimFirmwareTest, SingleCaptureStopsAcquisitionAndIsHeard) {
    const FirmwareCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect({FirmwareOption()}));
    ASSERT_EQ(session.FirmwareVersion(), c.version);
    PanelState p;
    p.front.runMode = qv::RunMode::Single;
    StartWith(p);
    ASSERT_TRUE(heard.WaitFor([&] { return !heard.singleEndedWith.empty(); }, 15000));
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(heard.Read([&] { return heard.singleEndedWith; }), std::vector<int>{c.version});
    EXPECT_EQ(session.BlocksPublished(), 1u);
    EXPECT_EQ(session.CopyStore().channels[0].peak, 5) << "the simulator's 1 kHz sine was decoded";
    // Nothing is armed after the delivered block.
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_EQ(Commands("SIN"), 1);
    EXPECT_EQ(Commands("CAP"), 0);
    EXPECT_EQ(session.BlocksPublished(), 1u);
    EXPECT_FALSE(session.LateCaptureAwaited());
}

// Stop of a single capture still waiting for its trigger ends the read at
// once for every firmware. Waiting firmware is told "@@@" after the capture
// command, alone; timed firmware cannot be told: its capture is awaited
// (and the view told so) until it comes or can no longer come.
TEST_P(SessionSimFirmwareTest, StopOfAWaitingSingleCaptureAbortsOrAwaitsIt) {
    const FirmwareCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect({FirmwareOption(), kNoTrigger, kBelowLevel}));
    PanelState p;
    p.front.runMode = qv::RunMode::Single;
    StartWith(p);
    ASSERT_TRUE(WaitForCommands("SIN", 1, 10000));
    std::this_thread::sleep_for(milliseconds(300));  // the pump now waits for the block
    const int rendersBefore = heard.Read([&] { return heard.renders; });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(StopSingle(), c.timed);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3))
        << "Stop must not wait out the single capture";
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(session.LateCaptureAwaited(), c.timed);
    EXPECT_EQ(heard.Read([&] { return heard.renders; }) > rendersBefore, c.timed)
        << "the view is told that a capture is awaited";

    std::this_thread::sleep_for(milliseconds(800));
    std::string rx;
    for (const qvtest::LineEntry& e : Entries())
        if (e.tag == "rx") rx.append(e.bytes.begin(), e.bytes.end());
    EXPECT_EQ(CountOf(rx, "@@@\r\n"), c.timed ? 0 : 1);
    if (!c.timed) {
        // Whole commands only: "@@@" came after the capture command, alone.
        EXPECT_GT(rx.find("@@@\r\n"), rx.find("SIN"));
        EXPECT_EQ(rx.substr(rx.size() - 5), "@@@\r\n");
    }
    EXPECT_EQ(session.BlocksPublished(), 0u);
    EXPECT_TRUE(heard.Read([&] { return heard.singleEndedWith.empty() && heard.losses.empty(); }));
    EXPECT_EQ(Commands("SIN"), 1);
    EXPECT_EQ(session.LateCaptureAwaited(), c.timed) << "the capture can still come";
}

INSTANTIATE_TEST_SUITE_P(Firmware, SessionSimFirmwareTest, ::testing::ValuesIn(kFirmwareCases),
                         [](const ::testing::TestParamInfo<FirmwareCase>& info) { return info.param.name; });

// Timed firmware that stays busy with the capture Stop cut short, holding
// what is sent meanwhile (--late-single: it triggers that long after the
// first command held): the old capture comes in the middle of the
// exchanges after Start, ahead of their answers, either while the
// settings' answer is read or once a Normal capture could have been asked
// for. It is read away in both: every block published after Start was
// taken at the new setting (CH1 at "GND", where the old capture holds
// CH1's -1 V), and the listener hears once that the wait is over.
class SessionSimLateCaptureTest : public SessionSimTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SessionSimLateCaptureTest, CaptureCutShortByStopIsReadAwayAfterStart) {
    ASSERT_NO_FATAL_FAILURE(
        Connect({"--firmware=1.20", kNoTrigger, kBelowLevel, std::string("--late-single=") + GetParam()}));
    PanelState p;
    p.front.runMode = qv::RunMode::Single;
    StartWith(p);
    ASSERT_TRUE(WaitForCommands("SIN", 1, 10000));
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_TRUE(StopSingle());
    ASSERT_TRUE(session.LateCaptureAwaited());

    p.front.runMode = qv::RunMode::Normal;
    p.front.channels[0].volts = qv::kVoltsGnd;
    StartWith(p);
    // The listener takes each block's level as it is published.
    ASSERT_TRUE(heard.WaitFor([&] { return heard.levels.size() >= 4; }, 15000))
        << "no trace after the capture cut short";
    const std::vector<int> levels = heard.Read([&] { return heard.levels; });
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], levels.back(), 2) << "block " << i << " after Start is not at the new setting";

    const std::vector<qvtest::LineEntry> entries = Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const qvtest::LineEntry& e) {
        return qvtest::IsNote(e, "single capture triggered while holding commands");
    })) << "the old capture did come";
    EXPECT_TRUE(session.Running());
    EXPECT_FALSE(session.LateCaptureAwaited());
    EXPECT_EQ(heard.Read([&] { return heard.lateEnded; }), 1);
    EXPECT_TRUE(heard.Read([&] { return heard.singleEndedWith.empty() && heard.losses.empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Timing, SessionSimLateCaptureTest, ::testing::Values("0.2", "2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "2" ? "AfterTheSettingsAnswer"
                                                                   : "DuringTheSettingsAnswer";
                         });

// The line goes while Normal cycles run, by a pulled plug (the simulator
// killed) or by the instrument closing its terminal at its third capture:
// acquisition stops, the listener hears the loss once, and nothing more is
// published.
struct LossCase {
    const char* name;
    const char* option;  // the simulator's fault; none: it is killed
};
void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }
const LossCase kLossCases[] = {{"SimulatorKilled", nullptr}, {"TerminalCutAtTheThirdCapture", "--cut-at=CAP:3"}};

class SessionSimLinkLossTest : public SessionSimTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(SessionSimLinkLossTest, LostLineStopsAcquisitionAndIsHeardOnce) {
    const LossCase c = GetParam();
    std::vector<std::string> options;
    if (c.option) options.push_back(c.option);
    ASSERT_NO_FATAL_FAILURE(Connect(options));
    StartWith(PanelState{});
    ASSERT_TRUE(heard.WaitFor([&] { return heard.levels.size() >= 2; }, 15000));
    if (c.option)
        EXPECT_TRUE(sim->Exited(15000)) << "the simulator did not cut the line";
    else
        sim->Kill();

    ASSERT_TRUE(heard.WaitFor([&] { return !heard.losses.empty(); }, 15000)) << "the loss was not heard";
    EXPECT_FALSE(session.Running());
    EXPECT_TRUE(session.LinkLost());
    const std::uint64_t published = session.BlocksPublished();
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_EQ(heard.Read([&] { return heard.losses; }), std::vector<bool>{true}) << "a loss is told once";
    EXPECT_EQ(session.BlocksPublished(), published) << "a block after the loss";
    if (c.option) {
        EXPECT_EQ(published, 2u) << "the third capture was never answered";
    }
}

INSTANTIATE_TEST_SUITE_P(Loss, SessionSimLinkLossTest, ::testing::ValuesIn(kLossCases),
                         [](const ::testing::TestParamInfo<LossCase>& info) { return info.param.name; });

// An instrument that has hung, its line still open, is lost once its
// block is kSilenceForLoss overdue: about three seconds, not three whole
// block time-outs.
TEST_F(SessionSimTest, AHungInstrumentIsLostThreeSecondsAfterItsBlockWasDue) {
    ASSERT_NO_FATAL_FAILURE(Connect({"--stall-at=CAP:3"}));
    StartWith(PanelState{});
    ASSERT_TRUE(heard.WaitFor([&] { return heard.levels.size() >= 2; }, 15000));
    const auto secondBlock = std::chrono::steady_clock::now();
    ASSERT_TRUE(heard.WaitFor([&] { return !heard.losses.empty(); }, 15000)) << "the loss was not heard";
    const auto took = std::chrono::steady_clock::now() - secondBlock;
    const auto due = qv::ExpectedBlockTime(PanelState{}.front.timeBase) + qv::kSilenceForLoss;
    // The third capture is asked for after the pause (100 ms) that follows
    // the second block.
    EXPECT_GE(took, due - milliseconds(100));
    EXPECT_LE(took, due + milliseconds(900));
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(session.BlocksPublished(), 2u);
    EXPECT_FALSE(sim->Exited(0)) << "the simulator was to stay, its line open";
}

// A stream recording's body is every byte the simulator streamed, scaled,
// in order: what the pump's slices read, and what was still on its way
// when "#SP" went out (here the line is held for a while before the stop,
// so that a good part of the body is such a tail).
TEST_F(SessionSimTest, StreamRecordingLogsEveryByteSentIncludingTheTailAfterTheStop) {
    ASSERT_NO_FATAL_FAILURE(Connect({}));
    PanelState p;
    p.front.timeBase = 14;  // "10 ms/div": 400 us per pair
    StartWith(p);
    ASSERT_TRUE(WaitForCommands("CAP", 2, 10000));

    const std::string path = dir.File("stream.log");
    {
        const qv::PortLease lease = session.WaitForPort(kStartPortWait, nullptr);
        ASSERT_TRUE(lease);
        int error = 0;
        ASSERT_EQ(session.StartRecording(path, session.MakeLogHeader(qv::SettingsImage{}), error),
                  qv::Session::RecordingStart::Started);
        EXPECT_EQ(error, 0);
    }
    EXPECT_TRUE(session.StreamRecording());
    EXPECT_TRUE(PollUntil([&] { return session.RecordedTime() > 0; }, 5000)) << "nothing recorded";
    std::this_thread::sleep_for(milliseconds(1000));

    // The slices stop; the stream goes on into the line.
    qv::PortLease held = HoldPort();
    const std::size_t bodyAtHold = ReadFileBytes(path).size() - kLogHeaderBytes;
    std::this_thread::sleep_for(milliseconds(300));
    int stopError = -1;
    std::thread stopper([&] { stopError = session.StopRecording(kStopPortWait, nullptr); });
    // "#SP" goes out at once; the stop then waits for the port.
    ASSERT_TRUE(PollUntil([&] { return session.Ownership().Wanted(); }, 5000));
    held.Release();
    stopper.join();
    EXPECT_EQ(stopError, 0);
    EXPECT_FALSE(session.Recording());
    const std::int64_t recordedTime = session.RecordedTime();
    std::this_thread::sleep_for(milliseconds(300));  // the record has the line's last bytes

    const Bytes log = ReadFileBytes(path);
    ASSERT_GE(log.size(), kLogHeaderBytes);
    const Bytes body(log.begin() + kLogHeaderBytes, log.end());
    const std::vector<qvtest::LineEntry> entries = Entries();
    EXPECT_EQ(qvtest::CountCommands(entries, "REC"), 1);
    EXPECT_EQ(qvtest::CountCommands(entries, "#SP"), 1);
    for (const qvtest::LineEntry& e : entries)
        EXPECT_FALSE(qvtest::IsNote(e, "ignored while streaming")) << "a command was sent during the stream";
    const qvtest::Streamed streamed = qvtest::StreamedBytes(entries);
    EXPECT_EQ(streamed.starts, 1);
    EXPECT_TRUE(streamed.stopped);
    Bytes expected;
    for (unsigned char v : streamed.bytes) expected.push_back(qv::ScaleStreamByte(v));
    EXPECT_GT(expected.size(), 5000u) << "about 1.5 s of stream at 5000 bytes per second";
    EXPECT_EQ(body.size(), expected.size());
    EXPECT_TRUE(body == expected) << "the log body is not the stream as sent";
    // The line was held 0.3 s before "#SP": some 1500 bytes in flight.
    EXPECT_GT(body.size() - bodyAtHold, 750u) << "the bytes after \"#SP\" are missing";
    EXPECT_EQ(recordedTime, static_cast<std::int64_t>(body.size()) * 200) << "200 us per streamed byte";
    EXPECT_TRUE(heard.Read([&] { return heard.writeFailures.empty(); }));
}

// A scan recording's body is the measured pairs of every roll block taken
// while it ran, each once and in order, from the first block asked for
// after the start to the last one before the stop.
TEST_F(SessionSimTest, ScanRecordingLogsThePairsOfEveryRollBlock) {
    // Never flat over a roll block (so no squeeze changes the pairs), and
    // no alias to a constant at 4 ms per pair.
    ASSERT_NO_FATAL_FAILURE(Connect({"--ch1=sine", "--ch1-freq=23.7", "--ch1-amp=1", "--ch1-noise=0.05",
                                     "--ch2=triangle", "--ch2-freq=11.3", "--ch2-amp=1.5"}));
    PanelState p;
    p.front.timeBase = 17;  // "100 ms/div": roll, 4 ms per pair
    p.front.channels[0].volts = 2;
    p.front.channels[1].volts = 1;
    StartWith(p);
    ASSERT_TRUE(WaitForCommands("SCN", 3, 10000));

    const std::string path = dir.File("scan.log");
    std::size_t answeredBefore = 0;
    {
        // Held from the count to the start: no scan slips in between.
        const qv::PortLease lease = HoldPort();
        answeredBefore = qvtest::ScanAnswers(Entries()).size();
        int error = 0;
        ASSERT_EQ(session.StartRecording(path, session.MakeLogHeader(qv::SettingsImage{}), error),
                  qv::Session::RecordingStart::Started);
    }
    EXPECT_TRUE(session.ScanRecording());
    EXPECT_FALSE(session.StreamRecording());
    EXPECT_TRUE(PollUntil([&] { return session.RecordedTime() > 0; }, 5000)) << "nothing recorded";
    std::this_thread::sleep_for(milliseconds(1500));
    // Stopped as Stop does: acquisition first, then the recording, whose
    // stop waits for the scan in flight and logs it.
    session.Running() = false;
    EXPECT_EQ(session.StopRecording(kStopPortWait, nullptr), 0);
    const std::int64_t recordedTime = session.RecordedTime();
    const qv::PortLease lease = HoldPort();

    const Bytes log = ReadFileBytes(path);
    ASSERT_GE(log.size(), kLogHeaderBytes);
    const Bytes body(log.begin() + kLogHeaderBytes, log.end());
    const std::vector<qvtest::LineEntry> entries = Entries();
    EXPECT_EQ(qvtest::CountCommands(entries, "REC"), 0);
    const std::vector<qvtest::ScanAnswer> answers = qvtest::ScanAnswers(entries);
    ASSERT_GE(answers.size(), answeredBefore + 5) << "a block about every 105 ms for 1.5 s";
    Bytes expected;
    for (std::size_t k = answeredBefore; k < answers.size(); ++k) {
        EXPECT_TRUE(answers[k].whole) << "block " << k;
        EXPECT_FALSE(answers[k].afterSettings) << "block " << k;
        expected.insert(expected.end(), answers[k].pairs.begin(), answers[k].pairs.end());
    }
    EXPECT_EQ(body.size(), expected.size()) << "blocks answered before the start " << answeredBefore << " of "
                                            << answers.size();
    EXPECT_TRUE(body == expected) << "the log body is not the roll blocks' pairs as sent";
    EXPECT_EQ(recordedTime, static_cast<std::int64_t>(body.size() / 2) * 4000) << "4000 us per pair";
}

// Zero-level calibration's capture: with the probes off only the
// instrument's zero offsets are left, and while calibration runs a block is
// decoded without the calibration file's offsets (they are what it
// measures); otherwise with them. Each block is the one last sent,
// converted either way.
TEST_F(SessionSimTest, ZeroCalibrationCaptureDecodesUncorrectedValues) {
    WriteCalibrationFile();
    ASSERT_NO_FATAL_FAILURE(Connect({"--ch1=off", "--ch2=off"}));
    ASSERT_TRUE(session.ZeroCalValid()) << "the calibration file was read";
    ASSERT_EQ(session.ZeroOffsetsOf(0)[5], kCalOffsets[0][5]);
    // The calibration's settings: "1 ms/div", DC, free-running on Line.
    PanelState p;
    p.front.timeBase = qv::kZeroCalibrationTimeBase;
    p.front.trigger.source = qv::TriggerSource::Line;
    p.front.trigger.level = 0;
    for (const int range : {0, 2, 5}) {
        double means[2][2] = {};  // [corrected][channel]
        for (const bool calibrating : {true, false}) {
            SCOPED_TRACE("range " + std::to_string(range) + (calibrating ? ", calibrating" : ", corrected"));
            session.ZeroCalRunning() = calibrating;
            for (qv::Channel& ch : p.front.channels) ch.volts = range;
            session.Publish(p);
            session.MarkSettingsChanged();
            // Run on this thread, as calibration runs it while acquisition
            // is stopped and the pump idles.
            const std::uint64_t before = session.BlocksPublished();
            session.RunAcquisitionCycle();
            ASSERT_EQ(session.BlocksPublished(), before + 1) << "no block";
            std::this_thread::sleep_for(milliseconds(30));  // the record catches up
            const Bytes sent = LastCaptureAnswer(Entries());
            ASSERT_EQ(sent.size(), 1024u);
            const qv::BlockStore store = session.CopyStore();
            for (int c = 0; c < qv::kChannelCount; ++c) {
                const std::vector<int> expected =
                    DecodedAsSent(sent, {range, range}, c, 201, kCalOffsets[c], !calibrating);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), store.channels[c].samples)) << "CH" << c + 1;
                means[calibrating ? 0 : 1][c] = Mean(store.channels[c].samples, 2, 512);
            }
        }
        for (int c = 0; c < qv::kChannelCount; ++c) {
            SCOPED_TRACE("range " + std::to_string(range) + ", CH" + std::to_string(c + 1));
            // Uncorrected: the instrument's own offset, in screen values.
            EXPECT_NEAR(means[0][c], kSimZero[c][range] * qv::ScaleFactor(range), 1.0);
            EXPECT_NEAR(means[1][c], means[0][c] - kCalOffsets[c][range], 1.0);
        }
    }
    session.ZeroCalRunning() = false;
    EXPECT_FALSE(session.Running());
}

// The statistics gather every block of one set of settings; a new V/div
// starts them over with the first block taken at it, and so does Clear.
TEST_F(SessionSimTest, StatisticsGatherBlocksUntilTheSettingsChange) {
    ASSERT_NO_FATAL_FAILURE(Connect({"--ch1=sine", "--ch1-freq=1000", "--ch1-amp=1"}));
    PanelState p;
    p.front.timeBase = 9;  // "250 us/div": 5 periods on screen
    p.front.channels[0].volts = 2;  // "1 V/div"
    StartWith(p);
    ASSERT_TRUE(heard.WaitFor([&] { return heard.levels.size() >= 3; }, 15000)) << "no blocks";
    {
        const qv::PortLease lease = HoldPort();
        const qv::BlockStore store = session.CopyStore();
        const qv::MeasurementStatistics& stats = store.channels[0].statistics;
        // Every block so far was taken at these settings and measured.
        EXPECT_EQ(stats.Of(qv::Measurement::Frequency).count, session.BlocksPublished());
        ASSERT_TRUE(stats.Of(qv::Measurement::Frequency).Mean());
        EXPECT_NEAR(*stats.Of(qv::Measurement::Frequency).Mean(), 1000.0, 10.0);
        EXPECT_NEAR(*stats.Of(qv::Measurement::Maximum).Mean(), 1.0, 0.1);
        EXPECT_LE(*stats.Of(qv::Measurement::Maximum).Minimum(), *stats.Of(qv::Measurement::Maximum).Maximum());
        // CH2 is flat: no frequency, none counted.
        EXPECT_EQ(store.channels[1].statistics.Of(qv::Measurement::Frequency).count, 0u);
        p.front.channels[0].volts = 3;  // "500 mV/div"
        panel = p;
        session.Publish(panel);
        session.MarkSettingsChanged();
    }
    const std::uint64_t before = session.BlocksPublished();
    ASSERT_TRUE(PollUntil([&] { return session.BlocksPublished() >= before + 2; }, 15000)) << "no blocks after";
    {
        const qv::PortLease lease = HoldPort();
        const qv::BlockStore store = session.CopyStore();
        ASSERT_EQ(store.settings.channels[0].voltsIndex, 3);
        const std::uint64_t counted = store.channels[0].statistics.Of(qv::Measurement::Frequency).count;
        EXPECT_GE(counted, 1u);
        EXPECT_LE(counted, session.BlocksPublished() - before) << "blocks of the old V/div still counted";
        session.ClearStatistics();
        EXPECT_EQ(session.CopyStore().channels[0].statistics.Of(qv::Measurement::Frequency).count, 0u);
    }
    const std::uint64_t cleared = session.BlocksPublished();
    ASSERT_TRUE(PollUntil([&] { return session.BlocksPublished() >= cleared + 1; }, 15000));
    const qv::PortLease lease = HoldPort();
    EXPECT_EQ(session.CopyStore().channels[0].statistics.Of(qv::Measurement::Frequency).count,
              session.BlocksPublished() - cleared);
}

// Auto-set against the simulator, end to end: each signal of the table
// ends settled within the rule (2 to 5 periods on screen, at least half the
// height, no clipping), from the panel's defaults, through the session's
// published settings and the blocks taken at them.
struct AutoSetCase {
    const char* name;
    const char* wave;
    double frequency, amplitude;
};
void PrintTo(const AutoSetCase& c, std::ostream* out) { *out << c.name; }
const AutoSetCase kAutoSetCases[] = {
    {"Sine10Hz1V", "sine", 10, 1},          {"Square100Hz4V", "square", 100, 4},
    {"Sine1kHz200mV", "sine", 1000, 0.2},   {"Square5kHz10V", "square", 5000, 10},
    {"Sine20kHz500mV", "sine", 20e3, 0.5},  {"Square100kHz1V", "square", 100e3, 1},
    {"Sine300kHz2V", "sine", 300e3, 2},     {"Square37Hz250mV", "square", 37, 0.25},
};

class SessionSimAutoSetTest : public SessionSimTest, public ::testing::WithParamInterface<AutoSetCase> {};

TEST_P(SessionSimAutoSetTest, SettlesWithinTheRule) {
    const AutoSetCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect({std::string("--ch1=") + c.wave, "--ch1-freq=" + std::to_string(c.frequency),
                                     "--ch1-amp=" + std::to_string(c.amplitude), "--ch2=off"}));
    qv::AutoSetView start;
    start.panel.channels[1].on = false;
    qv::AutoSetRun run(start);
    auto publish = [&] {
        PanelState p;
        p.front = run.Wanted().panel;
        panel = p;
        session.Publish(panel);
        session.MarkSettingsChanged();
    };
    const auto t0 = std::chrono::steady_clock::now();
    StartWith(PanelState{});
    publish();
    qv::AutoSetOutcome outcome = qv::AutoSetOutcome::Continue;
    std::uint64_t seen = 0;
    while (!run.Over() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(30)) {
        ASSERT_TRUE(PollUntil([&] { return session.BlocksPublished() > seen; }, 10000)) << "no blocks";
        seen = session.BlocksPublished();
        if (const std::optional<qv::AutoSetStep> step = run.OnBlock(session.CopyStore())) {
            outcome = step->outcome;
            if (!run.Over()) publish();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("auto-set %s: %d cycles, %.2f s\n", c.name, run.Cycles(), seconds);
    ASSERT_EQ(outcome, qv::AutoSetOutcome::Settled) << run.Cycles() << " cycles";
    const qv::AutoSetView& view = run.Wanted();
    const double periods = qv::PeriodsOnScreen(view.panel.timeBase, c.frequency);
    EXPECT_GE(periods, 2.0) << qv::TimeBaseAt(view.panel.timeBase).label;
    EXPECT_LE(periods, 5.0) << qv::TimeBaseAt(view.panel.timeBase).label;
    // A block taken at the settled settings, measured as the screen shows it.
    const std::uint64_t settledAt = session.BlocksPublished();
    ASSERT_TRUE(PollUntil([&] { return session.BlocksPublished() > settledAt; }, 10000));
    const qv::BlockStore store = session.CopyStore();
    EXPECT_TRUE(qv::AutoSetTraceFits(view, 0, store.channels[0].measurements))
        << qv::NearestVoltsScale(view.panel.channels[0].volts).label << ", zero line at " << view.zeroY[0];
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionSimAutoSetTest, ::testing::ValuesIn(kAutoSetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#endif  // QV_SIM_PATH
