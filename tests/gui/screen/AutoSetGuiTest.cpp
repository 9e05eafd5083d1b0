// Auto-set in the window against the simulator: its key starts acquisition
// and settles the front panel on the signal within the rule, Ctrl+Z gives
// back the settings from before, and a dead input leaves them as they were.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include <memory>
#include <string>

#include "dsp/AutoSet.h"
#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"

namespace {

#ifdef QV_SIM_PATH

// Sends the key straight to the window's event handler as a char-hook event, so no keyboard focus
// is needed. ProcessEvent returns only after the handler has run, which lets callers check the
// result on the next line.
void Key(OrvelFrame* f, int key, bool ctrl = false) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.m_controlDown = ctrl;
    event.SetEventObject(f);
    f->GetEventHandler()->ProcessEvent(event);
}

// Renders a fresh picture and saves it as a PNG beside the test executable. The bitmap has to be
// out of the memory context while it is converted, and is selected again afterwards so that later
// renders still draw into it.
void Shot(OrvelFrame* f, const char* name) {
    f->RenderScreen();
    Probe(f).m_screenDC.SelectObject(wxNullBitmap);
    const wxString dir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    Probe(f).m_screenBitmap->ConvertToImage().SaveFile(dir + "/" + name, wxBITMAP_TYPE_PNG);
    Probe(f).m_screenDC.SelectObject(*Probe(f).m_screenBitmap);
}

// The front-panel state that auto-set and its undo are judged by: the choices as list indices, the
// zero line and trigger level as the window's own numbers.
struct Settings {
    int timeBase, ch1Volts, ch2Volts, ch1Zero, level;
    bool operator==(const Settings& o) const {
        return timeBase == o.timeBase && ch1Volts == o.ch1Volts && ch2Volts == o.ch2Volts && ch1Zero == o.ch1Zero &&
               level == o.level;
    }
};
Settings Shown(OrvelFrame* f) {
    return {Probe(f).m_timeBaseChoice->GetSelection(), Probe(f).m_ch1VoltsChoice->GetSelection(),
            Probe(f).m_ch2VoltsChoice->GetSelection(), Probe(f).m_ch1ZeroY, Probe(f).m_triggerLevel};
}

// The port file must be written before the window is created, since the window connects from it at
// start-up. A timeout is only an EXPECT, because ASSERT cannot be used in a function that returns
// a value; the caller gets the frame either way and closes it.
OrvelFrame* Connected(qvtest::TempWorkDir& dir, qvtest::Simulator& sim) {
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    EXPECT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
    return frame;
}

TEST(AutoSetAgainstSimulator, KeySettlesOnTheSignalAndCtrlZGivesBackTheSettings) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=square", "--ch1-freq=2000", "--ch1-amp=3", "--ch2=sine", "--ch2-freq=2000",
                           "--ch2-amp=0.4"});
    ASSERT_TRUE(sim.Running());
    OrvelFrame* frame = Connected(dir, sim);
    // Far from the signal: 100 mV/div and 50 ms/div, the zero line high.
    Probe(frame).m_ch1VoltsChoice->SetSelection(5);
    Probe(frame).m_timeBaseChoice->SetSelection(16);
    Probe(frame).m_ch1ZeroY = 80;
    // SetSelection on a wxChoice sends no event, so the changes made above have to be announced by
    // hand.
    frame->MarkSettingsChanged();
    // Taken after the detuning and before the first key press: Ctrl+Z must come back to exactly
    // this, although auto-set is started twice in between.
    const Settings before = Shown(frame);

    // Stopped, auto-set starts acquisition; running, it takes over.
    Key(frame, 'A');
    EXPECT_TRUE(frame->AutoSetRunning());
    EXPECT_TRUE(Probe(frame).m_session.Running()) << "auto-set starts acquisition";
    Key(frame, 'A');
    EXPECT_FALSE(frame->AutoSetRunning()) << "pressed again, it stops";
    EXPECT_TRUE(frame->AutoSetUndoable());
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_session.BlocksPublished() >= 1; }, 10000));
    qvtest::PumpFor(300);
    Shot(frame, "screen_autoset_before.png");
    Key(frame, 'A');
    EXPECT_TRUE(frame->AutoSetRunning());
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !frame->AutoSetRunning(); }, 15000)) << "auto-set did not end";
    EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), "Device OK");
    const Settings after = Shown(frame);
    // A 2000 Hz period lasts 0.5 ms, so two to five periods mean 1 to 2.5 ms across the screen.
    const double periods = qv::PeriodsOnScreen(after.timeBase, 2000);
    EXPECT_GE(periods, 2.0);
    EXPECT_LE(periods, 5.0);
    EXPECT_EQ(after.ch1Volts, 1) << "6 V peak-to-peak: 2 V/div";
    EXPECT_EQ(after.ch2Volts, 4) << "0.8 V peak-to-peak: 200 mV/div";
    // The zero line started at 80, so landing within 172 to 188 shows that auto-set moved it.
    EXPECT_NEAR(after.ch1Zero, 180, 8) << "the trace centred";
    // The screen shows it at those settings.
    ASSERT_TRUE(qvtest::PumpUntil(
        [&] { return Probe(frame).m_session.CopyStore().settings.timeBaseIndex == after.timeBase; }, 5000));
    qvtest::PumpFor(600);
    Shot(frame, "screen_autoset_after.png");

    // The menu is built only now, so its entry reflects the undo state after auto-set ended.
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int undo = menu->FindItem("Undo auto-set");
    ASSERT_NE(undo, wxNOT_FOUND);
    EXPECT_TRUE(menu->IsEnabled(undo));
    Key(frame, 'Z', true);
    EXPECT_EQ(Shown(frame), before);
    // One undo uses up the saved settings.
    EXPECT_FALSE(frame->AutoSetUndoable());
    qvtest::CloseFrame(frame);
}

TEST(AutoSetAgainstSimulator, NoSignalLeavesTheSettingsAsTheyWere) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=off", "--ch2=off"});
    ASSERT_TRUE(sim.Running());
    OrvelFrame* frame = Connected(dir, sim);
    const Settings before = Shown(frame);
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int autoSet = menu->FindItem("Auto-set");
    ASSERT_NE(autoSet, wxNOT_FOUND);
    // The entry's id goes directly to the handler, without popping up the menu.
    wxCommandEvent click(wxEVT_MENU, autoSet);
    frame->OnAnalysisMenu(click);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !frame->AutoSetRunning(); }, 15000));
    EXPECT_EQ(Probe(frame).m_deviceStatusText->GetLabel(), "No signal found");
    EXPECT_EQ(Shown(frame), before);
    // With nothing changed, there must be nothing to undo either.
    EXPECT_FALSE(frame->AutoSetUndoable());
    qvtest::CloseFrame(frame);
}

#endif

}  // namespace
