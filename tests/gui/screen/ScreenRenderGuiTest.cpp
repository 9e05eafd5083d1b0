// One whole render through the toolkit into the back buffer, compared with a
// reference picture; the comparator itself; what a render does after the
// copy (snapshot save, release of finished playback arrays); and a picture
// of the program connected to the simulated instrument.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <mutex>

#include "gui/screen/BackBufferImage.h"
#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "gui/screen/ImageCompare.h"
#include "model/SampleGeometry.h"
#include "recording/LogPlayback.h"
#include "screen/DisplayColours.h"
#include "screen/ScreenSnapshot.h"
#include "screen/ScreenWindow.h"

namespace {

using qvtest::FrameTest;

constexpr double kPi = 3.14159265358979323846;

// What the panel shows, read back from the window.
wxImage PanelImage(OrvelFrame* f) {
    wxClientDC panel(Probe(f).m_screenPanel);
    const wxSize size = Probe(f).m_screenPanel->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        wxMemoryDC into(shot);
        into.Blit(0, 0, size.x, size.y, &panel, 0, 0);
    }
    return shot.ConvertToImage();
}

std::string ReferencePath() { return std::string(QV_TEST_DATA) + "/screen/render_reference.png"; }

std::string OutputDir() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
}

// A fixed screen: both channels with a sine and a triangle, markers moved
// apart, trigger on CH1 at a level, status strip with its default labels.
void SetFixedState(OrvelFrame* f) {
    f->StopThreads();  // nothing but this test renders
    {
        std::lock_guard<std::mutex> lock(Probe(f).m_dataMutex);
        for (int i = 0; i < 1024; ++i) {
            Probe(f).m_channelData[0].samples[i] = static_cast<int>(std::lround(60 * std::sin(2 * kPi * i / 50.0)));
            const int phase = i % 80;
            Probe(f).m_channelData[1].samples[i] = (phase < 40 ? phase : 80 - phase) * 2 - 40;
        }
    }
    Probe(f).m_ch1ZeroY = 120;
    Probe(f).m_ch2ZeroY = 250;
    Probe(f).m_triggerLevel = -30;
    Probe(f).m_hOffset = 100;
    Probe(f).m_drawStyle = 1;
    Probe(f).m_hintCountdown = 0;
    Probe(f).m_zeroCalValid = true;
    Probe(f).m_timeBaseChoice->SetSelection(9);
    Probe(f).m_ch1VoltsChoice->SetSelection(3);
    Probe(f).m_ch2VoltsChoice->SetSelection(6);
}

TEST(ImageComparator, OnePixelOffPassesTwoFail) {
    wxImage reference(20, 10);
    reference.SetRGB(wxRect(0, 0, 20, 10), 10, 20, 30);
    wxImage one = reference.Copy();
    one.SetRGB(3, 4, 200, 20, 30);
    wxImage two = one.Copy();
    two.SetRGB(15, 9, 10, 20, 31 + 40);
    wxImage faint = reference.Copy();
    faint.SetRGB(1, 1, 14, 16, 30);  // within a channel tolerance of 4
    faint.SetRGB(2, 2, 10, 20, 34);

    EXPECT_TRUE(qvtest::ImagesMatch(reference, reference, 4, 1));
    EXPECT_TRUE(qvtest::ImagesMatch(reference, one, 4, 1));
    EXPECT_FALSE(qvtest::ImagesMatch(reference, two, 4, 1));
    EXPECT_EQ(qvtest::CountDifferentPixels(reference, two, 4), 2);
    EXPECT_TRUE(qvtest::ImagesMatch(reference, faint, 4, 0));
    EXPECT_FALSE(qvtest::ImagesMatch(reference, faint, 3, 1));
    EXPECT_FALSE(qvtest::ImagesMatch(reference, wxImage(20, 11), 255, 1000));
}

TEST_F(FrameTest, FullRenderMatchesTheReferencePicture) {
    SetFixedState(frame);
    frame->RenderScreen();
    const wxImage rendered = BackBufferImage(frame);
    ASSERT_TRUE(rendered.IsOk());
    rendered.SaveFile(OutputDir() + "/screen_render_actual.png", wxBITMAP_TYPE_PNG);
    if (std::getenv("QV_UPDATE_REFERENCE")) {
        ASSERT_TRUE(rendered.SaveFile(ReferencePath(), wxBITMAP_TYPE_PNG));
    }
    wxImage reference;
    ASSERT_TRUE(reference.LoadFile(ReferencePath(), wxBITMAP_TYPE_PNG)) << ReferencePath();
    EXPECT_TRUE(qvtest::ImagesMatch(rendered, reference, 8, 1))
        << qvtest::CountDifferentPixels(rendered, reference, 8) << " pixels differ; see "
        << OutputDir() << "/screen_render_actual.png";

    // The panel received the whole picture (its visible 396 rows).
    const wxImage shown = PanelImage(frame);
    EXPECT_TRUE(qvtest::ImagesMatch(shown, rendered.GetSubImage(wxRect(0, 0, 600, 396)), 8, 1));

    // The window system asks for the panel again (an overlap went away):
    // it shows the same picture, not an erased panel.
    Probe(frame).m_screenPanel->Refresh();
    Probe(frame).m_screenPanel->Update();
    qvtest::PumpFor(200);
    EXPECT_TRUE(qvtest::ImagesMatch(PanelImage(frame), rendered.GetSubImage(wxRect(0, 0, 600, 396)), 8, 1));
}

TEST_F(FrameTest, RenderShowsTracesMarkersAndStrip) {
    SetFixedState(frame);
    frame->RenderScreen();
    const wxImage image = BackBufferImage(frame);
    const qv::DisplayColours c = frame->ReadDisplayColours();
    auto has = [&](qv::Rgb colour, wxRect area) {
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x)
                if (image.GetRed(x, y) == colour.r && image.GetGreen(x, y) == colour.g &&
                    image.GetBlue(x, y) == colour.b)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(c[qv::DisplayColour::Ch1], wxRect(10, 50, 500, 140)));   // CH1 trace about row 120
    EXPECT_TRUE(has(c[qv::DisplayColour::Ch2], wxRect(10, 200, 500, 100)));  // CH2 about row 250
    EXPECT_TRUE(has(c[qv::DisplayColour::Ch1], wxRect(510, 110, 45, 20)));   // CH1 zero marker
    EXPECT_TRUE(has(c[qv::DisplayColour::Ch1], wxRect(555, 80, 31, 20)));    // TRIG at row 90
    EXPECT_TRUE(has(c[qv::DisplayColour::Time], wxRect(176, 343, 84, 49)));  // Time box
    EXPECT_TRUE(has(qv::Rgb{0, 128, 255}, wxRect(511, 1, 84, 29)));          // name box
    EXPECT_EQ(image.GetRed(300, 5), 0);                                      // background black
}

// The graticule is kept between renders; a new colour of it in the
// toolkit's colour database reaches the screen with the next render, and
// the old one comes back with it.
TEST_F(FrameTest, AGraticuleColourChangeReachesTheKeptGraticule) {
    SetFixedState(frame);
    frame->RenderScreen();
    const wxColour grey = wxTheColourDatabase->Find("GREY");
    auto corner = [&] {
        const wxImage image = BackBufferImage(frame);
        return qv::Rgb{image.GetRed(10, 30), image.GetGreen(10, 30), image.GetBlue(10, 30)};
    };
    EXPECT_EQ(corner(), (qv::Rgb{grey.Red(), grey.Green(), grey.Blue()}));
    wxTheColourDatabase->AddColour("GREY", wxColour(40, 200, 90));
    frame->RenderScreen();
    const qv::Rgb changed = corner();
    const wxImage image = BackBufferImage(frame);
    wxTheColourDatabase->AddColour("GREY", grey);
    EXPECT_EQ(changed, (qv::Rgb{40, 200, 90}));
    EXPECT_EQ(image.GetGreen(260, 100), 200);  // the centre line, not only the frame
    frame->RenderScreen();
    EXPECT_EQ(corner(), (qv::Rgb{grey.Red(), grey.Green(), grey.Blue()}));
    // And the empty screen of the start draws with the colour of the moment.
    wxTheColourDatabase->AddColour("GREY", wxColour(1, 2, 3));
    frame->DrawGraticule(true);
    const qv::Rgb empty = corner();
    wxTheColourDatabase->AddColour("GREY", grey);
    EXPECT_EQ(empty, (qv::Rgb{1, 2, 3}));
}

TEST_F(FrameTest, RenderSavesAPendingSnapshotAfterTheCopy) {
    frame->StopThreads();
    const std::string path = dir.File("shot.bmp");
    Probe(frame).m_snapshotFile = wxString::FromUTF8(path.c_str());
    Probe(frame).m_snapshotType = 0;  // unrecognised extension: BMP
    Probe(frame).m_snapshotPending = true;
    frame->RenderScreen();
    EXPECT_FALSE(Probe(frame).m_snapshotPending);
    wxImage saved;
    ASSERT_TRUE(saved.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_BMP));
    EXPECT_TRUE(qvtest::ImagesMatch(saved, BackBufferImage(frame), 0, 0));
}

TEST_F(FrameTest, RenderReleasesArraysOfAFinishedPlayback) {
    frame->StopThreads();
    Probe(frame).m_timeBaseChoice->SetSelection(0);  // 5 pixels per sample: 101 samples a screen
    Probe(frame).m_isPlayingBack = true;
    Probe(frame).m_playback =
        std::make_unique<qv::LogPlayback>(std::make_unique<std::uint8_t[]>(2 * 600), 600, qv::LogConversion{});
    Probe(frame).m_logSampleCount = 600;
    Probe(frame).m_hOffsetFine = 100000;  // paged far past the end
    frame->RenderScreen();
    EXPECT_NE(Probe(frame).m_playback, nullptr);  // still shown
    // Kept at the last full screen (5 px per sample), the POS marker there too.
    EXPECT_EQ(qv::PlaybackWindow(600, 100, Probe(frame).m_hOffset, Probe(frame).m_hOffsetFine).start, 600 - 101);
    EXPECT_EQ(Probe(frame).m_hOffset, 500 - qv::PlaybackWindow(600, 100, 0, 0).count);
    Probe(frame).m_isPlayingBack = false;
    frame->RenderScreen();
    EXPECT_EQ(Probe(frame).m_playback, nullptr);
    frame->RenderScreen();  // nothing left to release
}

TEST_F(FrameTest, TimeBaseValueAndVoltsPerDivReadTheChoices) {
    Probe(frame).m_timeBaseChoice->SetSelection(0);
    EXPECT_EQ(qv::TimeBaseValue(frame->ReadFrontPanel().timeBase), 25);
    Probe(frame).m_timeBaseChoice->SetSelection(18);
    EXPECT_EQ(qv::TimeBaseValue(frame->ReadFrontPanel().timeBase), 25000000);
    Probe(frame).m_ch1VoltsChoice->SetSelection(3);
    Probe(frame).m_ch2VoltsChoice->SetSelection(6);
    EXPECT_DOUBLE_EQ(frame->GetVoltsPerDiv(0), 0.5);
    EXPECT_DOUBLE_EQ(frame->GetVoltsPerDiv(1), 0);  // "GND"
}

class SimulatorScreenTest : public ::testing::Test {};

TEST_F(SimulatorScreenTest, ConnectedProgramShowsACleanScreen) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=sine", "--ch1-amp=2", "--ch2=square", "--ch2-amp=1"});
    ASSERT_TRUE(sim.Running());
    ASSERT_GT(sim.PortNumber(), 0);
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000)) << "not connected";
    wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
    frame->OnStartClick(start);
    auto hasSignal = [&] {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        for (int i = 2; i < 500; ++i)
            if (Probe(frame).m_channelData[0].samples[i] != Probe(frame).m_channelData[0].samples[2]) return true;
        return false;
    };
    const bool signal = qvtest::PumpUntil(hasSignal, 10000);
    qvtest::PumpFor(1500);  // at least one render of the new block
    frame->Raise();
    qvtest::PumpFor(200);

    wxScreenDC screen;
    const wxRect area = frame->GetScreenRect();
    wxBitmap shot(area.width, area.height);
    {
        wxMemoryDC into(shot);
        into.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    const std::string out = OutputDir() + "/screen_with_simulator.png";
    shot.SaveFile(wxString::FromUTF8(out.c_str()), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(signal) << "no samples arrived";
    // The panel shows a whole rendered picture: the back buffer.
    frame->StopThreads();
    frame->RenderScreen();
    EXPECT_TRUE(qvtest::ImagesMatch(PanelImage(frame),
                                    BackBufferImage(frame).GetSubImage(wxRect(0, 0, 600, 396)), 8, 1));
    qvtest::CloseFrame(frame);
#endif
}

// Blocks per second, failed reads and the age of the block on screen: in
// the connection picture's tool tip and in a corner of the screen while an
// instrument is connected, so a stall shows as a growing age.
TEST_F(SimulatorScreenTest, LinkHealthShowsInTheToolTipAndOnTheScreen) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=sine"});
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000)) << "not connected";
    EXPECT_EQ(frame->TakeScreenSnapshot().linkAgeText, "no block yet");

    wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
    frame->OnStartClick(start);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_blocksPublished.load() >= 8; }, 10000));
    qvtest::PumpFor(1100);  // a tick of the one-second timer
    // "<rate> blocks/s, <n> failed reads, block on screen <age> s old"
    struct Tip {
        double rate = -1, age = -1;
        int failed = -1;
    };
    auto readTip = [&] {
        Tip t;
        const std::string text = Probe(frame).m_connectionBitmap->GetToolTipText().utf8_string();
        char tail[16] = {0};
        if (std::sscanf(text.c_str(), "Connected: the instrument answered\n%lf blocks/s, %d failed reads, block on screen %lf s ol%15s", &t.rate,
                        &t.failed, &t.age, tail) != 4 || std::string(tail) != "d")
            ADD_FAILURE() << "tool tip: " << text;
        return t;
    };
    const Tip running = readTip();
    EXPECT_GT(running.rate, 1.0);
    EXPECT_EQ(running.failed, 0);
    EXPECT_LT(running.age, 1.0);
    const qv::ScreenSnapshot shown = frame->TakeScreenSnapshot();
    double shownRate = 0;
    EXPECT_EQ(std::sscanf(shown.linkRateText.c_str(), "%lf blocks/s", &shownRate), 1) << shown.linkRateText;
    EXPECT_GT(shownRate, 1.0);
    EXPECT_EQ(shown.linkFailuresText, "0 failed reads");

    frame->OnStartClick(start);  // Stop: the block on screen grows old
    qvtest::PumpFor(2600);
    const Tip stopped = readTip();
    EXPECT_GE(stopped.age, 1.5);
    EXPECT_LE(stopped.age, 4.0);
    EXPECT_LT(stopped.rate, running.rate);

    // Without an instrument there is nothing to tell.
    Probe(frame).m_isConnected = false;
    frame->ShowLinkHealth();
    EXPECT_EQ(Probe(frame).m_connectionBitmap->GetToolTipText(), "Connected: the instrument answered")
        << "the picture's own word only";
    EXPECT_TRUE(frame->TakeScreenSnapshot().linkRateText.empty());
    qvtest::CloseFrame(frame);
#endif
}

}  // namespace
