// The horizontal zoom of a live block through the window: the wheel over
// the time axis zooms around the pointer (and nowhere else), the keys step
// it, Shift with an arrow moves it, the screen's menu offers it, and the
// window draws what the zoom shows.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include <memory>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "screen/TimeZoom.h"

namespace {

class TimeZoomGui : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        frame->StopThreads();  // nothing but the test renders
        Probe(frame).m_timeBaseChoice->SetSelection(9);  // "250 us/div", two pixels a sample
        frame->RenderScreen();
    }
    void TearDown() override { qvtest::CloseFrame(frame); }

    // A notch of the wheel at screen units (x, y): up zooms in.
    void Wheel(int x, int y, int notches) {
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_x = x;  // the first size: screen units are the panel's pixels
        wheel.m_y = y;
        wheel.m_wheelRotation = 120 * notches;
        wheel.m_wheelDelta = 120;
        wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        wheel.SetEventObject(Probe(frame).m_screenPanel);
        Probe(frame).m_screenPanel->GetEventHandler()->ProcessEvent(wheel);
    }
    void Key(int code, int modifiers = wxMOD_NONE) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        key.SetEventObject(frame);
        frame->OnScreenKey(key);
    }
    qv::ScreenMouseState& Mouse() { return Probe(frame).m_mouse; }

    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

TEST_F(TimeZoomGui, WheelOverTheTimeAxisZoomsAroundThePointer) {
    ASSERT_TRUE(Mouse().zoomable);
    ASSERT_EQ(Mouse().shownElements, 250);
    const int offset = Mouse().shownOffset;
    Wheel(260, 180, 1);
    EXPECT_EQ(Mouse().zoom, 100);
    EXPECT_TRUE(Mouse().zoomed);  // the render after the notch showed it
    EXPECT_EQ(Mouse().shownElements, 100);
    // The element under the pointer stayed under it.
    EXPECT_EQ(Mouse().shownOffset, qv::ZoomAnchoredOffset(offset, 250, 100, 260));
    Wheel(260, 180, 1);
    EXPECT_EQ(Mouse().shownElements, 50);
    Wheel(260, 180, 1);  // one element per 10 units is the end
    EXPECT_EQ(Mouse().shownElements, 50);
    Wheel(260, 180, -3);  // out past the own scale to the whole block
    EXPECT_EQ(Mouse().shownElements, 510);
    EXPECT_EQ(Mouse().shownOffset, 0);
    // Over the status strip the wheel does not zoom.
    Wheel(100, 370, 2);
    EXPECT_EQ(Mouse().shownElements, 510);
    // The live view's own POS position waited through it all.
    EXPECT_EQ(Mouse().hOffset, 0);
}

TEST_F(TimeZoomGui, KeysStepMoveAndReturnToTheOwnScale) {
    Key('+', wxMOD_SHIFT);
    EXPECT_EQ(Mouse().shownElements, 100);
    Key('=');
    EXPECT_EQ(Mouse().shownElements, 50);
    const int offset = Mouse().shownOffset;
    Key(WXK_RIGHT, wxMOD_SHIFT);
    EXPECT_EQ(Mouse().shownOffset, offset + 5);  // a tenth of what is shown
    Key(WXK_LEFT, wxMOD_SHIFT);
    EXPECT_EQ(Mouse().shownOffset, offset);
    Key('-');
    Key('-');
    EXPECT_EQ(Mouse().zoom, 0);
    EXPECT_FALSE(Mouse().zoomed);
    EXPECT_EQ(Mouse().shownElements, 250);
    Key('-');
    EXPECT_EQ(Mouse().shownElements, 510);
    Key('0');
    EXPECT_EQ(Mouse().zoom, 0);
    EXPECT_EQ(Mouse().shownElements, 250);
}

TEST_F(TimeZoomGui, ScreenMenuOffersTheZoomWithItsKeys) {
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int in = menu->FindItem("Zoom in");
    const int out = menu->FindItem("Zoom out");
    const int own = menu->FindItem("Time base's own scale");
    ASSERT_NE(in, wxNOT_FOUND);
    ASSERT_NE(out, wxNOT_FOUND);
    ASSERT_NE(own, wxNOT_FOUND);
    EXPECT_FALSE(menu->FindItem(in)->GetHelp().empty());
    EXPECT_TRUE(menu->FindItem(in)->IsEnabled());
    EXPECT_FALSE(menu->FindItem(own)->IsEnabled());  // already at it
    wxCommandEvent click(wxEVT_MENU, in);
    frame->OnScreenMenu(click);
    EXPECT_EQ(Mouse().shownElements, 100);
}

TEST_F(TimeZoomGui, ZoomedDragAcrossTheTracesMovesTheWindow) {
    Key('+', wxMOD_SHIFT);
    const int offset = Mouse().shownOffset;
    wxMouseEvent down(wxEVT_LEFT_DOWN), move(wxEVT_MOTION), up(wxEVT_LEFT_UP);
    down.m_x = 300, down.m_y = 200;
    move.m_x = 250, move.m_y = 200;
    up.m_x = 250, up.m_y = 200;
    for (wxMouseEvent* e : {&down, &move, &up}) {
        e->SetEventObject(Probe(frame).m_screenPanel);
        Probe(frame).m_screenPanel->GetEventHandler()->ProcessEvent(*e);
    }
    frame->RenderScreen();
    EXPECT_EQ(Mouse().shownOffset, offset + 10);  // a division left: ten elements on
}

}  // namespace
