// Run control against the instrument simulator, for timed (1.20) and
// waiting (2.10) firmware.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/SimFixture.h"

namespace {

using qvtest::Click;
using qvtest::Count;

class RunControlSimTest : public qvtest::SimFrameTest,
                          public ::testing::WithParamInterface<const char*> {
protected:
    bool Timed() const { return std::string(GetParam()) == "1.20"; }
    std::string Firmware() const { return std::string("--firmware=") + GetParam(); }
};

// A channel held below the trigger level never triggers.
const char* const kNoTrigger = "--ch1=dc";
const char* const kBelowLevel = "--ch1-offset=-1";

TEST_P(RunControlSimTest, StartSendsTheSettingsAtOnceAndAgainInTheFirstCycle) {
    Connect({Firmware()});
    const int setsBefore = Count(Recorded().rx, "SET");
    Click(Probe(frame).m_startButton);
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Stop");
    EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), wxColour(0, 255, 0));
    ASSERT_TRUE(WaitForSent("CAP\r\n", 1, 10000));
    const std::string rx = Recorded().rx;
    // The frame from Start, then the first cycle's frame, then its capture.
    std::size_t first = 0;
    for (int i = 0; i <= setsBefore; ++i) {
        first = rx.find("SET", i == 0 ? 0 : first + 1);
        ASSERT_NE(first, std::string::npos);
    }
    EXPECT_EQ(Count(rx, "SET"), setsBefore + 2);
    const std::size_t second = rx.find("SET", first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(second, rx.find("CAP\r\n"));
    EXPECT_EQ(rx.substr(first, 17), rx.substr(second, 17));
    EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());

    Click(Probe(frame).m_startButton);
    EXPECT_FALSE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), wxColour(255, 0, 0));
}

TEST_P(RunControlSimTest, NormalToSingleStopsAndShowsTheTimeoutChoiceOnlyForTimedFirmware) {
    Connect({Firmware()});
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForSent("CAP\r\n", 1, 10000));
    Click(Probe(frame).m_triggerModeButton);
    EXPECT_FALSE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    EXPECT_EQ(Probe(frame).m_singleTimeoutChoice->IsShown(), Timed());
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
    // Switching to Single neither aborts nor captures any more.
    qvtest::PumpFor(1500);
    const std::string rx = Recorded().rx;
    EXPECT_EQ(Count(rx, "@@@"), 0);
    EXPECT_EQ(Count(rx, "SIN"), 0);
}

TEST_P(RunControlSimTest, TriggeredSingleCaptureEndsWithStartInRed) {
    Connect({Firmware()});  // the default sine on CH1 crosses the level
    Click(Probe(frame).m_triggerModeButton);
    Click(Probe(frame).m_startButton);
    EXPECT_TRUE(Probe(frame).m_countdownButton->IsShown());
    EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), Timed() ? "Run" : "Waiting");
    EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !Probe(frame).m_isRunning; }, 10000));
    qvtest::PumpUntil([&] { return !Probe(frame).m_countdownButton->IsShown(); }, 2000);
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
    EXPECT_EQ(Probe(frame).m_singleTimeoutChoice->IsShown(), Timed());
    EXPECT_EQ(Probe(frame).m_startButton->GetLabel(), "Start");
    EXPECT_EQ(Probe(frame).m_startButton->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(Count(Recorded().rx, "SIN"), 1);
}

TEST_P(RunControlSimTest, StopInSingleModeAbortsOnlyWaitingFirmware) {
    Connect({Firmware(), kNoTrigger, kBelowLevel});
    Click(Probe(frame).m_triggerModeButton);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForSent("SIN", 1, 10000));
    qvtest::PumpFor(300);  // the pump is now waiting for the block
    const auto t0 = std::chrono::steady_clock::now();
    Click(Probe(frame).m_startButton);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 3000) << "Stop must not wait out the single capture";
    EXPECT_FALSE(Probe(frame).m_isRunning);
    // Timed firmware gives up by itself; its read may still be waiting.
    if (!Timed()) {
        EXPECT_FALSE(Probe(frame).m_portOwnership.Held());
    }
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
    EXPECT_EQ(Probe(frame).m_singleTimeoutChoice->IsShown(), Timed());
    qvtest::PumpFor(800);
    const std::string rx = Recorded().rx;
    EXPECT_EQ(Count(rx, "@@@\r\n"), Timed() ? 0 : 1);
    if (!Timed()) {
        // Whole commands only: "@@@" came after the capture command, alone.
        EXPECT_GT(rx.find("@@@\r\n"), rx.find("SIN"));
        EXPECT_EQ(rx.substr(rx.size() - 5), "@@@\r\n");
    }
}

// Stop cuts a waiting single capture short for every firmware: Normal and
// Start then give a trace at once, not after the instrument's time-out. Timed
// firmware cannot be told to stop waiting: until its own time-out the screen
// says what is awaited, and the first block taken again ends that.
TEST_P(RunControlSimTest, StopInSingleThenNormalAndStartGivesATraceWithinTwoSeconds) {
    Connect({Firmware(), kNoTrigger, kBelowLevel});
    Click(Probe(frame).m_triggerModeButton);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForSent("SIN", 1, 10000));
    qvtest::PumpFor(300);  // the pump is now waiting for the block
    Click(Probe(frame).m_startButton);
    EXPECT_FALSE(Probe(frame).m_portOwnership.Held()) << "the single capture's read goes on after Stop";
    EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), Timed() ? "Waiting for the single capture" : "Device OK");

    Click(Probe(frame).m_triggerModeButton);  // to Normal
    const unsigned blocks = Probe(frame).m_blocksPublished.load();
    const auto start = std::chrono::steady_clock::now();
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_blocksPublished.load() > blocks; }, 20000)) << "no trace";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_deviceStatusText->GetLabel() == "Device OK"; }, 1000));
}

INSTANTIATE_TEST_SUITE_P(Firmware, RunControlSimTest, ::testing::Values("1.20", "2.10"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "1.20" ? "Timed120" : "Waiting210";
                         });

// Timed firmware that stays busy with a single capture Stop cut short,
// holding what the program sends meanwhile (--late-single: it triggers that
// many seconds after the first command held): the old capture comes in the
// middle of the exchanges after Normal and Start, ahead of their answers,
// either while the settings' answer is read or once a Normal capture could
// have been asked for. It is read away in both: every block shown after
// Start is one taken at the new setting (CH1 at "GND", where the old capture
// holds CH1's -1 V), and the trace follows soon after the old capture.
class LateSingleSimTest : public qvtest::SimFrameTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LateSingleSimTest, TheCaptureCutShortIsNeverShownAsANewOne) {
    Connect({"--firmware=1.20", kNoTrigger, kBelowLevel, std::string("--late-single=") + GetParam()});
    Click(Probe(frame).m_triggerModeButton);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForSent("SIN", 1, 10000));
    qvtest::PumpFor(300);
    Click(Probe(frame).m_startButton);  // Stop
    Click(Probe(frame).m_triggerModeButton);  // Normal
    qvtest::Select(Probe(frame).m_ch1VoltsChoice, static_cast<int>(Probe(frame).m_ch1VoltsChoice->GetCount()) - 1);
    ASSERT_EQ(Probe(frame).m_ch1VoltsChoice->GetStringSelection(), "GND");
    unsigned seen = Probe(frame).m_blocksPublished.load();
    Click(Probe(frame).m_startButton);

    // CH1 in the middle of each block published from here on; the pump
    // publishes one every tenth of a second or more, the loop looks far more
    // often.
    std::vector<int> levels;
    qvtest::PumpUntil(
        [&] {
            const unsigned now = Probe(frame).m_blocksPublished.load();
            if (now != seen) {
                seen = now;
                std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
                levels.push_back(Probe(frame).m_channelData[0].samples[256]);
            }
            return levels.size() >= 4;
        },
        15000);
    ASSERT_GE(levels.size(), 4u) << "no trace after the capture cut short";
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], levels.back(), 2) << "block " << i << " after Start is not at the new setting";

    const qvtest::Traffic traffic = Recorded();
    EXPECT_NE(std::find(traffic.notes.begin(), traffic.notes.end(), "single capture triggered while holding commands"),
              traffic.notes.end())
        << "the old capture did come";
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_deviceStatusText->GetLabel() == "Device OK"; }, 1000));
}

INSTANTIATE_TEST_SUITE_P(Timing, LateSingleSimTest, ::testing::Values("0.2", "2"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "2" ? "AfterTheSettingsAnswer"
                                                                   : "DuringTheSettingsAnswer";
                         });

// The save dialog of RECORD, answered with a fixed path.
class PathDialog : public wxFileDialog {
public:
    PathDialog(wxWindow* parent, const std::string& path)
        : wxFileDialog(parent, "Select file", "", "", "All files|*.*", wxFD_SAVE), m_path(path) {}
    wxString GetPath() const override { return m_path; }

private:
    wxString m_path;
};

class RecordingRunControlSimTest : public qvtest::SimFrameTest {};

TEST_F(RecordingRunControlSimTest, SwitchingToSingleEndsARunningRecording) {
    Connect({"--firmware=2.01"});
    qvtest::Select(Probe(frame).m_timeBaseChoice, 14);  // "10 ms/div": a stream recording
    Probe(frame).m_saveFileDialog->Destroy();
    Probe(frame).m_saveFileDialog = new PathDialog(frame, dir.File("run.log"));
    qvtest::DialogAnswers answers;
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(WaitForSent("CAP\r\n", 1, 10000));
    qvtest::Toggle(Probe(frame).m_recordToggle, true);
    ASSERT_TRUE(Probe(frame).m_isRecording);
    qvtest::PumpFor(600);

    Click(Probe(frame).m_triggerModeButton);
    EXPECT_FALSE(Probe(frame).m_isRecording);
    EXPECT_FALSE(Probe(frame).m_recordToggle->GetValue());
    EXPECT_FALSE(Probe(frame).m_logFile.IsOpen());
    EXPECT_FALSE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_runMode, qv::RunMode::Single);
    EXPECT_TRUE(WaitForSent("#SP\r\n", 1, 3000)) << "the instrument was told to stop streaming";
    EXPECT_GT(qvtest::ReadFileBytes(dir.File("run.log")).size(), 0u);
    for (const wxString& message : answers.Messages()) EXPECT_EQ(message, "") << "no message box";
}

class CountdownSimTest : public qvtest::SimFrameTest {};

TEST_F(CountdownSimTest, TenSecondSingleCaptureCountsDownThenRearms) {
    Connect({"--firmware=1.20", kNoTrigger, kBelowLevel});
    Click(Probe(frame).m_triggerModeButton);
    ASSERT_EQ(Probe(frame).m_singleTimeoutChoice->GetStringSelection(), "10 s");
    Click(Probe(frame).m_startButton);
    std::vector<wxString> labels{Probe(frame).m_countdownButton->GetLabel()};
    // Until the re-armed capture has counted one tick.
    qvtest::PumpUntil(
        [&] {
            const wxString now = Probe(frame).m_countdownButton->GetLabel();
            if (now != labels.back()) labels.push_back(now);
            return labels.size() >= 13;
        },
        25000);
    const std::vector<wxString> expected = {"Run", "9", "8", "7", "6", "5", "4",
                                            "3",   "2", "1", "0", "---", "9"};
    EXPECT_EQ(labels, expected);
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_TRUE(Probe(frame).m_countdownButton->IsShown());
    const qvtest::Traffic traffic = Recorded();
    EXPECT_EQ(Count(traffic.rx, std::string("SIN\x0A\r\n")), 2) << "a new capture with its 10 s";
    Click(Probe(frame).m_startButton);
    EXPECT_FALSE(Probe(frame).m_countdownButton->IsShown());
    EXPECT_TRUE(Probe(frame).m_singleTimeoutChoice->IsShown());
}

TEST_F(CountdownSimTest, WaitingFirmwareShowsWaitingAndNoCountdown) {
    Connect({"--firmware=2.10", kNoTrigger, kBelowLevel});
    Click(Probe(frame).m_triggerModeButton);
    EXPECT_FALSE(Probe(frame).m_singleTimeoutChoice->IsShown());
    Click(Probe(frame).m_startButton);
    EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), "Waiting");
    qvtest::PumpFor(2500);
    EXPECT_EQ(Probe(frame).m_countdownButton->GetLabel(), "Waiting");
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_EQ(Count(Recorded().rx, std::string("SIN\x01\r\n")), 1);
    Click(Probe(frame).m_startButton);
}

}  // namespace
