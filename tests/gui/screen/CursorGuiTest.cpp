// The measurement cursors through the window: their times and levels drawn
// beside them, the "track" choice (key, menu, remembered) putting Y1 and Y2
// on the trace, and the cursors keeping their volts and seconds when the
// V/div or the time base is changed from the front panel.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>

#include <memory>
#include <mutex>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "model/VoltsScales.h"
#include "screen/CursorReadings.h"
#include "settings/ViewOptions.h"

namespace {

// wxWidgets sends no event when code calls SetValue, so the click is built by hand. ProcessEvent
// runs the handlers before it returns, so a test can look at the result straight away.
void Press(wxToggleButton* toggle) {
    toggle->SetValue(true);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    event.SetInt(1);
    toggle->GetEventHandler()->ProcessEvent(event);
}

// SetSelection is silent too; a bare call, as in SetUp, changes the control without running the
// handler that a user's choice would run.
void Choose(wxChoice* choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

// Each test starts from a stopped frame with a known trace on channel 1 and all four cursors on,
// one pair 100 columns apart and the other 50 rows either side of the zero row.
class CursorGui : public ::testing::Test {
protected:
    void SetUp() override {
        frame = qvtest::CreateFrame();
        frame->StopThreads();  // nothing but the test renders
        Probe(frame).m_timeBaseChoice->SetSelection(9);  // "250 us/div"
        Probe(frame).m_ch1VoltsChoice->SetSelection(3);
        Probe(frame).m_ch1ZeroY = 180;
        {
            // The inner block releases the mutex before the toggle handlers and RenderScreen run,
            // since a std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
            // A ramp from -50 to 49 that repeats every 100 samples, so a sample's level follows
            // from its index.
            for (int i = 0; i < 1024; ++i) Probe(frame).m_channelData[0].samples[i] = i % 100 - 50;
        }
        Press(Probe(frame).m_cursorXToggle);
        Press(Probe(frame).m_cursorYToggle);
        Press(Probe(frame).m_cursorX2Toggle);
        Press(Probe(frame).m_cursorY2Toggle);
        Probe(frame).m_cursorX1 = 108;
        Probe(frame).m_cursorX2 = 208;
        Probe(frame).m_cursorY1 = 130;
        Probe(frame).m_cursorY2 = 230;
        frame->RenderScreen();
    }
    void TearDown() override { qvtest::CloseFrame(frame); }
    void Key(int code) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(frame);
        frame->OnScreenKey(key);
    }
    // Takes a new snapshot on each call, so the old scales must be fetched before a control is
    // changed.
    qv::CursorScales Scales() { return qv::CursorScalesOf(frame->TakeScreenSnapshot()); }

    // Constructed before SetUp and destroyed after TearDown, so the directory outlives the frame.
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

TEST_F(CursorGui, TimeBaseChangeKeepsTheSeconds) {
    const qv::CursorScales before = Scales();
    const double t1 = qv::CursorSeconds(Probe(frame).m_cursorX1, before.axis);
    const double t2 = qv::CursorSeconds(Probe(frame).m_cursorX2, before.axis);
    Choose(Probe(frame).m_timeBaseChoice, 10);  // "500 us/div"
    const qv::CursorScales after = Scales();
    // Without a real change of scale, cursors that never moved would pass the checks below.
    ASSERT_NE(after.axis, before.axis);
    // Within a column's time of where they were.
    EXPECT_NEAR(qv::CursorSeconds(Probe(frame).m_cursorX1, after.axis), t1, after.axis.secondsPerUnit);
    EXPECT_NEAR(qv::CursorSeconds(Probe(frame).m_cursorX2, after.axis), t2, after.axis.secondsPerUnit);
    // At 50 columns a division, column 108 was one division right of column 58; half a division is
    // 25 columns, and 58 + 25 = 83.
    EXPECT_EQ(Probe(frame).m_cursorX1, 83);  // +250 us, half a division now
}

TEST_F(CursorGui, VoltsPerDivChangeKeepsTheVolts) {
    const qv::CursorScales before = Scales();
    const double v1 = qv::CursorVolts(Probe(frame).m_cursorY1, before.zeroY, before.inverted, before.voltsPerDiv);
    const double v2 = qv::CursorVolts(Probe(frame).m_cursorY2, before.zeroY, before.inverted, before.voltsPerDiv);
    Choose(Probe(frame).m_ch1VoltsChoice, 2);
    const qv::CursorScales after = Scales();
    ASSERT_NE(after.voltsPerDiv, before.voltsPerDiv);
    // The volts of one screen row at 50 rows a division: a cursor sits on a whole row, so its
    // level may shift by that much.
    const double row = after.voltsPerDiv / 50;
    EXPECT_NEAR(qv::CursorVolts(Probe(frame).m_cursorY1, after.zeroY, after.inverted, after.voltsPerDiv), v1, row);
    EXPECT_NEAR(qv::CursorVolts(Probe(frame).m_cursorY2, after.zeroY, after.inverted, after.voltsPerDiv), v2, row);
}

TEST_F(CursorGui, TrackPutsTheYCursorsOnTheTraceAndIsRemembered) {
    Key('T');
    EXPECT_TRUE(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).cursorTrack);
    frame->RenderScreen();
    // X1 at column 108: (108 - 10) / 2 = 49 samples after element 2.
    EXPECT_EQ(Probe(frame).m_cursorY1, 180 - (51 % 100 - 50));
    // X2 at column 208 gives 99 samples after element 2, element 101, whose level is -49: row 229.
    // Y1 lands on row 179.
    EXPECT_EQ(Probe(frame).m_cursorY2, 180 - (101 % 100 - 50));
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int id = menu->FindItem("Y cursors track the trace");
    ASSERT_NE(id, wxNOT_FOUND);
    EXPECT_TRUE(menu->FindItem(id)->IsChecked());
    EXPECT_FALSE(menu->FindItem(id)->GetHelp().empty());
    // The id comes from the menu built above, and this second switch turns tracking off again,
    // which must reach the file as well.
    wxCommandEvent click(wxEVT_MENU, id);
    frame->OnScreenMenu(click);
    EXPECT_FALSE(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).cursorTrack);
}

}  // namespace
