// Open Log as the user meets it: a log loads with its settings applied and
// shows in the playback view with working page arrows; bad files change
// nothing and say "Invalid log data.".
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>

#include "dsp/Decoding.h"
#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenMouse.h"
#include "screen/ScreenWindow.h"
#include "settings/SettingsRecord.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr const char* kInvalid = "Invalid log data.";

// Every applied field away from what the controls show at start.
qv::SettingsRecord LogRecord() {
    qv::SettingsRecord r;
    r.ch1On = false;
    r.ch1Ac = true;
    r.ch1Invert = true;
    r.ch1Fft = true;
    r.ch1Volts = 3;
    r.ch2On = true;
    r.ch2Ac = true;
    r.ch2Invert = false;
    r.ch2Fft = true;
    r.ch2Volts = 5;
    r.timeBase = 18;
    r.triggerRising = true;
    r.triggerSource = 2;
    r.mathOn = true;
    r.mathMode = 1;
    r.cursorXOn = true;
    r.cursorYOn = true;
    r.cursorChannel = 1;
    r.ch1Colour = {1, 2, 3};  // colours are not taken from a log
    return r;
}

Bytes Header(const qv::SettingsRecord& r) {
    const int zero[6] = {0, 0, 0, 0, 0, 0};
    return qvtest::LiteralLogHeader(r, zero, zero, "cal.cal", "Quarvix 2.10");
}

// CH1 a sine, CH2 a ramp: neither flat, so no squeeze.
Bytes Body(std::size_t pairs) {
    Bytes b;
    for (std::size_t i = 0; i < pairs; ++i) {
        b.push_back(static_cast<unsigned char>(112 + std::lround(80 * std::sin(0.01 * static_cast<double>(i)))));
        b.push_back(static_cast<unsigned char>(i % 200 + 20));
    }
    return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PlaybackGui : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        Probe(frame).m_openFileDialog->Destroy();
        Probe(frame).m_openFileDialog = new qvtest::ScriptedFileDialog(frame, wxFD_OPEN);
        script = std::make_unique<qvtest::DialogScript>();
    }
    void TearDown() override {
        script.reset();
        qvtest::CloseFrame(frame);
    }
    void Open(const Bytes& file) {
        const std::string path = dir.File("test.log");
        qvtest::WriteFileBytes(path, file);
        script->path = path;
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    }
    qv::SettingsRecord SavedRecord() const {
        std::lock_guard<std::mutex> lock(Probe(frame).m_settingsFileMutex);
        return Probe(frame).m_savedSettings;
    }
    // The state that loading a log may change, to show that a bad one does not.
    std::vector<int> PanelSnapshot() const {
        return {Probe(frame).m_ch1OnToggle->GetValue(),  Probe(frame).m_ch1CouplingToggle->GetValue(),
                Probe(frame).m_ch1VoltsChoice->GetSelection(), Probe(frame).m_ch2VoltsChoice->GetSelection(),
                Probe(frame).m_timeBaseChoice->GetSelection(), Probe(frame).m_triggerEdgeToggle->GetValue(),
                Probe(frame).m_triggerSource,              Probe(frame).m_mathOnToggle->GetValue(),
                Probe(frame).m_mathMode,                   Probe(frame).m_cursorXToggle->GetValue(),
                Probe(frame).m_cursorChannel,              Probe(frame).m_logSampleCount,
                Probe(frame).m_isPlayingBack,              Probe(frame).m_recordTimeStep};
    }

    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
    std::unique_ptr<qvtest::DialogScript> script;
};

TEST_F(PlaybackGui, LogLoadsWithItsSettingsAppliedAndConverted) {
    const wxColour ch1Colour = Probe(frame).m_ch1Tab->GetBackgroundColour();
    ASSERT_FALSE(Probe(frame).m_cursorX2Toggle->GetValue());
    ASSERT_FALSE(Probe(frame).m_cursorY2Toggle->GetValue());
    const qv::SettingsRecord r = LogRecord();
    const Bytes body = Body(3000);
    Open(Concat(Header(r), body));

    EXPECT_TRUE(script->messages.empty());
    EXPECT_EQ(script->offeredWildcard, "Quarvix log data|*.log|All files|*.*");
    EXPECT_EQ(Probe(frame).m_openFileDialog->GetWildcard(), "Quarvix log data|*.log|All files|*.*");
    ASSERT_TRUE(Probe(frame).m_isPlayingBack);
    EXPECT_EQ(Probe(frame).m_logSampleCount, 3000);
    EXPECT_EQ(Probe(frame).m_hOffsetFine, 0);
    EXPECT_TRUE(Probe(frame).m_settingsChanged);

    EXPECT_FALSE(Probe(frame).m_ch1OnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1OnToggle->GetLabel(), "OFF");
    EXPECT_TRUE(Probe(frame).m_ch1CouplingToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1CouplingToggle->GetLabel(), "AC");
    EXPECT_TRUE(Probe(frame).m_ch1InvertToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_ch1FftToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetSelection(), 3);
    EXPECT_EQ(Probe(frame).m_ch2OnToggle->GetLabel(), "ON");
    EXPECT_EQ(Probe(frame).m_ch2CouplingToggle->GetLabel(), "AC");
    EXPECT_EQ(Probe(frame).m_ch2VoltsChoice->GetSelection(), 5);
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), 18);
    EXPECT_EQ(Probe(frame).m_recordTimeStep, 4000);  // "250 ms/div" gets a pair every 4 ms
    EXPECT_EQ(Probe(frame).m_triggerEdgeToggle->GetLabel(), "Rising");
    EXPECT_EQ(Probe(frame).m_triggerSource, 2);
    EXPECT_EQ(Probe(frame).m_triggerSourceButton->GetLabel(), "Line");
    EXPECT_EQ(Probe(frame).m_mathOnToggle->GetLabel(), "ON");
    EXPECT_EQ(Probe(frame).m_mathMode, 1);
    EXPECT_EQ(Probe(frame).m_mathFunctionButton->GetLabel(), "CH1-CH2");
    EXPECT_TRUE(Probe(frame).m_cursorXToggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_cursorYToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_cursorChannel, 1);
    EXPECT_EQ(Probe(frame).m_cursorChannelButton->GetLabel(), "CH2");
    // The hidden second cursors follow X and Y as a loaded settings file
    // sets them; the Line source takes away Normal/Single.
    EXPECT_TRUE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_cursorY2Toggle->GetValue());
    EXPECT_FALSE(Probe(frame).m_triggerModeButton->IsThisEnabled());
    // Not taken from a log: colours.
    EXPECT_EQ(Probe(frame).m_ch1Tab->GetBackgroundColour(), ch1Colour);
    EXPECT_EQ(SavedRecord(), *qv::DecodeSettingsRecord(Header(r).data() + 12, 224));

    // Converted as the live decoder would: no instrument identified, so the
    // centre is 112; the log's volts indices; today's zero offsets.
    const qv::ChannelConversion c1 = qv::MakeChannelConversion(3, -1, Probe(frame).m_ch1ZeroOffsets.data(), true);
    const qv::ChannelConversion c2 = qv::MakeChannelConversion(5, -1, Probe(frame).m_ch2ZeroOffsets.data(), true);
    ASSERT_NE(Probe(frame).m_playback, nullptr);
    const qvtest::PlaybackValues values = qvtest::ReadPlayback(frame);
    ASSERT_EQ(values.ch1.size(), 3000u);
    int wrong = 0;
    for (int i = 0; i < 3000; ++i) {
        if (values.ch1[i] != qv::ConvertSample(c1, body[2 * i])) ++wrong;
        if (values.ch2[i] != qv::ConvertSample(c2, body[2 * i + 1])) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(values.ch1[0], 0);

    // The playback view: nothing live can be started meanwhile.
    EXPECT_FALSE(Probe(frame).m_startButton->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_recordToggle->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_timeBaseChoice->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_ch1VoltsChoice->IsEnabled());

    // Released: back to live with the live controls ("250 us/div", which
    // cannot record); the next render lets the arrays go.
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
    EXPECT_FALSE(Probe(frame).m_isPlayingBack);
    EXPECT_TRUE(Probe(frame).m_startButton->IsEnabled());
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), qv::kDefaultTimeBase);
    EXPECT_FALSE(Probe(frame).m_recordToggle->IsEnabled());
    EXPECT_TRUE(Probe(frame).m_ch1OnToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_ch1OnToggle->GetLabel(), "ON");
    EXPECT_FALSE(Probe(frame).m_cursorX2Toggle->GetValue());
    EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
    frame->RenderScreen();
    EXPECT_EQ(Probe(frame).m_playback, nullptr);
}

// A page-right click moves the window 50 log samples on at 5 pixels per
// sample, 125 at 2; page-left moves it back.
// A log saved with a cursor pair on, opened while it is off (and the other
// way round), shows both cursors of each pair or neither: the screen and the
// Cursor box measure the same pair. Normal/Single follows the log's source.
TEST_F(PlaybackGui, CursorPairsAndTriggerModeFollowTheLog) {
    struct Case {
        bool cursorsOn;
        int source;
    };
    const Case cases[] = {{true, 2}, {false, 0}, {true, 1}, {false, 2}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursors " << c.cursorsOn << " source " << c.source);
        // The panel before the log is the other way round.
        Probe(frame).m_cursorXToggle->SetValue(!c.cursorsOn);
        Probe(frame).m_cursorX2Toggle->SetValue(!c.cursorsOn);
        Probe(frame).m_cursorYToggle->SetValue(!c.cursorsOn);
        Probe(frame).m_cursorY2Toggle->SetValue(!c.cursorsOn);
        qv::SettingsRecord r = LogRecord();
        r.cursorXOn = c.cursorsOn;
        r.cursorYOn = c.cursorsOn;
        r.triggerSource = c.source;
        Open(Concat(Header(r), Body(1000)));
        ASSERT_TRUE(Probe(frame).m_isPlayingBack);
        const qv::ScreenSnapshot snap = frame->TakeScreenSnapshot();
        EXPECT_EQ(snap.cursorXOn, c.cursorsOn);
        EXPECT_EQ(snap.cursorX2On, c.cursorsOn);
        EXPECT_EQ(snap.cursorYOn, c.cursorsOn);
        EXPECT_EQ(snap.cursorY2On, c.cursorsOn);
        EXPECT_EQ(Probe(frame).m_triggerModeButton->IsThisEnabled(), c.source != 2);
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
        ASSERT_FALSE(Probe(frame).m_isPlayingBack);
    }
}

TEST_F(PlaybackGui, PageArrowsMoveThroughTheLog) {
    qv::SettingsRecord r = LogRecord();
    r.timeBase = 12;
    Open(Concat(Header(r), Body(20000)));
    ASSERT_TRUE(Probe(frame).m_isPlayingBack);
    frame->RenderScreen();
    const int step = qv::PageStep(Probe(frame).m_screenPairs);
    auto click = [this](const qv::HitRect& rect) {
        wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        down.m_x = up.m_x = rect.x + rect.width / 2;
        down.m_y = up.m_y = rect.y + rect.height / 2;
        frame->OnScreenLeftDown(down);
        frame->OnScreenLeftUp(up);
        frame->RenderScreen();
    };
    const auto start = [this] {
        return qv::PlaybackWindow(Probe(frame).m_logSampleCount, Probe(frame).m_screenPairs, Probe(frame).m_hOffset,
                                  Probe(frame).m_hOffsetFine)
            .start;
    };
    ASSERT_GT(Probe(frame).m_pageRightRect.width, 0) << "the playback view draws its page arrows";
    click(Probe(frame).m_pageRightRect);
    EXPECT_EQ(start(), step);
    click(Probe(frame).m_pageRightRect);
    EXPECT_EQ(start(), 2 * step);
    click(Probe(frame).m_pageLeftRect);
    EXPECT_EQ(start(), step);
}

struct EdgeCase {
    const char* name;
    std::function<Bytes()> make;
    int pairs;  // -1: rejected
};

const EdgeCase kEdges[] = {
    {"stopped at once: 356 bytes", [] { return Header(LogRecord()); }, 0},
    {"odd body: 357 bytes", [] { return Concat(Header(LogRecord()), {7}); }, 0},
    {"twelfth byte not NUL", [] { Bytes b = Concat(Header(LogRecord()), Body(20)); b[11] = '!'; return b; }, 20},
    {"ten pairs, no squeeze", [] { return Concat(Header(LogRecord()), Bytes(20, 112)); }, 10},
    {"wrong magic", [] { Bytes b = Concat(Header(LogRecord()), Body(20)); b[7] = 'L'; return b; }, -1},
    {"bad marker", [] { Bytes b = Concat(Header(LogRecord()), Body(20)); qvtest::PutInt32(b, 240, 0x55AB); return b; }, -1},
    {"huge size field", [] { Bytes b = Concat(Header(LogRecord()), Body(20)); qvtest::PutInt32(b, 292, 0x7FFFFFFF); return b; }, -1},
    {"negative size field", [] { Bytes b = Concat(Header(LogRecord()), Body(20)); qvtest::PutInt32(b, 336, -16); return b; }, -1},
    {"header cut short", [] { Bytes b = Header(LogRecord()); b.resize(300); return b; }, -1},
    {"not a log at all", [] { return Bytes(1000, 'x'); }, -1},
    {"a time base no table holds", [] { qv::SettingsRecord r = LogRecord(); r.timeBase = 999; return Concat(Header(r), Body(20)); }, -1},
};

TEST_F(PlaybackGui, EdgeCases) {
    for (const EdgeCase& c : kEdges) {
        SCOPED_TRACE(c.name);
        const std::vector<int> before = PanelSnapshot();
        script->messages.clear();
        Open(c.make());
        if (c.pairs < 0) {
            ASSERT_EQ(script->messages.size(), 1u);
            EXPECT_EQ(script->messages[0].caption, "Quarvix");
            EXPECT_EQ(script->messages[0].text, kInvalid);
            EXPECT_EQ(PanelSnapshot(), before) << "nothing of a bad file is applied";
            EXPECT_FALSE(Probe(frame).m_startButton->IsEnabled()) << "disabled until the toggle is released";
        } else {
            EXPECT_TRUE(script->messages.empty());
            EXPECT_TRUE(Probe(frame).m_isPlayingBack);
            EXPECT_EQ(Probe(frame).m_logSampleCount, c.pairs);
            frame->RenderScreen();  // a short log must draw without reading past it
        }
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
        EXPECT_TRUE(Probe(frame).m_startButton->IsEnabled());
        // Back to the start state for the next case.
        Probe(frame).m_timeBaseChoice->SetSelection(9);
        Probe(frame).m_ch1VoltsChoice->SetSelection(1);
        Probe(frame).m_ch2VoltsChoice->SetSelection(1);
    }
}

// A log named on the command line (a double click in a file manager) opens
// in playback once the window shows; a bad one is said to be so.
TEST_F(PlaybackGui, ALogNamedAtStartOpensInPlayback) {
    qvtest::CloseFrame(frame);
    const std::string good = dir.File("start.log");
    qvtest::WriteFileBytes(good, Concat(Header(LogRecord()), Body(40)));
    FrameStart start;
    start.openLog = good;
    frame = qvtest::CreateFrame(start);
    ASSERT_TRUE(qvtest::PumpUntil([this] { return Probe(frame).m_isPlayingBack; }, 5000));
    EXPECT_EQ(Probe(frame).m_logSampleCount, 40);
    EXPECT_TRUE(Probe(frame).m_openLogToggle->GetValue());
    EXPECT_EQ(Probe(frame).m_timeBaseChoice->GetSelection(), LogRecord().timeBase);
    EXPECT_TRUE(script->messages.empty());

    qvtest::CloseFrame(frame);
    const std::string bad = dir.File("bad.log");
    qvtest::WriteFileBytes(bad, Bytes(1000, 'x'));
    start.openLog = bad;
    frame = qvtest::CreateFrame(start);
    ASSERT_TRUE(qvtest::PumpUntil([this] { return !script->messages.empty(); }, 5000));
    EXPECT_EQ(script->messages[0].text, kInvalid);
    EXPECT_FALSE(Probe(frame).m_isPlayingBack);
}

TEST_F(PlaybackGui, RefusedWhileRunning) {
    Probe(frame).m_isRunning = true;
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    Probe(frame).m_isRunning = false;
    ASSERT_EQ(script->messages.size(), 1u);
    EXPECT_EQ(script->messages[0].text, "Stop the device operation.");
    EXPECT_EQ(script->fileDialogs, 0);
    EXPECT_FALSE(Probe(frame).m_openLogToggle->GetValue());
}

TEST_F(PlaybackGui, CancelledDialogRestoresTheLiveControls) {
    Probe(frame).m_timeBaseChoice->SetSelection(11);
    script->path.clear();
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
    EXPECT_FALSE(Probe(frame).m_openLogToggle->GetValue());
    EXPECT_FALSE(Probe(frame).m_isPlayingBack);
    EXPECT_TRUE(Probe(frame).m_startButton->IsEnabled());
    EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
    EXPECT_FALSE(Probe(frame).m_recordToggle->IsEnabled()) << "index 11 cannot record";
}

// A log that cannot be opened (a named pipe, a folder; as root a file
// without read permission still opens) is reported with its name and the
// reason, and the controls are as before Open Log was pressed. It used to
// say nothing and leave Open Log pressed with the controls disabled; a pipe
// used to freeze the window in the open.
TEST_F(PlaybackGui, LogThatCannotBeOpenedSaysWhyAndRestoresTheControls) {
    Probe(frame).m_timeBaseChoice->SetSelection(13);
    const std::string pipe = dir.File("pipe.log");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.File("folder.log");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& path : {pipe, folder}) {
        script->messages.clear();
        script->path = path;
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
        ASSERT_EQ(script->messages.size(), 1u) << path;
        const wxString text = script->messages[0].text;
        EXPECT_TRUE(text.Contains(wxString::FromUTF8(path))) << text;
        EXPECT_TRUE(text.Contains(path == pipe ? "not a regular file" : "Is a directory")) << text;
        EXPECT_FALSE(Probe(frame).m_openLogToggle->GetValue());
        EXPECT_FALSE(Probe(frame).m_isPlayingBack);
        EXPECT_TRUE(Probe(frame).m_startButton->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_timeBaseChoice->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_ch1VoltsChoice->IsEnabled());
        EXPECT_TRUE(Probe(frame).m_recordToggle->IsEnabled());
    }
}

}  // namespace
