// The measurement panel on the scope screen: toggled by its key and by the
// screen's right-click menu without any front-panel control moving,
// remembered in "Quarvix.view", part of a snapshot, and measuring the
// simulator's known signals end to end.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "gui/screen/BackBufferImage.h"
#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "recording/LogPlayback.h"
#include "screen/ScreenSnapshot.h"
#include "screen/DisplayColours.h"
#include "screen/MeasurementPanel.h"
#include "settings/ViewOptions.h"

namespace {

using qvtest::FrameTest;

// Pixels near a colour inside the panel's area (text is smoothed, so its
// pixels only approach the colour).
int CountColour(const wxImage& image, qv::Rgb colour) {
    int n = 0;
    for (int y = qv::kMeasurementPanelY; y < qv::kMeasurementPanelY + 130; ++y)
        for (int x = qv::kMeasurementPanelX; x < qv::kMeasurementPanelX + qv::kMeasurementPanelWidth; ++x)
            if (std::abs(image.GetRed(x, y) - colour.r) + std::abs(image.GetGreen(x, y) - colour.g) +
                    std::abs(image.GetBlue(x, y) - colour.b) < 120)
                ++n;
    return n;
}

std::string OutputDir() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
}

void PressKey(OrvelFrame* f, int key) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    f->OnScreenKey(event);
}

int MenuId(OrvelFrame* f, const wxString& label) {
    std::unique_ptr<wxMenu> menu(f->BuildScreenMenu());
    return menu->FindItem(label);
}

// What the front panel shows, as one comparable text.
std::string PanelControls(OrvelFrame* f) {
    std::ostringstream s;
    s << Probe(f).m_ch1OnToggle->GetValue() << Probe(f).m_ch2OnToggle->GetValue() << Probe(f).m_ch1FftToggle->GetValue()
      << Probe(f).m_ch2FftToggle->GetValue() << Probe(f).m_mathOnToggle->GetValue()
      << Probe(f).m_cursorXToggle->GetValue() << Probe(f).m_timeBaseChoice->GetSelection()
      << Probe(f).m_ch1VoltsChoice->GetSelection() << Probe(f).m_ch2VoltsChoice->GetSelection()
      << Probe(f).m_triggerSource << Probe(f).m_triggerLevel << Probe(f).m_drawStyle;
    return s.str();
}

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Measurements to show; the trace itself lies on its zero line, below the
// panel.
void ShowSine(OrvelFrame* f) {
    f->StopThreads();
    std::lock_guard<std::mutex> lock(Probe(f).m_dataMutex);
    Probe(f).m_channelData[0].measurements.maximum = 1.2;
    Probe(f).m_channelData[0].measurements.frequency = 1000.0;
}

TEST_F(FrameTest, KeyAndMenuToggleTheMeasurementPanelWithoutMovingTheFrontPanel) {
    ShowSine(frame);
    const std::string controls = PanelControls(frame);
    const qv::Rgb ch1 = frame->ReadDisplayColours()[qv::DisplayColour::Ch1];
    frame->RenderScreen();
    EXPECT_FALSE(Probe(frame).m_viewOptions.measurements);
    const int before = CountColour(BackBufferImage(frame), ch1);

    PressKey(frame, 'M');
    EXPECT_TRUE(Probe(frame).m_viewOptions.measurements);
    const wxImage shown = BackBufferImage(frame);
    shown.SaveFile(wxString::FromUTF8((OutputDir() + "/screen_measurement_panel.png").c_str()), wxBITMAP_TYPE_PNG);
    // The panel's figures in the CH1 colour on a black ground.
    EXPECT_GT(CountColour(shown, ch1), before + 50);
    EXPECT_EQ(shown.GetRed(qv::kMeasurementPanelX + 185, qv::kMeasurementPanelY + 100), 0);
    EXPECT_EQ(PanelControls(frame), controls);
    EXPECT_FALSE(Probe(frame).m_settingsChanged.load());
    EXPECT_NE(FileText(dir.File(qv::kViewOptionsFileName)).find("measurements=1"), std::string::npos);

    // The menu shows the state and turns it off again.
    {
        std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
        const int id = menu->FindItem("Measurements");
        ASSERT_NE(id, wxNOT_FOUND);
        EXPECT_TRUE(menu->IsChecked(id));
    }
    wxCommandEvent click(wxEVT_MENU, MenuId(frame, "Measurements"));
    frame->OnScreenMenu(click);
    EXPECT_FALSE(Probe(frame).m_viewOptions.measurements);
    EXPECT_LE(CountColour(BackBufferImage(frame), ch1), before);
    EXPECT_EQ(PanelControls(frame), controls);

    // Letters typed into the port name stay there; other keys pass.
    PressKey(frame, 'X');
    EXPECT_FALSE(Probe(frame).m_viewOptions.measurements);
    Probe(frame).m_portCombo->SetFocus();
    qvtest::PumpFor(50);
    if (wxWindow::FindFocus() != nullptr) {
        PressKey(frame, 'M');
        EXPECT_FALSE(Probe(frame).m_viewOptions.measurements);
    }
}

TEST_F(FrameTest, ThePanelChoiceIsRememberedAndTakenIntoSnapshots) {
    ShowSine(frame);
    PressKey(frame, 'M');
    ASSERT_TRUE(Probe(frame).m_viewOptions.measurements);
    qvtest::CloseFrame(frame);
    frame = qvtest::CreateFrame();
    EXPECT_TRUE(Probe(frame).m_viewOptions.measurements);
    // The settings file kept its 224 bytes.
    EXPECT_EQ(qvtest::ReadFileBytes(dir.File("Quarvix.cfg")).size(), 224u);

    ShowSine(frame);
    const std::string path = dir.File("shot.bmp");
    Probe(frame).m_snapshotFile = wxString::FromUTF8(path.c_str());
    Probe(frame).m_snapshotType = 0;
    Probe(frame).m_snapshotPending = true;
    frame->RenderScreen();
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_BMP));
    EXPECT_GT(CountColour(saved, frame->ReadDisplayColours()[qv::DisplayColour::Ch1]), 50);
}

// The simulator's known signals through the whole path: instrument, block,
// decode, measurement.
TEST(MeasurementsAgainstSimulator, KnownSignalsMeasureWithinTheirTolerances) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    struct Case {
        const char* name;
        std::vector<std::string> args;
        double amplitude, offset, frequency, duty;
        int shape;  // 0 sine, 1 square, 2 triangle
    };
    const Case cases[] = {
        {"sine with offset", {"--ch1=sine", "--ch1-amp=1.5", "--ch1-offset=0.5", "--ch1-freq=1000"}, 1.5, 0.5, 1000, 0.5, 0},
        {"square", {"--ch1=square", "--ch1-amp=1", "--ch1-offset=2", "--ch1-freq=700"}, 1.0, 2.0, 700, 0.5, 1},
        {"triangle", {"--ch1=triangle", "--ch1-amp=2", "--ch1-freq=2500"}, 2.0, 0.0, 2500, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::TempWorkDir dir;
        std::vector<std::string> args = c.args;
        args.push_back("--ch2=dc");
        qvtest::Simulator sim(args);
        ASSERT_TRUE(sim.Running());
        qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
        OrvelFrame* frame = qvtest::CreateFrame();
        ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
        Probe(frame).m_ch1VoltsChoice->SetSelection(2);  // 1 V/div
        Probe(frame).m_timeBaseChoice->SetSelection(11);  // 1 ms/div: 40 us a sample, 20 ms a block
        Probe(frame).m_triggerSource = 2;                 // free running
        frame->MarkSettingsChanged();
        wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
        frame->OnStartClick(start);
        // Two blocks after the new settings reached the instrument.
        qv::ChannelMeasurements m;
        const bool measured = qvtest::PumpUntil(
            [&] {
                std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
                m = Probe(frame).m_channelData[0].measurements;
                return m.frequency && m.peakToPeak && std::fabs(*m.peakToPeak - 2 * c.amplitude) < 0.5;
            },
            15000);
        qvtest::PumpFor(500);
        {
            std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
            m = Probe(frame).m_channelData[0].measurements;
        }
        qvtest::CloseFrame(frame);
        ASSERT_TRUE(measured);
        ASSERT_TRUE(m.maximum && m.minimum && m.mean && m.frequency && m.dutyCycle);
        const double fullScale = 256 * 1.7636493 / 50;  // the converter's span at 1 V/div
        EXPECT_NEAR(*m.maximum, c.offset + c.amplitude, 0.02 * fullScale);
        EXPECT_NEAR(*m.minimum, c.offset - c.amplitude, 0.02 * fullScale);
        EXPECT_NEAR(*m.mean, c.offset, 0.02 * fullScale);
        EXPECT_NEAR(*m.frequency / c.frequency, 1.0, 0.005);
        EXPECT_NEAR(*m.dutyCycle, c.duty, 0.01);
        EXPECT_FALSE(m.overRange);
    }
#endif
}

}  // namespace

// A played-back log is measured over the pairs on screen, wherever the page
// stands: a flat first half and a square wave after it give different
// figures, and the panel follows the window into either.
TEST_F(FrameTest, PlaybackMeasuresTheSamplesOnScreen) {
    frame->StopThreads();
    // "2,5 ms/div": a log's pair every 250 us, 5 pixels each, 101 pairs a screen.
    Probe(frame).m_timeBaseChoice->SetSelection(12);
    Probe(frame).m_ch1VoltsChoice->SetSelection(2);  // 1 V/div
    Probe(frame).m_ch1OnToggle->SetValue(true);
    Probe(frame).m_viewOptions.measurements = true;
    constexpr int kPairs = 1200;
    auto body = std::make_unique<std::uint8_t[]>(2 * kPairs);
    for (int i = 0; i < kPairs; ++i) {
        // Flat, then 10 pairs low and 10 high (+-50 screen values, +-1 V):
        // 200 Hz.
        body[2 * i] = static_cast<std::uint8_t>(i < kPairs / 2 ? 128 : (i / 10 % 2 ? 178 : 78));
        body[2 * i + 1] = 128;
    }
    qv::LogConversion identity;
    for (int b = 0; b < 256; ++b) identity.channels[0].table[b] = identity.channels[1].table[b] = b - 128;
    Probe(frame).m_playback = std::make_unique<qv::LogPlayback>(std::move(body), kPairs, identity);
    Probe(frame).m_logSampleCount = kPairs;
    Probe(frame).m_isPlayingBack = true;

    auto column = [](const qv::ScreenSnapshot& s, qv::Measurement m) {
        const auto at = static_cast<std::size_t>(m);
        return at < s.measurements.columns[0].size() ? s.measurements.columns[0][at] : std::string("<none>");
    };
    struct Case { int fine; const char* peakToPeak; const char* frequency; };
    const Case cases[] = {
        {0, "0.00 V", "---"},              // the flat half
        {450, "0.00 V", "---"},            // 450 .. 550: still flat
        {500, "1.00 V", "---"},            // 500 .. 600: the square's first pair at the end
        {800, "2.00 V", "200.0 Hz"},       // the square
        {100000, "2.00 V", "200.0 Hz"},    // paged past the end: the last screen
    };
    for (const Case& c : cases) {
        Probe(frame).m_hOffset = 0;
        Probe(frame).m_hOffsetFine = c.fine;
        const qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
        EXPECT_EQ(column(s, qv::Measurement::PeakToPeak), c.peakToPeak) << "page " << c.fine;
        EXPECT_EQ(column(s, qv::Measurement::Frequency), c.frequency) << "page " << c.fine;
    }
    Probe(frame).m_isPlayingBack = false;
}
