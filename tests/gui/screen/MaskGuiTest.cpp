// The mask test in the window against the simulator: a mask made from the
// calibrator's 1 kHz square passes its blocks; the calibrator switched to
// 10 kHz fails them, and the chosen actions happen (Stop, a snapshot into
// the snapshots' folder); the band and the counts are on the screen.
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <memory>
#include <string>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "screen/ScreenSnapshot.h"

namespace {

#ifdef QV_SIM_PATH

qv::MaskCounts Counts(OrvelFrame* f) { return Probe(f).m_session.CopyStore().maskCounts; }

TEST(MaskAgainstSimulator, AChangedSignalFailsTheMaskAndStopsWithASnapshot) {
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1-probe-cal", "--ch2=off"});
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
    Probe(frame).m_ch1VoltsChoice->SetSelection(2);   // 1 V/div: the 0..2 V square over two divisions
    Probe(frame).m_ch2OnToggle->SetValue(false);
    Probe(frame).m_timeBaseChoice->SetSelection(10);  // 500 us/div: five periods of 1 kHz
    Probe(frame).m_triggerLevel = -48;                // 1 V, the square's middle
    Probe(frame).m_calOutputToggle->SetValue(true);
    Probe(frame).m_calFrequency = 0;  // 1 kHz
    frame->MarkSettingsChanged();
    const wxString shots = wxString::FromUTF8(dir.Path()) + "/shots";
    ASSERT_TRUE(wxFileName::Mkdir(shots));
    Probe(frame).m_snapshotFileDialog->SetDirectory(shots);
    qv::ViewOptions o = Probe(frame).m_viewOptions;
    o.maskBand = 1;  // 10 pixels either side
    o.maskBeep = false;
    o.maskStop = o.maskSnapshot = true;
    frame->ChangeViewOptions(o);
    wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
    frame->OnStartClick(start);
    ASSERT_TRUE(qvtest::PumpUntil(
        [&] {
            const qv::BlockStore s = Probe(frame).m_session.CopyStore();
            return s.settings.timeBaseIndex == 10 && s.settings.calOutputOn && s.blockSerial >= 3;
        },
        10000));

    // The key makes the mask and turns the test on.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'K';
    frame->OnScreenKey(key);
    ASSERT_TRUE(frame->MaskTestOn());
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Counts(frame).passed >= 5; }, 10000)) << "blocks did not pass";
    EXPECT_EQ(Counts(frame).failed, 0u) << "the same signal failed its own mask";
    EXPECT_TRUE(Probe(frame).m_session.Running());
    const qv::ScreenSnapshot passing = frame->TakeScreenSnapshot();
    EXPECT_NE(passing.maskCountsText.find("failed"), std::string::npos) << passing.maskCountsText;
    EXPECT_EQ(passing.maskLow[0].size(), passing.channels[0].data.size()) << "the band is drawn";
    EXPECT_FALSE(passing.maskFailed);
    frame->RenderScreen();
    Probe(frame).m_screenDC.SelectObject(wxNullBitmap);
    Probe(frame).m_screenBitmap->ConvertToImage().SaveFile(
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/screen_mask_passing.png",
        wxBITMAP_TYPE_PNG);
    Probe(frame).m_screenDC.SelectObject(*Probe(frame).m_screenBitmap);

    // 10 kHz from the calibrator: the next blocks fail, acquisition stops
    // and the screen is saved.
    wxCommandEvent calFrequency(wxEVT_BUTTON, Probe(frame).m_calFrequencyButton->GetId());
    frame->OnCalFrequencyClick(calFrequency);
    ASSERT_EQ(Probe(frame).m_calFrequency, 1);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Counts(frame).failed >= 1 && !Probe(frame).m_session.Running(); },
                                  10000))
        << "no failure stopped acquisition";
    ASSERT_TRUE(qvtest::PumpUntil([&] { return !Probe(frame).m_snapshotPending.load(); }, 5000));
    frame->RenderScreen();
    wxArrayString saved;
    wxDir::GetAllFiles(shots, &saved, "*.png");
    ASSERT_EQ(saved.size(), 1u) << "one snapshot of the failure";
    wxImage picture;
    EXPECT_TRUE(picture.LoadFile(saved[0], wxBITMAP_TYPE_PNG));
    // Beside the test program, to be looked at.
    const wxString out = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/screen_mask_failed.png";
    picture.SaveFile(out, wxBITMAP_TYPE_PNG);
    const qv::ScreenSnapshot failing = frame->TakeScreenSnapshot();
    EXPECT_TRUE(failing.maskFailed);

    // A band in volts is at the probe's tip: +-0.5 V through a x10 probe is
    // +-50 mV at the input, where the mask keeps its levels. Made twice from
    // the same (last) block, the bands differ by just that.
    const auto narrowestBand = [&](int probe) {
        qv::ViewOptions v = Probe(frame).m_viewOptions;
        v.maskBand = 4;  // 0.5 V either side
        v.probes = {probe, 1};
        frame->ChangeViewOptions(v);
        frame->OnScreenKey(key);
        float narrowest = 1e9f;
        if (!frame->CurrentMask() || !frame->CurrentMask()->channels[0].Holds()) return narrowest;
        const qv::ChannelMask& band = frame->CurrentMask()->channels[0];
        for (std::size_t i = 0; i < band.low.size(); ++i) narrowest = std::min(narrowest, band.high[i] - band.low[i]);
        return narrowest;
    };
    const float atInput = narrowestBand(1), atTip = narrowestBand(10);
    ASSERT_LT(atInput, 100.0f) << "no mask made";
    EXPECT_NEAR(atInput - atTip, 2 * (0.5f - 0.05f), 1e-4f);

    // Off, the session tests nothing and the screen shows no counts.
    wxKeyEvent off(wxEVT_CHAR_HOOK);
    off.m_keyCode = 'K';
    off.m_shiftDown = true;
    frame->OnScreenKey(off);
    EXPECT_FALSE(frame->MaskTestOn());
    EXPECT_TRUE(frame->TakeScreenSnapshot().maskCountsText.empty());
    qvtest::CloseFrame(frame);
}

#endif

}  // namespace
