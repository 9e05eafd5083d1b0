// The spectrum's choices on the screen's right-click menu: band, dBV scale,
// window and averaging change only the screen (no front-panel control
// moves), reach the decoder, and are remembered in "Quarvix.view"; against
// the simulator a tone between bins reads its frequency and level.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "screen/ScreenSnapshot.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"
#include "screen/ScreenTables.h"
#include "screen/SpectrumPlot.h"
#include "settings/ViewOptions.h"

namespace {

using qvtest::FrameTest;

// The folder of the running test program, so the pictures land beside it whatever the current
// directory is.
std::string OutputDir() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
}

// wxWidgets wants a bitmap out of its memory DC before it is used elsewhere, so it is deselected
// for the conversion and selected again afterwards; without the second step later renders would
// have no bitmap to draw into. The result of the save is not checked, as the picture is only for
// looking at.
void SaveBackBuffer(OrvelFrame* f, const std::string& name) {
    Probe(f).m_screenDC.SelectObject(wxNullBitmap);
    const wxImage image = Probe(f).m_screenBitmap->ConvertToImage();
    Probe(f).m_screenDC.SelectObject(*Probe(f).m_screenBitmap);
    image.SaveFile(wxString::FromUTF8((OutputDir() + "/" + name).c_str()), wxBITMAP_TYPE_PNG);
}

// A file that cannot be opened gives an empty string, so a search for an expected line fails as an
// ordinary test failure.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One string of the front-panel state, taken before the menu clicks and compared after each. The
// values run together without separators, as the string is only tested for equality and never
// taken apart.
std::string PanelControls(OrvelFrame* f) {
    std::ostringstream s;
    s << Probe(f).m_ch1OnToggle->GetValue() << Probe(f).m_ch2OnToggle->GetValue() << Probe(f).m_ch1FftToggle->GetValue()
      << Probe(f).m_ch2FftToggle->GetValue() << Probe(f).m_mathOnToggle->GetValue()
      << Probe(f).m_timeBaseChoice->GetSelection() << Probe(f).m_ch1VoltsChoice->GetSelection()
      << Probe(f).m_ch2VoltsChoice->GetSelection() << Probe(f).m_triggerSource << Probe(f).m_triggerLevel
      << Probe(f).m_drawStyle;
    return s.str();
}

// Whether the screen menu's entry is checked; false when it is missing.
bool Checked(OrvelFrame* f, const wxString& label) {
    std::unique_ptr<wxMenu> menu(f->BuildScreenMenu());
    const int id = menu->FindItem(label);
    return id != wxNOT_FOUND && menu->IsChecked(id);
}

// Builds the menu only to look up the entry's id, then hands the event straight to the handler, so
// no popup opens and nothing waits for a user. The assertion leaves this helper alone: a missing
// label is recorded as a failure and the calling test goes on.
void Click(OrvelFrame* f, const wxString& label) {
    std::unique_ptr<wxMenu> menu(f->BuildScreenMenu());
    const int id = menu->FindItem(label);
    ASSERT_NE(id, wxNOT_FOUND) << label;
    wxCommandEvent click(wxEVT_MENU, id);
    f->OnScreenMenu(click);
}

// Draws the present snapshot into a list of primitives instead of pixels, so lines can be counted
// and labels compared as text. The back buffer is not touched.
qv::RecordingSurface RenderRecorded(OrvelFrame* f) {
    qv::RecordingSurface surface;
    qv::RenderScope(f->TakeScreenSnapshot(), surface);
    return surface;
}

// Counts the joins between neighbouring bins: bins 0-60 give 60 lines, bins 0-255 give 255.
// Colour, solid pen, width 1 and the columns 10 to 250 together keep other drawing out of the
// count, which relies on lines running left to right.
int SolidSpectrumLines(const qv::RecordingSurface& s, qv::Rgb colour) {
    int n = 0;
    for (const qv::Primitive& p : s.Primitives())
        if (p.kind == qv::Primitive::Kind::Line && p.colour == colour && p.penStyle == qv::PenStyle::Solid &&
            p.penWidth == 1 && p.x1 >= 10 && p.x2 <= 250)
            ++n;
    return n;
}

// The whole text has to match, so "-80" is not found inside a longer label.
bool HasText(const qv::RecordingSurface& s, const std::string& text) {
    for (const qv::Primitive& p : s.Primitives())
        if (p.kind == qv::Primitive::Kind::Text && p.text == text) return true;
    return false;
}

// A tone on CH1's spectrum, as a block would leave it.
void ShowTone(OrvelFrame* f) {
    // The threads stop before the spectrum is written, otherwise an arriving block could replace
    // the tone.
    f->StopThreads();
    Probe(f).m_ch1FftToggle->SetValue(true);
    std::lock_guard<std::mutex> lock(Probe(f).m_dataMutex);
    // A slope from 100 at bin 1 down to about 0.4 at bin 255 leaves none of these bins at zero.
    // The tone of 5000 then stands far above it at bin 30, which lies inside all three bands.
    for (int k = 1; k < 256; ++k) Probe(f).m_channelData[0].spectrum[k] = 100.0f / k;
    Probe(f).m_channelData[0].spectrum[30] = 5000.0f;
    Probe(f).m_channelData[0].peak = 30;
}

TEST_F(FrameTest, SpectrumChoicesChangeTheScreenReachTheDecoderAndAreRemembered) {
    ShowTone(frame);
    const qv::Rgb colour = frame->ReadDisplayColours()[qv::DisplayColour::Ch1Spectrum];
    const std::string controls = PanelControls(frame);
    // The default is the classic view.
    EXPECT_TRUE(Checked(frame, "Low band (bins 0-60)"));
    EXPECT_FALSE(Checked(frame, "dBV scale"));
    EXPECT_TRUE(Checked(frame, "Rectangular window"));
    EXPECT_TRUE(Checked(frame, "No averaging"));
    // Low band: 61 bins, joined by 60 lines.
    EXPECT_EQ(SolidSpectrumLines(RenderRecorded(frame), colour), 60);
    frame->RenderScreen();
    SaveBackBuffer(frame, "spectrum_classic.png");

    struct Step {
        const char* label;
        const char* fileLine;
        int lines;  // CH1's spectrum lines then drawn
    };
    // The steps build on one another, since each click leaves the earlier choices in force. The
    // scale, window and averaging steps therefore keep the lower half's 128 lines, and only the
    // last step, a new band, brings the count to 255.
    const Step steps[] = {
        {"Whole band (bins 0-255)", "spectrum.band=2", 255},
        {"Lower half (bins 0-128)", "spectrum.band=1", 128},
        {"dBV scale", "spectrum.dbv=1", 128},
        {"Flat top window", "spectrum.window=3", 128},
        {"Average of 8 blocks", "spectrum.averaging=8", 128},
        {"Whole band (bins 0-255)", "spectrum.band=2", 255},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        Click(frame, step.label);
        EXPECT_TRUE(Checked(frame, step.label));
        // Looked up right after the click, so the choice has to be on disk at once and not only
        // when the program closes.
        EXPECT_NE(FileText(dir.File(qv::kViewOptionsFileName)).find(step.fileLine), std::string::npos);
        EXPECT_EQ(SolidSpectrumLines(RenderRecorded(frame), colour), step.lines);
        EXPECT_EQ(PanelControls(frame), controls);
        // An unset flag means the choice has queued nothing for the instrument; only the view has
        // changed.
        EXPECT_FALSE(Probe(frame).m_settingsChanged.load());
    }
    // Band and window are one-of-several choices: picking another entry has to clear the default's
    // check mark.
    EXPECT_FALSE(Checked(frame, "Low band (bins 0-60)"));
    EXPECT_FALSE(Checked(frame, "Rectangular window"));
    // The decoder takes the window and averaging with the next block.
    const PanelState published = frame->ReadPanelState();
    // The same numbers as in the file: window 3 is the flat top, averaging 8 is eight blocks.
    EXPECT_EQ(published.spectrumWindow, 3);
    EXPECT_EQ(published.spectrumAveraging, 8);
    // The dBV view draws its levels (CH1 at "2 V/div": top line +20 dBV).
    const qv::RecordingSurface dbv = RenderRecorded(frame);
    EXPECT_TRUE(HasText(dbv, "+20dBV"));
    EXPECT_TRUE(HasText(dbv, "-80"));

    // The check item turns off again.
    Click(frame, "dBV scale");
    EXPECT_FALSE(Checked(frame, "dBV scale"));
    EXPECT_FALSE(HasText(RenderRecorded(frame), "+20dBV"));
    Click(frame, "dBV scale");

    // A restart in the same working folder, so the new frame can know the choices only from the
    // file. The dBV scale was switched on again just above so that its remembered value differs
    // from the default.
    qvtest::CloseFrame(frame);
    frame = qvtest::CreateFrame();
    EXPECT_EQ(Probe(frame).m_viewOptions.spectrumBand, qv::SpectrumBandOption::Whole);
    EXPECT_TRUE(Probe(frame).m_viewOptions.spectrumDecibels);
    EXPECT_EQ(Probe(frame).m_viewOptions.spectrumWindow, 3);
    EXPECT_EQ(Probe(frame).m_viewOptions.spectrumAveraging, 8);
    EXPECT_EQ(frame->ReadPanelState().spectrumWindow, 3);
    // The settings file keeps its fixed size of 224 bytes, so the view choices have not been added
    // to it.
    EXPECT_EQ(qvtest::ReadFileBytes(dir.File("Quarvix.cfg")).size(), 224u);
}

// A sine between bins from the simulator through the whole chain: the
// peak's interpolated frequency within a tenth of a bin, and its level in
// dBV against the sine's amplitude, for the classic window and the flat top
// with averaging.
TEST(SpectrumAgainstSimulator, AToneBetweenBinsReadsItsFrequencyAndLevel) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    const double hertz = 4567.0;  // bin 23.38 at "250 us/div"
    const double amplitude = 1.5;
    // The amplitude is a peak value while dBV counts RMS volts: 1.5 / sqrt(2) is 1.061 V, or about
    // +0.51 dBV.
    const double dbv = 20 * std::log10(amplitude / std::sqrt(2.0));
    struct Case {
        int window;
        int averaging;
    };
    for (const Case c : {Case{0, 1}, Case{3, 4}}) {
        SCOPED_TRACE(c.window);
        // A new folder for each pass, so the second case does not start with the view options
        // saved by the first.
        qvtest::TempWorkDir dir;
        qvtest::Simulator sim({"--ch1=sine", "--ch1-amp=1.5", "--ch1-freq=4567", "--ch2=off"});
        ASSERT_TRUE(sim.Running());
        qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
        OrvelFrame* frame = qvtest::CreateFrame();
        ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
        // A changed copy of the present options goes in as a whole, so choices not named here,
        // such as the band, stay as they are.
        qv::ViewOptions options = Probe(frame).m_viewOptions;
        options.spectrumDecibels = true;
        options.spectrumWindow = c.window;
        options.spectrumAveraging = c.averaging;
        frame->ChangeViewOptions(options);
        Probe(frame).m_ch1VoltsChoice->SetSelection(2);  // 1 V/div
        Probe(frame).m_ch1FftToggle->SetValue(true);
        Probe(frame).m_ch2OnToggle->SetValue(false);
        Probe(frame).m_timeBaseChoice->SetSelection(9);  // 250 us/div
        Probe(frame).m_triggerSource = 2;
        // Setting wx controls from code sends no events, so the change has to be marked by hand,
        // after the last control is set.
        frame->MarkSettingsChanged();
        wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
        frame->OnStartClick(start);
        int blocks = 0;
        // Only polls that find a block taken with the requested window, volts and time base count;
        // blocks still carrying the earlier settings are passed over.
        const bool taken = qvtest::PumpUntil(
            [&] {
                std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
                if (Probe(frame).m_spectrumWindow == c.window && Probe(frame).m_blockSettingsValid &&
                    Probe(frame).m_blockSettings.channels[0].voltsIndex == 2 &&
                    Probe(frame).m_blockSettings.timeBaseIndex == 9)
                    ++blocks;
                return blocks > 40;  // polls, so several blocks have gone by
            },
            20000);
        // Stopped before the snapshot, so the checks, the recorded drawing and the saved picture
        // all see the same block.
        frame->StopThreads();
        ASSERT_TRUE(taken);
        const qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
        // 4567 Hz at bin 23.38 makes a bin about 195.3 Hz wide, so the tolerance of 0.1 bin is
        // roughly 20 Hz.
        const double binHertz = qv::SpectrumBinHertz(qv::TimeBaseValue(9), qv::PixelsPerSample(9, false));
        EXPECT_NEAR(s.channels[0].peakBin, hertz / binHertz, 0.1);
        // The factor turns a spectrum magnitude into volts; its 1.0 is the volts per division
        // chosen above and has to change with that selection. Half a dB allows about 6 percent of
        // amplitude.
        const double level = qv::SpectrumDbv(s.channels[0].peakMagnitude,
                                             s.spectrumAmplitudeScale * 1.0 / qv::kScreenUnitsPerDivision);
        EXPECT_NEAR(level, dbv, 0.5);
        // The label says both.
        char text[64];
        // 4567 Hz rounds to 4.6 kHz and the level keeps its sign: 0.51 gives "4.6kHz +0.5dBV".
        std::snprintf(text, sizeof text, "4.6kHz %+.1fdBV", level);
        EXPECT_TRUE(HasText(RenderRecorded(frame), text)) << text;
        frame->RenderScreen();
        if (c.window == 3) SaveBackBuffer(frame, "spectrum_flat_top_dbv.png");
        qvtest::CloseFrame(frame);
    }
#endif
}

}  // namespace
