// The five mouse handlers of the screen panel, driven with mouse events as
// the panel delivers them, and the readouts they lead to.
#include <gtest/gtest.h>

#include "recording/LogPlayback.h"
#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "screen/ScreenSnapshot.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"

namespace {

// Drives the frame's mouse handlers directly with synthetic wxMouseEvents and checks the grab
// flags, positions and readouts they leave. The render threads are stopped, so the screen is
// redrawn just where a test asks for it. What a press can grab depends on the markers as last
// rendered, so tests render after moving or showing something and before the next press. Send
// delivers one event, Drag chains a whole gesture and renders, and TextAt reads the resulting text
// without looking at pixels.
class ScreenMouseTest : public qvtest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame->StopThreads();  // renders only where the test asks for them
        frame->RenderScreen();
    }

    // Types other than press, release, motion and enter go to the leave handler. The held flag
    // outlives the call, so a motion between press and release reports the left button down and
    // one after the release reports it up.
    void Send(wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type == wxEVT_LEFT_DOWN || (type == wxEVT_MOTION && held);
        event.SetEventObject(Probe(frame).m_screenPanel);
        if (type == wxEVT_LEFT_DOWN) {
            held = true;
            frame->OnScreenLeftDown(event);
        } else if (type == wxEVT_LEFT_UP) {
            held = false;
            frame->OnScreenLeftUp(event);
        } else if (type == wxEVT_MOTION) {
            frame->OnScreenMotion(event);
        } else if (type == wxEVT_ENTER_WINDOW) {
            frame->OnScreenEnter(event);
        } else {
            frame->OnScreenLeave(event);
        }
    }
    // The halfway motion gives the handler two steps to follow: dragging Y from 330 to 365 passes
    // through 347.
    void Drag(int x0, int y0, int x1, int y1) {
        Send(wxEVT_LEFT_DOWN, x0, y0);
        Send(wxEVT_MOTION, (x0 + x1) / 2, (y0 + y1) / 2);
        Send(wxEVT_MOTION, x1, y1);
        Send(wxEVT_LEFT_UP, x1, y1);
        frame->RenderScreen();
    }

    // The text a render of the current state puts at (x, y).
    std::string TextAt(int x, int y) {
        qv::RecordingSurface surface;
        qv::RenderScope(frame->TakeScreenSnapshot(), surface);
        for (const qv::Primitive& p : surface.Primitives())
            if (p.kind == qv::Primitive::Kind::Text && p.x1 == x && p.y1 == y) return p.text;
        return "<none>";
    }

    void ShowCursors(bool x, bool y) {
        Probe(frame).m_cursorXToggle->SetValue(x);
        Probe(frame).m_cursorX2Toggle->SetValue(x);
        Probe(frame).m_cursorYToggle->SetValue(y);
        Probe(frame).m_cursorY2Toggle->SetValue(y);
        frame->RenderScreen();
    }

    bool held = false;
};

TEST_F(ScreenMouseTest, Ch1MarkerWinsAtStartUp) {
    Probe(frame).m_mathOnToggle->SetValue(true);
    frame->RenderScreen();
    Send(wxEVT_LEFT_DOWN, 530, 180);
    EXPECT_TRUE(Probe(frame).m_isDragging);
    EXPECT_TRUE(Probe(frame).m_ch1ZeroGrabbed);
    EXPECT_FALSE(Probe(frame).m_ch2ZeroGrabbed);
    EXPECT_FALSE(Probe(frame).m_mathZeroGrabbed);
    Send(wxEVT_MOTION, 530, 140);
    Send(wxEVT_LEFT_UP, 530, 140);
    EXPECT_FALSE(Probe(frame).m_isDragging);
    EXPECT_FALSE(Probe(frame).m_ch1ZeroGrabbed);
    EXPECT_EQ(Probe(frame).m_ch1ZeroY, 140);
    EXPECT_EQ(Probe(frame).m_ch2ZeroY, 180);
    // The second press needs this render: CH1's marker has left row 180, and the press there must
    // find CH2's.
    frame->RenderScreen();
    Send(wxEVT_LEFT_DOWN, 530, 180);  // now CH2's marker is on top
    EXPECT_TRUE(Probe(frame).m_ch2ZeroGrabbed);
    Send(wxEVT_LEFT_UP, 530, 180);
}

TEST_F(ScreenMouseTest, PressAndReleaseWithoutMotionMovesNothing) {
    ShowCursors(true, true);
    // Some points lie off a handle's centre, such as x 65 and 115 for the X cursors, so a cursor
    // that jumped to the pointer on a press would show here.
    const int points[][2] = {{530, 180}, {560, 180}, {540, 315}, {540, 330}, {20, 15}, {65, 15}, {115, 15}, {300, 200}};
    for (const auto& p : points) {
        Send(wxEVT_LEFT_DOWN, p[0], p[1]);
        Send(wxEVT_LEFT_UP, p[0], p[1]);
        frame->RenderScreen();
        EXPECT_EQ(Probe(frame).m_ch1ZeroY, 180) << p[0] << "," << p[1];
        EXPECT_EQ(Probe(frame).m_triggerLevel, 0);
        EXPECT_EQ(Probe(frame).m_cursorY1, 315);
        EXPECT_EQ(Probe(frame).m_cursorY2, 330);
        EXPECT_EQ(Probe(frame).m_cursorX1, qv::kStartCursorX1);
        EXPECT_EQ(Probe(frame).m_cursorX2, qv::kStartCursorX2);
        EXPECT_EQ(Probe(frame).m_hOffset, 0);
    }
}

TEST_F(ScreenMouseTest, VoltageReadoutFollowsTheYCursors) {
    Probe(frame).m_ch1VoltsChoice->SetSelection(2);  // 1 V/div
    ShowCursors(false, true);
    // The Y cursors start at 315 and 330. With 50 pixels to a division, 15 pixels at 1 V/div are
    // 0.3 V.
    EXPECT_EQ(TextAt(351, 369), "300 mV");
    Drag(540, 330, 540, 365);  // Y2 from 330 to 365: 50 pixels from Y1
    EXPECT_EQ(Probe(frame).m_cursorY2, 365);
    EXPECT_EQ(TextAt(351, 369), "1.00 V");
    // The press is 3 rows above Y1's row 315. The cursor keeps that distance and moves by the
    // pointer's 20 rows, to 335 and not to 332.
    Drag(540, 312, 540, 332);  // Y1 down by 20
    EXPECT_EQ(Probe(frame).m_cursorY1, 335);
}

TEST_F(ScreenMouseTest, TimeReadoutFollowsTheXCursors) {
    ShowCursors(true, false);
    Probe(frame).m_timeBaseChoice->SetSelection(9);  // 250 us/div
    // The X cursors start 50 pixels apart, one division: 250 us, whose reciprocal is 4 kHz.
    EXPECT_EQ(TextAt(351, 357), "250.00 us/4.00 kHz");
    Probe(frame).m_timeBaseChoice->SetSelection(0);  // 250 ns/div
    EXPECT_EQ(TextAt(351, 357), "250.0 ns/4.00 MHz");
    Drag(120, 15, 70, 15);  // X2 onto X1
    EXPECT_EQ(Probe(frame).m_cursorX2, qv::kStartCursorX1);
    // A zero interval has no reciprocal, so the frequency part is left out.
    EXPECT_EQ(TextAt(351, 357), "0.0 ns");
}

TEST_F(ScreenMouseTest, LineTriggerOldRectangleGrabsNothing) {
    Probe(frame).m_cursorY1 = 180;  // a Y1 handle beside the trigger marker
    ShowCursors(false, true);
    // Setting the source directly bypasses the button's handler, so its label is set by hand as
    // well.
    Probe(frame).m_triggerSource = 2;
    Probe(frame).m_triggerSourceButton->SetLabel("Line");
    frame->RenderScreen();  // no trigger marker drawn; its rectangle stays
    Send(wxEVT_LEFT_DOWN, 557, 180);
    EXPECT_FALSE(Probe(frame).m_triggerLevelGrabbed);
    EXPECT_FALSE(Probe(frame).m_cursorY1Grabbed);
    Send(wxEVT_MOTION, 557, 120);
    Send(wxEVT_LEFT_UP, 557, 120);
    EXPECT_EQ(Probe(frame).m_triggerLevel, 0);
    EXPECT_EQ(Probe(frame).m_cursorY1, 180);
    EXPECT_EQ(TextAt(268, 357), "Line");
}

TEST_F(ScreenMouseTest, TriggerReleaseAsksForTheSettingsFrame) {
    // Cleared first, so that the flag found set below comes from the drag.
    Probe(frame).m_settingsChanged = false;
    Drag(570, 180, 570, 150);
    // Released 30 rows up, the marker settles on the instrument's step: 24.
    EXPECT_EQ(Probe(frame).m_triggerLevel, -24);
    EXPECT_TRUE(Probe(frame).m_settingsChanged);
    // The panel state carries the settled level, not the 30 rows of the pointer. Upwards is
    // negative.
    EXPECT_EQ(frame->ReadPanelState().front.trigger.level, -24);
}

TEST_F(ScreenMouseTest, ReleaseOutsideThePanelKeepsTheDragAlive) {
    Send(wxEVT_LEFT_DOWN, 530, 180);
    Send(wxEVT_MOTION, 530, 150);
    Send(wxEVT_LEFT_UP, 700, 150);  // the button comes up beside the panel
    EXPECT_TRUE(Probe(frame).m_isDragging);
    EXPECT_TRUE(Probe(frame).m_ch1ZeroGrabbed);
    // This motion reports the button up, yet the marker follows: the drag lives on m_isDragging,
    // not on the event's button state.
    Send(wxEVT_MOTION, 530, 100);  // back over the panel, button up
    EXPECT_EQ(Probe(frame).m_ch1ZeroY, 100);
    // The last motion was at row 100, so the marker's final row 90 comes from the release itself.
    Send(wxEVT_LEFT_UP, 530, 90);
    EXPECT_FALSE(Probe(frame).m_isDragging);
    EXPECT_FALSE(Probe(frame).m_ch1ZeroGrabbed);
    EXPECT_EQ(Probe(frame).m_ch1ZeroY, 90);
}

TEST_F(ScreenMouseTest, PageArrowsStepThePlaybackWindow) {
    // A log holds two bytes per sample, one for each channel, hence the doubled array size.
    Probe(frame).m_playback = std::make_unique<qv::LogPlayback>(std::make_unique<std::uint8_t[]>(2 * 20000), 20000,
                                                          qv::LogConversion{});
    Probe(frame).m_logSampleCount = 20000;
    Probe(frame).m_isPlayingBack = true;
    struct Case { int timeBase; int page; };
    // A page is half a screen at time base 0: 5 pixels per sample put 100 steps across the
    // 500-pixel grid, and the arrow moves 50.
    for (const Case c : {Case{9, 125}, Case{0, 50}}) {
        Probe(frame).m_timeBaseChoice->SetSelection(c.timeBase);
        // Starting from zero makes the offset after one click equal to the page size.
        Probe(frame).m_hOffsetFine = 0;
        frame->RenderScreen();
        Send(wxEVT_LEFT_DOWN, 500, 35);
        EXPECT_TRUE(Probe(frame).m_pageRightPressed);
        Send(wxEVT_LEFT_UP, 300, 300);  // acts on release wherever the pointer is
        EXPECT_EQ(Probe(frame).m_hOffsetFine, c.page);
        Send(wxEVT_LEFT_DOWN, 15, 35);
        Send(wxEVT_LEFT_UP, 15, 35);
        EXPECT_EQ(Probe(frame).m_hOffsetFine, 0);
    }
    Probe(frame).m_isPlayingBack = false;
    // The first render after playback has ended releases m_playback.
    frame->RenderScreen();
}

TEST_F(ScreenMouseTest, HandCursorOverThePanel) {
    Send(wxEVT_ENTER_WINDOW, 10, 10);
    EXPECT_TRUE(frame->GetCursor().IsOk());
    const wxCursor hand = frame->GetCursor();
    Send(wxEVT_LEAVE_WINDOW, -1, -1);
    // Copies of a wxCursor share their data and IsSameAs compares that, so this would fail if the
    // hand cursor were still set.
    EXPECT_FALSE(frame->GetCursor().IsSameAs(hand));
}

}  // namespace
