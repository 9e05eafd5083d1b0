// Recording end to end: the real pump thread against the instrument
// simulator on a pseudo-terminal. A log's body must be exactly what the
// instrument sent while the recording ran (stream: every byte, scaled; scan:
// every measured pair of every roll block), however the recording ends and
// however busy the machine is; and the log plays back.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "dsp/Decoding.h"
#include "export/CsvWriter.h"
#include "export/LogExport.h"
#include "export/WavWriter.h"
#include "screen/ScreenTables.h"
#include "screen/ScreenMouse.h"
#include "screen/ScreenWindow.h"
#include "settings/SettingsRefresh.h"
#include "gui/harness/FrameProbe.h"
#include "gui/panel/SimFixture.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "gui/recording/SimRecordingSupport.h"
#include "recording/LogFormat.h"
#include "settings/SettingsRecord.h"

namespace {

using Bytes = std::vector<unsigned char>;
using qvtest::Click;
using qvtest::PumpFor;
using qvtest::PumpUntil;
using qvtest::Select;

// Signals that are never flat over a roll block (so no squeeze changes the
// pairs) and do not alias to a constant at 4 ms per pair.
const std::vector<std::string> kSignals = {"--ch1=sine",    "--ch1-freq=23.7",  "--ch1-amp=1",
                                           "--ch1-noise=0.05", "--ch2=triangle", "--ch2-freq=11.3",
                                           "--ch2-amp=1.5"};
// The simulator's instrument and the calibration file named after it.
const char* const kCalName = "QV20417-98D3-31-F5A2B4.cal";
const char* const kIdText = "Quarvix 2.01";
const int kCh1Zero[6] = {3, -1, 4, -1, 5, -9};
const int kCh2Zero[6] = {-2, 6, -5, 3, -5, 8};
constexpr int kCh1Volts = 2;  // "1 V/div"
constexpr int kCh2Volts = 1;  // "2 V/div"

enum class StopBy { Record, Stop, TimeBase };

struct RecordingCase {
    const char* name;
    int timeBase;  // 14 "10 ms/div" streams, 17 "100 ms/div" scans
    StopBy stop;
    bool loaded;
};

std::string CaseName(const ::testing::TestParamInfo<RecordingCase>& info) { return info.param.name; }
void PrintTo(const RecordingCase& c, std::ostream* out) { *out << c.name; }

// Where two byte runs first differ, for a readable failure.
std::string FirstDifference(const Bytes& got, const Bytes& want) {
    const std::size_t n = std::min(got.size(), want.size());
    std::size_t i = 0;
    while (i < n && got[i] == want[i]) ++i;
    return "log body " + std::to_string(got.size()) + " bytes, expected " + std::to_string(want.size()) +
           ", first difference at byte " + std::to_string(i);
}

// What a scan log's body may be: the measured pairs of consecutive whole
// roll blocks up to lastBlock, starting with one of the first two blocks
// asked for after the press (the pump may slip one cycle in before the start
// owns the line), none of them after a settings frame but the first.
struct ScanCandidate {
    Bytes bytes;
    std::size_t blocks = 0;
};

std::vector<ScanCandidate> ScanBodyCandidates(const std::vector<qvtest::ScanAnswer>& answers,
                                              std::size_t answeredBefore, std::size_t lastBlock) {
    std::vector<ScanCandidate> candidates;
    const std::size_t end = lastBlock + 1;
    for (std::size_t first = answeredBefore; first <= answeredBefore + 1 && first < end && end <= answers.size();
         ++first) {
        ScanCandidate c;
        bool usable = true;
        for (std::size_t k = first; k < end; ++k) {
            usable = usable && answers[k].whole && (k == first || !answers[k].afterSettings);
            c.bytes.insert(c.bytes.end(), answers[k].pairs.begin(), answers[k].pairs.end());
        }
        c.blocks = end - first;
        if (usable) candidates.push_back(std::move(c));
    }
    return candidates;
}

class RecordingSimTest : public qvtest::SimFrameTest {
protected:
    void SetUp() override {
        std::ofstream cal(dir.File(kCalName));
        for (int v : kCh1Zero) cal << v << "\r\n";
        for (int v : kCh2Zero) cal << v << "\r\n";
    }
    void TearDown() override {
        script.reset();
        heldPort.Release();
        if (frame) Probe(frame).m_isRunning = false;
        qvtest::SimFrameTest::TearDown();
    }

    std::vector<qvtest::LineEntry> Entries() const { return qvtest::ReadLineEntries(RecordPath()); }

    // Connected, both channels on the chosen ranges, acquiring at timeBase,
    // with the save dialog answered by the script.
    void StartAcquiring(int timeBase) {
        Connect(kSignals);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Probe(frame).m_firmwareVersion, 201);
        ASSERT_EQ(Probe(frame).m_ch1ZeroOffsets[5], kCh1Zero[5]) << "the calibration file was read";
        Select(Probe(frame).m_ch1VoltsChoice, kCh1Volts);
        Select(Probe(frame).m_ch2VoltsChoice, kCh2Volts);
        Select(Probe(frame).m_timeBaseChoice, timeBase);
        ASSERT_TRUE(Probe(frame).m_recordToggle->IsEnabled());
        Probe(frame).m_saveFileDialog->Destroy();
        Probe(frame).m_saveFileDialog =
            new qvtest::ScriptedFileDialog(frame, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        script = std::make_unique<qvtest::DialogScript>();
        Click(Probe(frame).m_startButton);
        ASSERT_TRUE(Probe(frame).m_isRunning);
        ASSERT_TRUE(WaitForSent(qv::TimeBaseAt(timeBase).scan ? "SCN\r\n" : "CAP\r\n", 2, 10000));
    }

    // Takes the line from the pump between two exchanges: the exchange in
    // flight ends first, and no other starts until ReleasePort.
    void HoldPort() {
        ASSERT_TRUE(PumpUntil(
            [this] { return static_cast<bool>(heldPort = qv::PortLease::Try(Probe(frame).m_portOwnership)); }, 15000));
        PumpFor(30);  // the simulator's record catches up with the line
    }
    void ReleasePort() { heldPort.Release(); }
    qv::PortLease heldPort;

    // Scan answers the simulator has sent so far, taken while the line is
    // quiet so that none is half sent.
    std::size_t ScanAnswersNow() {
        HoldPort();
        const std::size_t n = qvtest::ScanAnswers(Entries()).size();
        ReleasePort();
        return n;
    }

    void StartRecording(const std::string& path) {
        script->path = path;
        qvtest::ToggleClick(Probe(frame).m_recordToggle, true);
        ASSERT_TRUE(Probe(frame).m_isRecording);
        ASSERT_TRUE(script->messages.empty());
        // Before any settings frame can refresh it: the full save of the start.
        cfgAtStart = qvtest::ReadFileBytes(dir.File("Quarvix.cfg"));
    }

    void StopRecording(StopBy how, int timeBase) {
        switch (how) {
        case StopBy::Record:
            qvtest::ToggleClick(Probe(frame).m_recordToggle, false);
            break;
        case StopBy::Stop:
            Click(Probe(frame).m_startButton);
            EXPECT_FALSE(Probe(frame).m_isRunning);
            break;
        case StopBy::TimeBase:
            // The choice is disabled while recording: only code changes it.
            Select(Probe(frame).m_timeBaseChoice, timeBase == 14 ? 15 : 18);
            break;
        }
        EXPECT_FALSE(Probe(frame).m_isRecording);
        EXPECT_FALSE(Probe(frame).m_recordToggle->GetValue());
        EXPECT_TRUE(Probe(frame).m_openLogToggle->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_ch1VoltsChoice->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_ch2VoltsChoice->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
        EXPECT_TRUE(script->messages.empty());
    }

    // The header, byte for byte, against literal offsets: the record saved in
    // full at the start, the instrument's zero offsets, calibration file
    // name and identification text.
    void ExpectHeader(const Bytes& log, int timeBase) {
        ASSERT_GE(log.size(), 356u);
        ASSERT_EQ(cfgAtStart.size(), 224u);
        const auto record = qv::DecodeSettingsRecord(cfgAtStart.data(), cfgAtStart.size());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->timeBase, timeBase);
        EXPECT_EQ(record->ch1Volts, kCh1Volts);
        EXPECT_EQ(record->ch2Volts, kCh2Volts);
        EXPECT_TRUE(std::equal(cfgAtStart.begin(), cfgAtStart.end(), log.begin() + 12));
        const Bytes expected = qvtest::LiteralLogHeader(*record, kCh1Zero, kCh2Zero, kCalName, kIdText);
        int wrong = 0;
        for (std::size_t i = 0; i < 356; ++i) {
            if (log[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "header byte " << i;
        }
        EXPECT_EQ(wrong, 0);
    }

    std::unique_ptr<qvtest::DialogScript> script;
    Bytes cfgAtStart;
};

class RecordingBody : public RecordingSimTest, public ::testing::WithParamInterface<RecordingCase> {};

TEST_P(RecordingBody, IsExactlyWhatTheInstrumentSent) {
    const RecordingCase c = GetParam();
    const bool scan = qv::TimeBaseAt(c.timeBase).scan;
    std::unique_ptr<qvtest::CpuLoad> load;
    if (c.loaded) {
        load = std::make_unique<qvtest::CpuLoad>(qvtest::BusyProcessesForEveryCore());
        ASSERT_EQ(load->Count(), qvtest::BusyProcessesForEveryCore());
    }
    StartAcquiring(c.timeBase);
    if (HasFatalFailure()) return;

    const std::size_t answeredBefore = scan ? ScanAnswersNow() : 0;
    const std::string path = dir.File("body.log");
    StartRecording(path);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Probe(frame).m_recordScanMode.load(), scan);
    EXPECT_TRUE(PumpUntil([this] { return Probe(frame).m_recordedTime > 0; }, 5000)) << "nothing recorded";
    PumpFor(1500);
    // Scan: the stop comes while a block is on the line. With the line held
    // for 3 s the instrument gathers about 750 pairs, whose block takes some
    // 130 ms to arrive; the stop is made as soon as the instrument has been
    // asked for it. Whether the stop catches it in flight or just after, it
    // is the last block of the log.
    std::size_t lastBlock = 0;
    bool stoppedInFlight = false;
    if (scan) {
        HoldPort();
        PumpFor(3000);
        lastBlock = qvtest::ScanAnswers(Entries()).size();
        ReleasePort();
        ASSERT_TRUE(PumpUntil([&] { return qvtest::CountCommands(Entries(), "SCN") > static_cast<int>(lastBlock); },
                              5000));
        stoppedInFlight = Probe(frame).m_portOwnership.Held();
    }
    StopRecording(c.stop, c.timeBase);
    const std::int64_t recordedTime = Probe(frame).m_recordedTime;
    load.reset();
    PumpFor(300);  // whatever the line does after the stop is in the record

    const Bytes log = qvtest::ReadFileBytes(path);
    ExpectHeader(log, c.timeBase);
    if (log.size() < 356) return;
    const Bytes body(log.begin() + 356, log.end());
    const auto entries = Entries();

    if (!scan) {
        // Every byte the stream delivered, tail included, scaled once.
        EXPECT_EQ(qvtest::CountCommands(entries, "REC"), 1);
        EXPECT_EQ(qvtest::CountCommands(entries, "#SP"), 1);
        const qvtest::Streamed streamed = qvtest::StreamedBytes(entries);
        EXPECT_EQ(streamed.starts, 1);
        EXPECT_TRUE(streamed.stopped);
        Bytes expected;
        for (unsigned char v : streamed.bytes) expected.push_back(qv::ScaleStreamByte(v));
        EXPECT_GT(expected.size(), 3000u) << "about 1.5 s of stream at 5000 bytes per second";
        EXPECT_TRUE(body == expected) << FirstDifference(body, expected);
        EXPECT_EQ(recordedTime, static_cast<std::int64_t>(body.size()) * 200) << "200 us per streamed byte";
        return;
    }

    // Scan: the measured pairs of consecutive whole roll blocks, none
    // missing, none twice, ending with the block asked for before the stop.
    // The first is one of the first two blocks asked for after the press
    // (the pump may slip one cycle in before the start owns the line).
    RecordProperty("stopped_in_flight", stoppedInFlight ? "yes" : "no");
    EXPECT_EQ(qvtest::CountCommands(entries, "REC"), 0);
    const std::vector<qvtest::ScanAnswer> answers = qvtest::ScanAnswers(entries);
    ASSERT_GT(answers.size(), lastBlock);
    EXPECT_GT(answers[lastBlock].pairs.size(), 2u * 500) << "the block the stop waited for is a long one";
    bool matched = false;
    std::size_t blocks = 0;
    for (const ScanCandidate& candidate : ScanBodyCandidates(answers, answeredBefore, lastBlock)) {
        if (!matched && body == candidate.bytes) {
            matched = true;
            blocks = candidate.blocks;
        }
    }
    // Measured bytes of every block sent ("!" not whole, "S" after a
    // settings frame), to tell a lost block from a doubled one.
    std::string sizes;
    for (const qvtest::ScanAnswer& a : answers)
        sizes += " " + std::to_string(a.pairs.size()) + (a.whole ? "" : "!") + (a.afterSettings ? "S" : "");
    EXPECT_TRUE(matched) << "log body " << body.size() << " bytes; blocks answered before the press "
                         << answeredBefore << ", the stop waited for block " << lastBlock << "; blocks:" << sizes;
    EXPECT_GE(blocks, 5u) << "a block about every 105 ms for 1.5 s";
    EXPECT_EQ(recordedTime, static_cast<std::int64_t>(body.size() / 2) * 4000) << "4000 us per pair";
}

const RecordingCase kRecordingCases[] = {
    {"Stream_StoppedByRecord", 14, StopBy::Record, false},
    {"Stream_StoppedByStop", 14, StopBy::Stop, false},
    {"Stream_StoppedByTimeBase", 14, StopBy::TimeBase, false},
    {"Stream_StoppedByRecord_MachineLoaded", 14, StopBy::Record, true},
    {"Scan_StoppedByRecord", 17, StopBy::Record, false},
    {"Scan_StoppedByStop", 17, StopBy::Stop, false},
    {"Scan_StoppedByTimeBase", 17, StopBy::TimeBase, false},
    {"Scan_StoppedByRecord_MachineLoaded", 17, StopBy::Record, true},
};

INSTANTIATE_TEST_SUITE_P(Sim, RecordingBody, ::testing::ValuesIn(kRecordingCases), CaseName);

// A stream recording started in the pause after a cycle while a settings
// change waits to go out (the pump sends such a change as soon as the line
// is free): from "REC" on the line is the stream's, so the change waits for
// the recording's end. Sent meanwhile, it would be ignored by the
// instrument, and the bytes read as its answer would be missing from the
// log. Each round starts at another point of the pump's pause.
TEST_F(RecordingSimTest, StreamStartedInThePauseWithAChangePendingLogsEveryByte) {
    StartAcquiring(14);  // "10 ms/div": a stream recording
    if (HasFatalFailure()) return;
    constexpr int kRounds = 3;
    std::vector<std::string> logs;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // With the line held the pump's cycles are skipped: it is in its
        // pause, the change pending, when the recording asks for the line.
        HoldPort();
        if (HasFatalFailure()) return;
        qvtest::Toggle(Probe(frame).m_ch1CouplingToggle, !Probe(frame).m_ch1CouplingToggle->GetValue());
        ASSERT_TRUE(Probe(frame).m_settingsChanged);
        // The line goes to the recording's start the moment it waits for it.
        std::thread handOver([this] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!Probe(frame).m_portOwnership.Wanted() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            heldPort.Release();
        });
        logs.push_back(dir.File("pause" + std::to_string(round) + ".log"));
        StartRecording(logs.back());
        handOver.join();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(PumpUntil([this] { return Probe(frame).m_recordedTime > 0; }, 5000)) << "nothing recorded";
        PumpFor(300);
        EXPECT_TRUE(Probe(frame).m_settingsChanged) << "the change was sent during the stream";
        StopRecording(StopBy::Record, 14);
        // Once the stream has ended, the change goes out.
        EXPECT_TRUE(PumpUntil([this] { return !Probe(frame).m_settingsChanged; }, 5000));
    }
    HoldPort();

    const auto entries = Entries();
    for (const qvtest::LineEntry& e : entries)
        EXPECT_FALSE(qvtest::IsNote(e, "ignored while streaming")) << "a command was sent during a stream";
    const std::vector<qvtest::Streamed> streams = qvtest::EachStream(entries);
    ASSERT_EQ(streams.size(), static_cast<std::size_t>(kRounds));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Bytes log = qvtest::ReadFileBytes(logs[round]);
        ASSERT_GE(log.size(), 356u);
        const Bytes body(log.begin() + 356, log.end());
        Bytes expected;
        for (unsigned char v : streams[round].bytes) expected.push_back(qv::ScaleStreamByte(v));
        EXPECT_TRUE(streams[round].stopped);
        EXPECT_GT(expected.size(), 1000u);
        EXPECT_TRUE(body == expected) << FirstDifference(body, expected);
    }
}

// The trace area of the back buffer.
wxImage TraceArea(OrvelFrame* f) {
    Probe(f).m_screenDC.SelectObject(wxNullBitmap);
    const wxImage image = Probe(f).m_screenBitmap->ConvertToImage();
    Probe(f).m_screenDC.SelectObject(*Probe(f).m_screenBitmap);
    return image.GetSubImage(wxRect(10, 30, 501, 301));
}

bool SamePicture(const wxImage& a, const wxImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

int PixelsOf(const wxImage& image, const wxColour& colour) {
    int n = 0;
    const unsigned char* p = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
        n += p[0] == colour.Red() && p[1] == colour.Green() && p[2] == colour.Blue();
    return n;
}

// A stream log recorded from the simulator loads back with the settings it
// was recorded with, converted as the live decoder would, and pages.
TEST_F(RecordingSimTest, RecordedLogPlaysBack) {
    StartAcquiring(14);
    if (HasFatalFailure()) return;
    qvtest::Toggle(Probe(frame).m_mathOnToggle, true);
    const std::string path = dir.File("played.log");
    StartRecording(path);
    if (HasFatalFailure()) return;
    PumpFor(1500);
    StopRecording(StopBy::Record, 14);
    Click(Probe(frame).m_startButton);  // playback only while acquisition is stopped
    ASSERT_FALSE(Probe(frame).m_isRunning);

    // The panel moves away from what the log holds.
    Select(Probe(frame).m_ch1VoltsChoice, 4);
    Select(Probe(frame).m_ch2VoltsChoice, 3);
    Select(Probe(frame).m_timeBaseChoice, 9);
    qvtest::Toggle(Probe(frame).m_mathOnToggle, false);
    Probe(frame).m_recordTimeStep = 0;  // the log's time base sets it again

    Probe(frame).m_openFileDialog->Destroy();
    Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
    script->path = path;
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    EXPECT_TRUE(script->messages.empty());
    ASSERT_TRUE(Probe(frame).m_isPlayingBack);

    const Bytes log = qvtest::ReadFileBytes(path);
    ASSERT_GT(log.size(), 356u + 2000u);
    EXPECT_EQ(Probe(frame).m_logSampleCount, static_cast<int>((log.size() - 356) / 2));
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetSelection(), kCh1Volts);
    EXPECT_EQ(Probe(frame).m_ch2VoltsChoice->GetSelection(), kCh2Volts);
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), 14);
    EXPECT_EQ(Probe(frame).m_recordTimeStep, 400);
    EXPECT_TRUE(Probe(frame).m_mathOnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_mathOnToggle->GetLabel(), "ON");

    // The instrument is identified (centre 112) and its zero offsets are
    // held now; the signals are not flat, so nothing is squeezed.
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(kCh1Volts, 201, Probe(frame).m_ch1ZeroOffsets.data(), true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(kCh2Volts, 201, Probe(frame).m_ch2ZeroOffsets.data(), true);
    const qvtest::PlaybackValues values = qvtest::ReadPlayback(frame);
    ASSERT_EQ(values.ch1.size(), static_cast<std::size_t>(Probe(frame).m_logSampleCount));
    int wrong = 0;
    for (int i = 0; i < Probe(frame).m_logSampleCount; ++i) {
        wrong += values.ch1[i] != qv::ConvertSample(c1, log[356 + 2 * i]);
        wrong += values.ch2[i] != qv::ConvertSample(c2, log[357 + 2 * i]);
    }
    EXPECT_EQ(wrong, 0);

    // On the screen: the log's traces, moved by the page arrows.
    frame->RenderScreen();
    const wxImage start = TraceArea(frame);
    EXPECT_GT(PixelsOf(start, Probe(frame).m_ch1Tab->GetBackgroundColour()), 200) << "CH1 of the log is drawn";
    ASSERT_GT(Probe(frame).m_pageRightRect.width, 0) << "the playback view draws its page arrows";
    const int step = qv::PageStep(Probe(frame).m_screenPairs);
    auto click = [this](const qv::HitRect& rect) {
        wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        down.m_x = up.m_x = rect.x + rect.width / 2;
        down.m_y = up.m_y = rect.y + rect.height / 2;
        frame->OnScreenLeftDown(down);
        frame->OnScreenLeftUp(up);
        frame->RenderScreen();
    };
    const auto first = [this] {
        return qv::PlaybackWindow(Probe(frame).m_logSampleCount, Probe(frame).m_screenPairs, Probe(frame).m_hOffset,
                                  Probe(frame).m_hOffsetFine)
            .start;
    };
    click(Probe(frame).m_pageRightRect);
    EXPECT_EQ(first(), step);
    const wxImage paged = TraceArea(frame);
    EXPECT_FALSE(SamePicture(start, paged)) << "a page on, the screen shows other samples";
    click(Probe(frame).m_pageLeftRect);
    EXPECT_EQ(first(), 0);
    EXPECT_TRUE(SamePicture(start, TraceArea(frame))) << "a page back, the first samples again";

    qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
    EXPECT_FALSE(Probe(frame).m_isPlayingBack);
}

// Exports of logs recorded from the simulator, in both recording modes: the
// CSV's rows and the WAV's frames are the instrument's samples in the order
// it sent them, each converted with the recording's calibration and the
// identified instrument's centre, at the time base's time per pair.
class RecordingExport : public RecordingSimTest, public ::testing::WithParamInterface<int> {};

std::string ExpectedRows(const Bytes& raw, int timeBase) {
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(kCh1Volts, 201, kCh1Zero, true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(kCh2Volts, 201, kCh2Zero, true);
    const std::int64_t step = qv::RecordTimeStep(timeBase);
    std::string rows = std::string(qv::kCsvColumnNames) + "\n";
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        rows += qv::FixedPointText(static_cast<std::int64_t>(i / 2) * step, 6) + ",";
        rows += qv::FixedPointText(qv::ConvertSample(c1, raw[i]) * qv::MillivoltsPerScreenUnit(kCh1Volts), 3) + ",";
        rows += qv::FixedPointText(qv::ConvertSample(c2, raw[i + 1]) * qv::MillivoltsPerScreenUnit(kCh2Volts), 3);
        rows += "\n";
    }
    return rows;
}

Bytes ExpectedFrames(const Bytes& raw) {
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(kCh1Volts, 201, kCh1Zero, true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(kCh2Volts, 201, kCh2Zero, true);
    Bytes frames;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        for (const std::int16_t level : {qv::WavLevel(qv::ConvertSample(c1, raw[i])),
                                         qv::WavLevel(qv::ConvertSample(c2, raw[i + 1]))}) {
            frames.push_back(static_cast<unsigned char>(level & 0xFF));
            frames.push_back(static_cast<unsigned char>((level >> 8) & 0xFF));
        }
    }
    return frames;
}

TEST_P(RecordingExport, CsvAndWavAreWhatTheInstrumentSent) {
    const int timeBase = GetParam();
    const bool scan = qv::TimeBaseAt(timeBase).scan;
    StartAcquiring(timeBase);
    if (HasFatalFailure()) return;
    const std::size_t answeredBefore = scan ? ScanAnswersNow() : 0;
    const std::string path = dir.File("exported.log");
    StartRecording(path);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(PumpUntil([this] { return Probe(frame).m_recordedTime > 0; }, 5000)) << "nothing recorded";
    PumpFor(1500);
    std::size_t lastBlock = 0;
    if (scan) {
        // As in the body test: the stop waits for a block asked for while the
        // line was held, so the log's last block is known.
        HoldPort();
        PumpFor(1000);
        lastBlock = qvtest::ScanAnswers(Entries()).size();
        ReleasePort();
        ASSERT_TRUE(PumpUntil([&] { return qvtest::CountCommands(Entries(), "SCN") > static_cast<int>(lastBlock); },
                              5000));
    }
    StopRecording(StopBy::Record, timeBase);
    PumpFor(300);
    const auto entries = Entries();

    std::vector<Bytes> sent;  // what the log may hold, from the traffic alone
    if (!scan) {
        Bytes scaled;
        for (unsigned char v : qvtest::StreamedBytes(entries).bytes) scaled.push_back(qv::ScaleStreamByte(v));
        sent.push_back(scaled);
    } else {
        for (ScanCandidate& c : ScanBodyCandidates(qvtest::ScanAnswers(entries), answeredBefore, lastBlock))
            sent.push_back(std::move(c.bytes));
    }
    ASSERT_FALSE(sent.empty());

    qv::ExportRequest request;
    request.logPath = path;
    request.csvPath = dir.File("exported.csv");
    request.wavPath = dir.File("exported.wav");
    const qv::ExportOutcome outcome = qv::ExportLog(request);
    ASSERT_EQ(outcome.status, qv::ExportStatus::Ok) << outcome.message;
    EXPECT_GT(outcome.pairs, 500u);

    const Bytes csvBytes = qvtest::ReadFileBytes(request.csvPath);
    const std::string csv(csvBytes.begin(), csvBytes.end());
    const std::size_t names = csv.find(qv::kCsvColumnNames);
    ASSERT_NE(names, std::string::npos);
    EXPECT_NE(csv.find("# instrument: Quarvix 2.01\n"), std::string::npos) << csv.substr(0, names);
    const std::string rows = csv.substr(names);
    const Bytes wav = qvtest::ReadFileBytes(request.wavPath);
    ASSERT_GE(wav.size(), qv::kWavHeaderSize);
    const Bytes frames(wav.begin() + qv::kWavHeaderSize, wav.end());
    int matches = 0;
    for (const Bytes& raw : sent) {
        if (rows != ExpectedRows(raw, timeBase)) continue;
        ++matches;
        EXPECT_TRUE(frames == ExpectedFrames(raw)) << "WAV frames differ from the CSV's samples";
        EXPECT_EQ(outcome.pairs, raw.size() / 2);
    }
    EXPECT_EQ(matches, 1) << "CSV of " << outcome.pairs << " rows matches none of " << sent.size()
                          << " runs of what the instrument sent";
}

INSTANTIATE_TEST_SUITE_P(Sim, RecordingExport, ::testing::Values(14, 17),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 14 ? "Stream" : "Scan");
                         });

}  // namespace
