// Zero-level calibration against a simulator with known per-range offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <fstream>
#include <sstream>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/SimFixture.h"

namespace {

using qvtest::Click;
using qvtest::DialogAnswers;

// Raw zero offsets of the simulated instrument per range, and what they
// become in screen units: trunc(k x z) with the range's scale factor k
// (1.4109194 at "5 V/div", 1.7636493 at "2 V/div" .. "500 mV/div",
// 2.2045617 at "200 mV/div" and "100 mV/div").
const char* const kCh1Zero = "--ch1-zero=3,-2,5,0,7,-4";
const char* const kCh2Zero = "--ch2-zero=-6,4,-1,2,-3,9";
const int kCh1Expected[6] = {4, -3, 8, 0, 15, -8};
const int kCh2Expected[6] = {-8, 7, -1, 3, -6, 19};

const char* const kAsk = "Disconnect all probes\nto start zero level calibration.";

std::vector<int> ReadIntegers(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int> values;
    int v;
    while (in >> v) values.push_back(v);
    return values;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ZeroCalibrationTest : public qvtest::SimFrameTest {
protected:
    void ConnectQuiet(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--firmware=2.01", "--ch1=off", "--ch2=off", kCh1Zero, kCh2Zero};
        args.insert(args.end(), extra.begin(), extra.end());
        Connect(args);
    }
    std::string CalFile() const { return dir.File(Probe(frame).m_identity.calFileName); }
    bool BannerShown() {
        frame->RenderScreen();
        wxColour c;
        // Left of the banner text, on the banner line.
        Probe(frame).m_screenDC.GetPixel(120, 30, &c);
        return c == wxColour(255, 0, 0);
    }
};

TEST_F(ZeroCalibrationTest, MeasuresEveryRangeWritesTheFileAndGivesTheUserSettingsBack) {
    ConnectQuiet();
    ASSERT_EQ(Probe(frame).m_identity.calFileName, "QV20417-98D3-31-F5A2B4.cal");
    EXPECT_FALSE(Probe(frame).m_zeroCalValid);  // no file for this instrument yet
    EXPECT_TRUE(BannerShown());
    // Settings the procedure must replace.
    qvtest::Toggle(Probe(frame).m_ch1CouplingToggle, true);
    qvtest::Select(Probe(frame).m_timeBaseChoice, 14);
    Click(Probe(frame).m_triggerSourceButton);  // CH2
    Probe(frame).m_triggerLevel = 40;

    const std::size_t windowsBefore = wxTopLevelWindows.size();
    DialogAnswers answers({wxID_OK, wxID_OK});
    Click(Probe(frame).m_zeroCalButton);
    qvtest::PumpFor(100);
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore) << "the progress window is gone";

    ASSERT_EQ(answers.Messages(), (std::vector<wxString>{kAsk, "Zero level calibration ready"}));
    EXPECT_EQ(answers.seen[0].caption, "Quarvix");
    EXPECT_TRUE(answers.seen[0].style & wxCANCEL);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Probe(frame).m_ch1ZeroOffsets[i], kCh1Expected[i], 1) << "CH1 range " << i;
        EXPECT_NEAR(Probe(frame).m_ch2ZeroOffsets[i], kCh2Expected[i], 1) << "CH2 range " << i;
    }
    const std::vector<int> file = ReadIntegers(CalFile());
    ASSERT_EQ(file.size(), 12u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(file[i], Probe(frame).m_ch1ZeroOffsets[i]);
        EXPECT_EQ(file[6 + i], Probe(frame).m_ch2ZeroOffsets[i]);
    }
    const std::string text = ReadText(CalFile());
    EXPECT_EQ(qvtest::Count(text, "\r\n"), 12);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // The user's settings are back (the measurement ran at 1 ms/div, DC,
    // Line, level 0, every range).
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_ch2VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_ch1CouplingToggle->GetLabel(), "AC");
    EXPECT_TRUE(Probe(frame).m_ch1CouplingToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch2CouplingToggle->GetLabel(), "DC");
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH2");
    EXPECT_EQ(Probe(frame).m_triggerSource, 1);
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "10 ms/div");
    EXPECT_EQ(Probe(frame).m_triggerLevel, 40);
    EXPECT_TRUE(Probe(frame).m_settingsChanged.load());  // the instrument gets them back too
    EXPECT_TRUE(Probe(frame).m_zeroCalValid);
    EXPECT_FALSE(Probe(frame).m_zeroCalRunning);
    EXPECT_FALSE(BannerShown());
    // The pump sees the new offsets.
    EXPECT_EQ(frame->ReadPanelState().zeroOffsets[1][5], Probe(frame).m_ch2ZeroOffsets[5]);
    // One capture per range, each after its settings frame.
    EXPECT_EQ(qvtest::Count(Recorded().rx, "CAP\r\n"), 6);
}

// The measurement runs on the Line source, which has no Normal/Single: the
// button is disabled while it runs and follows the user's source afterwards.
TEST_F(ZeroCalibrationTest, NormalSingleFollowsTheSourceDuringAndAfterTheMeasurement) {
    ConnectQuiet();
    for (int userSource : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "user source " << userSource);
        while (Probe(frame).m_triggerSource != userSource) Click(Probe(frame).m_triggerSourceButton);
        ASSERT_EQ(Probe(frame).m_triggerModeButton->IsThisEnabled(), userSource != 2);
        int lineTicks = 0, enabledOnLine = 0;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!Probe(frame).m_zeroCalRunning || Probe(frame).m_triggerSource != 2) return;
            ++lineTicks;
            if (Probe(frame).m_triggerModeButton->IsThisEnabled()) ++enabledOnLine;
        });
        watch.Start(10);
        DialogAnswers answers({wxID_OK, wxID_OK});
        Click(Probe(frame).m_zeroCalButton);
        watch.Stop();
        ASSERT_EQ(answers.Messages(), (std::vector<wxString>{kAsk, "Zero level calibration ready"}));
        EXPECT_GT(lineTicks, 0) << "the measurement was not watched";
        EXPECT_EQ(enabledOnLine, 0);
        EXPECT_EQ(Probe(frame).m_triggerSource, userSource);
        EXPECT_EQ(Probe(frame).m_triggerModeButton->IsThisEnabled(), userSource != 2);
    }
}

// The fault the issue measured: with a signal still connected the procedure
// stored its mean as an offset. Now it stops at the first range that is not
// flat and keeps the previous calibration.
TEST_F(ZeroCalibrationTest, LiveInputStopsItAndKeepsThePreviousCalibration) {
    ConnectQuiet({"--ch2=sine", "--ch2-amp=0.5"});
    const int previous1[6] = {1, 2, 3, 4, 5, 6}, previous2[6] = {-1, -2, -3, -4, -5, -6};
    std::copy(std::begin(previous1), std::end(previous1), Probe(frame).m_ch1ZeroOffsets.begin());
    std::copy(std::begin(previous2), std::end(previous2), Probe(frame).m_ch2ZeroOffsets.begin());
    qvtest::Select(Probe(frame).m_timeBaseChoice, 9);
    DialogAnswers answers({wxID_OK, wxID_OK});
    Click(Probe(frame).m_zeroCalButton);
    ASSERT_EQ(answers.Messages().size(), 2u);
    EXPECT_TRUE(answers.Messages()[1].StartsWith("Zero level calibration stopped: CH2 at 5 V/div"))
        << answers.Messages()[1];
    EXPECT_NE(answers.Messages()[1].Find("Disconnect all probes"), wxNOT_FOUND);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Probe(frame).m_ch1ZeroOffsets[i], previous1[i]);
        EXPECT_EQ(Probe(frame).m_ch2ZeroOffsets[i], previous2[i]);
    }
    EXPECT_FALSE(std::ifstream(CalFile()).good());
    EXPECT_FALSE(Probe(frame).m_zeroCalRunning);
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), 9);
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetStringSelection(), "2 V/div");
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    // Stopped at the first range: one capture.
    EXPECT_EQ(qvtest::Count(Recorded().rx, "CAP\r\n"), 1);
}

TEST_F(ZeroCalibrationTest, CancelChangesNothing) {
    ConnectQuiet();
    const int ch1Range = Probe(frame).m_ch1VoltsChoice->GetSelection();
    const int timeBase = Probe(frame).m_timeBaseChoice->GetSelection();
    DialogAnswers answers({wxID_CANCEL});
    Click(Probe(frame).m_zeroCalButton);
    EXPECT_EQ(answers.Messages(), (std::vector<wxString>{kAsk}));
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetSelection(), ch1Range);
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), timeBase);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    EXPECT_FALSE(Probe(frame).m_zeroCalValid);
    EXPECT_FALSE(std::ifstream(CalFile()).good());
    EXPECT_EQ(qvtest::Count(Recorded().rx, "CAP"), 0);
}

TEST_F(ZeroCalibrationTest, RefusedWhileRunning) {
    ConnectQuiet();
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(Probe(frame).m_isRunning);
    DialogAnswers answers;
    Click(Probe(frame).m_zeroCalButton);
    EXPECT_EQ(answers.Messages(), (std::vector<wxString>{"Stop the device operation."}));
    EXPECT_EQ(answers.seen[0].caption, "Quarvix");
    EXPECT_TRUE(Probe(frame).m_isRunning);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    EXPECT_FALSE(Probe(frame).m_zeroCalRunning);
    Click(Probe(frame).m_startButton);
}

TEST_F(ZeroCalibrationTest, FailedCaptureKeepsThePreviousCalibrationAndSaysSo) {
    // An earlier calibration of this instrument, loaded at identification.
    const std::string earlier = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n-1\r\n-2\r\n-3\r\n-4\r\n-5\r\n-6\r\n";
    {
        std::ofstream(dir.File("QV20417-98D3-31-F5A2B4.cal"), std::ios::binary) << earlier;
    }
    // Blocks announce their length and then stop: no capture completes.
    ConnectQuiet({"--truncate-block=40"});
    ASSERT_TRUE(Probe(frame).m_zeroCalValid);
    ASSERT_EQ(Probe(frame).m_ch1ZeroOffsets[2], 3);
    int screenBefore[512];
    std::copy_n(Probe(frame).m_channelData[0].samples, 512, screenBefore);

    DialogAnswers answers({wxID_OK, wxID_OK});
    Click(Probe(frame).m_zeroCalButton);

    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_TRUE(answers.seen[1].message.Contains("failed")) << answers.seen[1].message;
    EXPECT_EQ(answers.seen[1].caption, "Quarvix");
    const int ch1[6] = {1, 2, 3, 4, 5, 6}, ch2[6] = {-1, -2, -3, -4, -5, -6};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Probe(frame).m_ch1ZeroOffsets[i], ch1[i]);
        EXPECT_EQ(Probe(frame).m_ch2ZeroOffsets[i], ch2[i]);
        EXPECT_EQ(frame->ReadPanelState().zeroOffsets[0][i], ch1[i]);
    }
    EXPECT_EQ(ReadText(CalFile()), earlier);
    EXPECT_TRUE(Probe(frame).m_zeroCalValid);
    EXPECT_FALSE(Probe(frame).m_zeroCalRunning);
    // The screen keeps what it had; nothing half-read is shown.
    EXPECT_TRUE(std::equal(screenBefore, screenBefore + 512, Probe(frame).m_channelData[0].samples));
    // It stopped at the first range.
    EXPECT_EQ(qvtest::Count(Recorded().rx, "CAP\r\n"), 1);
}

class ZeroCalibrationNoInstrumentTest : public ::testing::Test {
protected:
    void SetUp() override { frame = qvtest::CreateFrame(); }
    void TearDown() override { qvtest::CloseFrame(frame); }
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

TEST_F(ZeroCalibrationNoInstrumentTest, RefusedWithoutAnInstrument) {
    DialogAnswers answers;
    Click(Probe(frame).m_zeroCalButton);
    EXPECT_EQ(answers.Messages(), (std::vector<wxString>{"No Quarvix device connected."}));
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "CH1");
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), "250 us/div");
}

}  // namespace
