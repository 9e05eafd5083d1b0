// The measurement panel's statistics against the simulator: shown by their
// key, gathering the blocks of one set of settings, started over by a new
// V/div and by the menu's Clear; the panel drawn with them is looked at.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include <memory>
#include <string>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "screen/ScreenSnapshot.h"
#include "screen/StatisticsPanel.h"

namespace {

#ifdef QV_SIM_PATH

// Hands the key event straight to the frame's handler, so the test needs neither keyboard focus
// nor a pumped event. The key is given as the upper-case letter, with Shift carried by its own
// flag.
void PressShiftKey(OrvelFrame* f, int key) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.m_shiftDown = true;
    f->OnScreenKey(event);
}

// Each call reads the session afresh, so two calls can give different counts while blocks keep
// arriving.
std::uint64_t FrequencyCount(OrvelFrame* f) {
    return Probe(f).m_session.CopyStore().channels[0].statistics.Of(qv::Measurement::Frequency).count;
}

// The returned row lives inside the snapshot, so the snapshot must outlive it; a temporary one
// would leave a dangling reference. An empty row list makes at() throw, hence the statisticsShown
// check before the first use.
const qv::StatisticsRowText& FrequencyRow(const qv::ScreenSnapshot& s) {
    return s.statistics.channels[0].at(static_cast<std::size_t>(qv::Measurement::Frequency));
}

TEST(StatisticsAgainstSimulator, KeyShowsThemAndSettingsOrClearStartThemOver) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=sine", "--ch1-amp=1.5", "--ch1-freq=1000", "--ch2=square", "--ch2-freq=400",
                           "--ch2-amp=1"});
    ASSERT_TRUE(sim.Running());
    // The port has to be on disk before the frame is created: the test never asks for a
    // connection, it just waits for one.
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
    Probe(frame).m_ch1VoltsChoice->SetSelection(2);   // 1 V/div
    Probe(frame).m_ch2VoltsChoice->SetSelection(2);
    Probe(frame).m_timeBaseChoice->SetSelection(10);  // 500 us/div
    // SetSelection sends no event, so the three choices set above have to be announced by hand.
    frame->MarkSettingsChanged();
    wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
    frame->OnStartClick(start);

    PressShiftKey(frame, 'M');
    EXPECT_TRUE(Probe(frame).m_viewOptions.measurements);
    EXPECT_TRUE(Probe(frame).m_viewOptions.statistics);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return FrequencyCount(frame) >= 5; }, 15000)) << "no statistics gathered";
    qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
    ASSERT_TRUE(s.statisticsShown);
    // Five characters are compared, so a mean starting 1.0004 passes and one starting 0.9998
    // fails.
    EXPECT_EQ(FrequencyRow(s).mean.substr(0, 5), "1.000") << FrequencyRow(s).mean;
    EXPECT_NE(FrequencyRow(s).count, "0");
    ASSERT_EQ(s.statistics.channels[1].size(), static_cast<std::size_t>(qv::kMeasurementCount));
    frame->RenderScreen();
    // The bitmap is taken out of the drawing context while it is converted, and selected again
    // afterwards so that later renders have a target.
    Probe(frame).m_screenDC.SelectObject(wxNullBitmap);
    // Beside the test program, to be looked at.
    const wxString shot = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/screen_statistics.png";
    Probe(frame).m_screenBitmap->ConvertToImage().SaveFile(shot, wxBITMAP_TYPE_PNG);
    Probe(frame).m_screenDC.SelectObject(*Probe(frame).m_screenBitmap);

    // A new V/div: the statistics hold only blocks taken at it.
    const std::uint64_t blocks = Probe(frame).m_session.BlocksPublished();
    Probe(frame).m_ch1VoltsChoice->SetSelection(3);  // 500 mV/div
    wxCommandEvent changed(wxEVT_CHOICE, Probe(frame).m_ch1VoltsChoice->GetId());
    // Sent through the control's own handler, so the change takes the same route as a user's
    // choice.
    Probe(frame).m_ch1VoltsChoice->GetEventHandler()->ProcessEvent(changed);
    // Both conditions look at one copy of the store, so the count is known to belong to the new
    // V/div.
    ASSERT_TRUE(qvtest::PumpUntil(
        [&] {
            const qv::BlockStore store = Probe(frame).m_session.CopyStore();
            return store.settings.channels[0].voltsIndex == 3 &&
                   store.channels[0].statistics.Of(qv::Measurement::Frequency).count >= 1;
        },
        15000));
    // A block adds at most one to the count. With 40 blocks published before the change and 46
    // now, a count above 6 would mean older blocks were kept.
    EXPECT_LE(FrequencyCount(frame), Probe(frame).m_session.BlocksPublished() - blocks);

    // The menu's Clear.
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    const int clear = menu->FindItem("Clear statistics");
    ASSERT_NE(clear, wxNOT_FOUND);
    EXPECT_TRUE(menu->IsEnabled(clear));
    // Acquisition goes on during the click, so the count need not be 0 afterwards; it is held
    // against the blocks published since this point.
    const std::uint64_t beforeClear = Probe(frame).m_session.BlocksPublished();
    wxCommandEvent click(wxEVT_MENU, clear);
    frame->OnAnalysisMenu(click);
    EXPECT_LE(FrequencyCount(frame), Probe(frame).m_session.BlocksPublished() - beforeClear);

    // Shift+M again: the plain panel.
    PressShiftKey(frame, 'M');
    EXPECT_TRUE(Probe(frame).m_viewOptions.measurements);
    EXPECT_FALSE(Probe(frame).m_viewOptions.statistics);
    EXPECT_FALSE(frame->TakeScreenSnapshot().statisticsShown);
    qvtest::CloseFrame(frame);
}

#endif

}  // namespace
