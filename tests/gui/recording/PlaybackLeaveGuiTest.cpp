// Leaving playback brings the live screen back as it was: the blocks
// captured before the log was opened, labelled with the time base, V/div
// and cursor readouts they were taken at, with the controls saying the
// same. A log at another time base must leave none of its settings over
// the live blocks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/panel/SimFixture.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "mainwindow/OrvelFrame.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenSnapshot.h"
#include "settings/SettingsRecord.h"

namespace {

using qvtest::Click;
using qvtest::PumpUntil;
using qvtest::Select;

constexpr int kRollTimeBase = 17;  // "100 ms/div"
constexpr int kLogTimeBase = 12;   // "2,5 ms/div"

// What a user reads and sees on the screen: every text but the link's
// figures (which age by the second), and every line of the traces.
struct Screen {
    std::vector<std::string> texts;
    std::vector<std::vector<int>> lines;
};

Screen Rendered(OrvelFrame* f) {
    const qv::ScreenSnapshot snap = f->TakeScreenSnapshot();
    qv::RecordingSurface surface;
    qv::RenderScope(snap, surface);
    Screen s;
    for (const qv::Primitive& p : surface.Primitives()) {
        if (p.kind == qv::Primitive::Kind::Text && p.text != snap.linkRateText && p.text != snap.linkFailuresText &&
            p.text != snap.linkAgeText)
            s.texts.push_back(p.text);
        if (p.kind == qv::Primitive::Kind::Line && (p.colour == snap.colours[qv::DisplayColour::Ch1] ||
                                                    p.colour == snap.colours[qv::DisplayColour::Ch2]))
            s.lines.push_back({p.x1, p.y1, p.x2, p.y2});
    }
    return s;
}

// QV_PLAYBACK_SHOTS=FOLDER: the window as the user sees it at each step,
// taken from the display (no window manager: the frame sits at 0, 0).
void Shot(OrvelFrame* f, const char* name) {
    const char* folder = std::getenv("QV_PLAYBACK_SHOTS");
    if (!folder) return;
    f->RenderScreen();
    qvtest::PumpFor(500);
    const wxSize size = f->GetSize();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+0+0 +repage '" + std::string(folder) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

class PlaybackLeave : public qvtest::SimFrameTest {
protected:
    void TearDown() override {
        script.reset();
        qvtest::SimFrameTest::TearDown();
    }
    void UseScriptedDialogs() {
        Probe(frame).m_openFileDialog->Destroy();
        Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
        script = std::make_unique<qvtest::DialogScript>();
    }
    // A short log recorded at "2,5 ms/div", "5 V/div" on CH1, cursors off.
    std::string LogAtAnotherTimeBase() {
        qv::SettingsRecord r;
        r.timeBase = kLogTimeBase;
        r.ch1Volts = 5;
        r.ch2Volts = 5;
        r.cursorXOn = false;
        r.cursorYOn = false;
        const int zero[6] = {0, 0, 0, 0, 0, 0};
        std::vector<unsigned char> file = qvtest::LiteralLogHeader(r, zero, zero, "cal.cal", "Quarvix 2.10");
        for (int i = 0; i < 4000; ++i) {
            file.push_back(static_cast<unsigned char>(40 + (i / 50) % 2 * 150));
            file.push_back(static_cast<unsigned char>(112 + i % 60));
        }
        const std::string path = dir.File("fast.log");
        qvtest::WriteFileBytes(path, file);
        return path;
    }

    std::unique_ptr<qvtest::DialogScript> script;
};

TEST_F(PlaybackLeave, TheLiveBlocksComeBackWithTheSettingsTheyWereTakenAt) {
    Connect({"--ch1=sine", "--ch1-freq=1", "--ch1-amp=1.5", "--ch2=square", "--ch2-freq=2"});
    ASSERT_FALSE(HasFatalFailure());
    UseScriptedDialogs();
    Select(Probe(frame).m_ch1VoltsChoice, 2);  // "1 V/div"
    Select(Probe(frame).m_timeBaseChoice, kRollTimeBase);
    qvtest::ToggleClick(Probe(frame).m_cursorXToggle, true);
    qvtest::ToggleClick(Probe(frame).m_cursorYToggle, true);
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(Probe(frame).m_isRunning);
    ASSERT_TRUE(WaitForSent("SCN\r\n", 6, 15000));
    Click(Probe(frame).m_startButton);
    ASSERT_TRUE(PumpUntil([this] { return !Probe(frame).m_isRunning; }, 10000));
    qvtest::PumpFor(1000);  // a block already on the line when Stop came
    frame->RenderScreen();
    Shot(frame, "before-playback-live-100ms");
    const Screen live = Rendered(frame);
    ASSERT_TRUE(Contains(live.texts, "100 ms")) << "the Time box of the roll block";
    ASSERT_FALSE(live.lines.empty()) << "roll data was drawn";
    const int liveStep = Probe(frame).m_recordTimeStep;
    const qv::SettingsRecord liveSaved = [this] {
        std::lock_guard<std::mutex> lock(Probe(frame).m_settingsFileMutex);
        return Probe(frame).m_savedSettings;
    }();

    script->path = LogAtAnotherTimeBase();
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    ASSERT_TRUE(Probe(frame).m_isPlayingBack);
    frame->RenderScreen();
    Shot(frame, "playback-2.5ms-log");
    const Screen playing = Rendered(frame);
    EXPECT_TRUE(Contains(playing.texts, "2,5 ms")) << "the log's own time base in playback";
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), kLogTimeBase);

    qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
    ASSERT_FALSE(Probe(frame).m_isPlayingBack);
    frame->RenderScreen();
    Shot(frame, "after-leaving-playback");
    const Screen back = Rendered(frame);
    // The controls read as they did, and so does every text on the screen
    // (Time box, V/div, cursor readouts) over the same traces.
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), kRollTimeBase);
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetSelection(), 2);
    EXPECT_TRUE(Probe(frame).m_cursorXToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_cursorYToggle->GetValue());
    EXPECT_EQ(back.texts, live.texts);
    EXPECT_EQ(back.lines, live.lines);
    EXPECT_FALSE(Contains(back.texts, "2,5 ms"));
    // A recording started now writes the live settings into its header,
    // at the live pair time.
    EXPECT_EQ(Probe(frame).m_recordTimeStep, liveStep);
    {
        std::lock_guard<std::mutex> lock(Probe(frame).m_settingsFileMutex);
        EXPECT_EQ(Probe(frame).m_savedSettings, liveSaved);
    }
    EXPECT_TRUE(Probe(frame).m_recordToggle->IsEnabled()) << "\"100 ms/div\" can record";
}

// Closing the window in playback keeps the live settings for the next
// start, not the log's.
TEST_F(PlaybackLeave, ClosingInPlaybackKeepsTheLiveSettings) {
    frame = qvtest::CreateFrame();
    UseScriptedDialogs();
    Probe(frame).m_timeBaseChoice->SetSelection(kRollTimeBase);
    script->path = LogAtAnotherTimeBase();
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    ASSERT_TRUE(Probe(frame).m_isPlayingBack);
    script.reset();
    qvtest::CloseFrame(frame);
    frame = qvtest::CreateFrame();
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), kRollTimeBase);
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetSelection(), qv::kDefaultVolts);
}

// A log opened before anything was captured leaves an empty screen with
// the labels of the controls as they were before it.
TEST_F(PlaybackLeave, WithoutLiveBlocksTheScreenIsEmptyWithTheControlsLabels) {
    frame = qvtest::CreateFrame();
    UseScriptedDialogs();
    frame->RenderScreen();
    const Screen before = Rendered(frame);
    const wxString timeBase = Probe(frame).m_timeBaseChoice->GetStringSelection();
    script->path = LogAtAnotherTimeBase();
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    ASSERT_TRUE(Probe(frame).m_isPlayingBack);
    frame->RenderScreen();
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
    frame->RenderScreen();
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetStringSelection(), timeBase);
    const Screen after = Rendered(frame);
    EXPECT_EQ(after.texts, before.texts);
    EXPECT_EQ(after.lines, before.lines);
}

}  // namespace
