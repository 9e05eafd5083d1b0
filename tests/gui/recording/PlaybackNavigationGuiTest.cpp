// Playback you can navigate: a loaded log starts at its first sample, and
// the POS marker dragged, the keys and the mouse wheel each reach both ends
// of the log, with the POS marker and the overview bar following every move.
#include <gtest/gtest.h>

#include <wx/event.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "gui/harness/FrameProbe.h"
#include "gui/recording/RecordingGuiSupport.h"
#include "screen/ScreenMouse.h"
#include "screen/ScreenWindow.h"

namespace {

using Bytes = std::vector<unsigned char>;

// 14250 pairs at "10 ms/div" (400 us each): a 5.7 s log, drawn at two
// pixels per sample, 251 samples a screen.
constexpr int kPairs = 14250;
constexpr int kLastStart = kPairs - 251;

Bytes LogFile() {
    qv::SettingsRecord r;
    r.timeBase = 14;
    const int zero[6] = {0, 0, 0, 0, 0, 0};
    Bytes b = qvtest::LiteralLogHeader(r, zero, zero, "cal.cal", "Quarvix 2.10");
    for (int i = 0; i < kPairs; ++i) {
        b.push_back(static_cast<unsigned char>(112 + std::lround(80 * std::sin(0.01 * i))));
        b.push_back(static_cast<unsigned char>(i % 200 + 20));
    }
    return b;
}

class PlaybackNavigation : public qvtest::PlaybackFrameTest {
protected:
    void SetUp() override {
        qvtest::PlaybackFrameTest::SetUp();
        // The live POS stands somewhere in the middle.
        Probe(frame).m_hOffset = 300;
        const std::string path = dir.File("nav.log");
        qvtest::WriteFileBytes(path, LogFile());
        script->path = path;
        qvtest::ToggleClick(Probe(frame).m_openLogToggle, true);
        ASSERT_TRUE(Probe(frame).m_isPlayingBack);
        ASSERT_EQ(Probe(frame).m_logSampleCount, kPairs);
        frame->RenderScreen();
        ASSERT_EQ(Probe(frame).m_screenPairs, 250);
    }

    // The first sample on screen, from the state the last render left.
    int Start() const {
        return qv::PlaybackWindow(Probe(frame).m_logSampleCount, Probe(frame).m_screenPairs, Probe(frame).m_hOffset,
                                  Probe(frame).m_hOffsetFine)
            .start;
    }
    // The overview bar's part on screen stands where the window is, and so
    // does the POS marker.
    void ExpectBarFollows(const char* where) {
        const qv::ScreenWindow w = qv::PlaybackWindow(Probe(frame).m_logSampleCount, Probe(frame).m_screenPairs,
                                                      Probe(frame).m_hOffset, Probe(frame).m_hOffsetFine);
        EXPECT_EQ(Probe(frame).m_hOffset, w.base) << where;
        EXPECT_EQ(Probe(frame).m_hOffsetRect.x, w.base + 10) << where << ": the POS marker is drawn at the window";
        const int travel = 500 - w.count;
        EXPECT_NEAR(static_cast<double>(w.base) / travel, static_cast<double>(w.start) / kLastStart, 0.01) << where;
    }

    void Mouse(wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type == wxEVT_LEFT_DOWN || type == wxEVT_MOTION;
        event.SetEventObject(Probe(frame).m_screenPanel);
        Probe(frame).m_screenPanel->GetEventHandler()->ProcessEvent(event);
    }
    void DragPos(int toX) {
        const wxRect pos(Probe(frame).m_hOffsetRect.x, Probe(frame).m_hOffsetRect.y, Probe(frame).m_hOffsetRect.width,
                         Probe(frame).m_hOffsetRect.height);
        const int x = pos.x + pos.width / 2, y = pos.y + pos.height / 2;
        Mouse(wxEVT_LEFT_DOWN, x, y);
        ASSERT_TRUE(Probe(frame).m_hOffsetGrabbed);
        for (int k = 1; k <= 10; ++k) {
            Mouse(wxEVT_MOTION, x + (toX - x) * k / 10, y);
            frame->RenderScreen();
        }
        Mouse(wxEVT_LEFT_UP, std::clamp(toX, 0, 599), y);
        frame->RenderScreen();
    }
    void Key(int code) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    void Wheel(int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_x = 300;
        event.m_y = 200;
        event.SetEventObject(Probe(frame).m_screenPanel);
        Probe(frame).m_screenPanel->GetEventHandler()->ProcessEvent(event);
    }

    // The screen as shown, for a person to look at, when QV_SCREENSHOT_DIR
    // names a folder.
    void SaveScreen(const char* name) {
        const char* folder = std::getenv("QV_SCREENSHOT_DIR");
        if (!folder) return;
        Probe(frame).m_screenDC.SelectObject(wxNullBitmap);
        Probe(frame).m_screenBitmap->SaveFile(wxString::FromUTF8(std::string(folder) + "/" + name), wxBITMAP_TYPE_PNG);
        Probe(frame).m_screenDC.SelectObject(*Probe(frame).m_screenBitmap);
    }

};

TEST_F(PlaybackNavigation, StartsAtTheLogsStart) {
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Probe(frame).m_hOffset, 0) << "not the live POS offset";
    ExpectBarFollows("loaded");
}

TEST_F(PlaybackNavigation, DraggingPosReachesBothEnds) {
    DragPos(580);
    EXPECT_FALSE(Probe(frame).m_hOffsetGrabbed);
    EXPECT_EQ(Start(), kLastStart) << "the last sample is on screen";
    ExpectBarFollows("dragged to the right end");
    DragPos(200);
    EXPECT_GT(Start(), 0);
    EXPECT_LT(Start(), kLastStart);
    ExpectBarFollows("dragged to the middle");
    DragPos(-40);
    EXPECT_EQ(Start(), 0);
    ExpectBarFollows("dragged to the left end");
}

TEST_F(PlaybackNavigation, KeysPageAndJumpToBothEnds) {
    Key(WXK_RIGHT);
    EXPECT_EQ(Start(), qv::PageStep(250));
    ExpectBarFollows("right arrow");
    Key(WXK_PAGEDOWN);
    EXPECT_EQ(Start(), qv::PageStep(250) + 250);
    Key(WXK_PAGEUP);
    Key(WXK_LEFT);
    EXPECT_EQ(Start(), 0);
    Key(WXK_END);
    EXPECT_EQ(Start(), kLastStart);
    ExpectBarFollows("End");
    SaveScreen("playback-end.png");
    Key(WXK_LEFT);
    EXPECT_EQ(Start(), kLastStart - qv::PageStep(250)) << "back from the end at once";
    Key(WXK_HOME);
    EXPECT_EQ(Start(), 0);
    ExpectBarFollows("Home");
    // Arrows alone walk the whole log, the bar with them, and stop at its end.
    int previousBar = Probe(frame).m_hOffset;
    for (int i = 0; i < kPairs / qv::PageStep(250) + 3; ++i) {
        Key(WXK_RIGHT);
        EXPECT_GE(Probe(frame).m_hOffset, previousBar);
        previousBar = Probe(frame).m_hOffset;
    }
    EXPECT_EQ(Start(), kLastStart);
    ExpectBarFollows("arrows to the end");
    for (int i = 0; i < kPairs / 250 + 3; ++i) Key(WXK_PAGEUP);
    EXPECT_EQ(Start(), 0);
}

TEST_F(PlaybackNavigation, TheWheelPagesToBothEnds) {
    Wheel(-120);
    EXPECT_EQ(Start(), qv::PageStep(250)) << "turned down: forward";
    Wheel(-60);
    EXPECT_EQ(Start(), qv::PageStep(250)) << "half a notch waits for the other half";
    Wheel(-60);
    EXPECT_EQ(Start(), 2 * qv::PageStep(250));
    for (int i = 0; i < kPairs / qv::PageStep(250) + 3; ++i) Wheel(-120);
    EXPECT_EQ(Start(), kLastStart);
    ExpectBarFollows("wheel to the end");
    for (int i = 0; i < kPairs / qv::PageStep(250) + 3; ++i) Wheel(120);
    EXPECT_EQ(Start(), 0);
    ExpectBarFollows("wheel to the start");
}

// Outside playback the keys and the wheel are left to others.
TEST_F(PlaybackNavigation, LiveViewKeepsItsKeys) {
    qvtest::ToggleClick(Probe(frame).m_openLogToggle, false);
    ASSERT_FALSE(Probe(frame).m_isPlayingBack);
    Probe(frame).m_hOffset = 40;
    Probe(frame).m_hOffsetFine = 0;
    Key(WXK_END);
    Wheel(-120);
    EXPECT_EQ(Probe(frame).m_hOffset, 40);
    EXPECT_EQ(Probe(frame).m_hOffsetFine, 0);
}

}  // namespace
