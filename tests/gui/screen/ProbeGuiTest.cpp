// A channel's probe factor through the window: chosen in the screen's
// right-click menu, it turns the V/div label, the measurement panel and the
// picture to the probe's tip, leaves the other channel and the front panel
// alone, and is remembered in "Quarvix.view" (the settings file keeps its
// 224 bytes).
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include <memory>
#include <mutex>

#include "dsp/Measurements.h"
#include "gui/frame/FrameFixture.h"
#include "gui/screen/BackBufferImage.h"
#include "gui/harness/FrameProbe.h"
#include "screen/ScreenSnapshot.h"
#include "settings/ViewOptions.h"

namespace {

using qvtest::FrameTest;

std::string OutputDir() {
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().utf8_string();
}

// The entry of a channel's probe menu for a factor's label.
int ProbeEntry(OrvelFrame* f, int channel, const char* label, bool* checked = nullptr) {
    std::unique_ptr<wxMenu> menu(f->BuildScreenMenu());
    const int sub = menu->FindItem(wxString::Format("CH%d probe", channel + 1));
    if (sub == wxNOT_FOUND || !menu->FindItem(sub)->GetSubMenu()) return wxNOT_FOUND;
    wxMenu* probes = menu->FindItem(sub)->GetSubMenu();
    const int id = probes->FindItem(wxString::FromUTF8(label));
    if (id != wxNOT_FOUND && checked) *checked = probes->IsChecked(id);
    return id;
}

void Choose(OrvelFrame* f, int channel, const char* label) {
    const int id = ProbeEntry(f, channel, label);
    ASSERT_NE(id, wxNOT_FOUND) << label;
    wxCommandEvent click(wxEVT_MENU, id);
    f->OnScreenMenu(click);
}

// Pixels that differ between two pictures inside a rectangle.
int Differing(const wxImage& a, const wxImage& b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            n += a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                 a.GetBlue(x, y) != b.GetBlue(x, y);
    return n;
}

void Prepare(OrvelFrame* f) {
    f->StopThreads();  // nothing but the test renders
    Probe(f).m_ch1VoltsChoice->SetSelection(1);  // "2 V/div"
    Probe(f).m_ch2VoltsChoice->SetSelection(2);  // "1 V/div"
    std::lock_guard<std::mutex> lock(Probe(f).m_dataMutex);
    for (int c = 0; c < 2; ++c) {
        Probe(f).m_channelData[c].measurements.maximum = 1.2;
        Probe(f).m_channelData[c].measurements.frequency = 1000.0;
    }
}

TEST_F(FrameTest, AProbeFactorTurnsTheLabelAndTheReadingsToTheTip) {
    Prepare(frame);
    Probe(frame).m_viewOptions.measurements = true;
    frame->RenderScreen();
    const wxImage before = BackBufferImage(frame);
    qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
    EXPECT_EQ(s.channels[0].voltsText, "2 V/div");
    ASSERT_EQ(s.measurements.columns[0].size(), static_cast<std::size_t>(qv::kMeasurementCount));
    EXPECT_EQ(s.measurements.columns[0][0], "1.20 V");
    bool checked = false;
    ASSERT_NE(ProbeEntry(frame, 0, "\xC3\x97" "1", &checked), wxNOT_FOUND);
    EXPECT_TRUE(checked);

    Choose(frame, 0, "\xC3\x97" "10");
    EXPECT_EQ(Probe(frame).m_viewOptions.probes[0], 10);
    EXPECT_EQ(Probe(frame).m_viewOptions.probes[1], 1);
    ASSERT_NE(ProbeEntry(frame, 0, "\xC3\x97" "10", &checked), wxNOT_FOUND);
    EXPECT_TRUE(checked);
    s = frame->TakeScreenSnapshot();
    EXPECT_EQ(s.channels[0].voltsText, "20 V/div");
    EXPECT_EQ(s.measurements.columns[0][0], "12.0 V");
    EXPECT_EQ(s.measurements.columns[0][static_cast<int>(qv::Measurement::Frequency)], "1.000 kHz");
    // CH2 and the front panel's own control are as they were.
    EXPECT_EQ(s.channels[1].voltsText, "1 V/div");
    EXPECT_EQ(s.measurements.columns[1][0], "1.20 V");
    EXPECT_EQ(Probe(frame).m_ch1VoltsChoice->GetSelection(), 1);

    // The picture: CH1's V/div in the strip and its panel column changed,
    // CH2's box did not.
    const wxImage after = BackBufferImage(frame);
    before.SaveFile(wxString::FromUTF8((OutputDir() + "/screen_probe_x1.png").c_str()), wxBITMAP_TYPE_PNG);
    after.SaveFile(wxString::FromUTF8((OutputDir() + "/screen_probe_x10.png").c_str()), wxBITMAP_TYPE_PNG);
    const double scale = static_cast<double>(after.GetWidth()) / 600;
    const auto at = [scale](int v) { return static_cast<int>(v * scale); };
    EXPECT_GT(Differing(before, after, at(12), at(368), at(70), at(14)), 10);
    EXPECT_EQ(Differing(before, after, at(96), at(368), at(70), at(14)), 0);

    Choose(frame, 1, "\xC3\x97" "100");
    EXPECT_EQ(frame->TakeScreenSnapshot().channels[1].voltsText, "100 V/div");
}

// The statistics gather the instrument's volts; they are shown at the tip
// like the values they sum.
TEST_F(FrameTest, StatisticsThroughAProbeAreAtItsTip) {
    Prepare(frame);
    Probe(frame).m_viewOptions.measurements = Probe(frame).m_viewOptions.statistics = true;
    {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        qv::ChannelMeasurements low, high;
        low.maximum = 1.0;
        high.maximum = 2.0;
        low.frequency = high.frequency = 500.0;
        Probe(frame).m_channelData[0].statistics.Add(low);
        Probe(frame).m_channelData[0].statistics.Add(high);
    }
    Choose(frame, 0, "\xC3\x97" "10");
    const qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
    ASSERT_TRUE(s.statisticsShown);
    ASSERT_FALSE(s.statistics.channels[0].empty());
    const qv::StatisticsRowText& max = s.statistics.channels[0][0];
    EXPECT_EQ(max.current, "12.0 V");
    EXPECT_EQ(max.mean, "15.0 V");
    EXPECT_EQ(max.minimum, "10.0 V");
    EXPECT_EQ(max.maximum, "20.0 V");
    EXPECT_EQ(max.count, "2");
    EXPECT_EQ(s.statistics.channels[0][static_cast<int>(qv::Measurement::Frequency)].mean, "500.0 Hz");
}

TEST_F(FrameTest, TheProbeFactorsAreRememberedBesideTheSettings) {
    Prepare(frame);
    Choose(frame, 1, "\xC3\x97" "10");
    qvtest::CloseFrame(frame);
    EXPECT_EQ(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).probes, (std::array<int, 2>{1, 10}));
    EXPECT_EQ(qvtest::ReadFileBytes(dir.File("Quarvix.cfg")).size(), 224u);
    frame = qvtest::CreateFrame();
    Prepare(frame);
    EXPECT_EQ(frame->TakeScreenSnapshot().channels[1].voltsText, "10 V/div");
    Choose(frame, 1, "\xC3\x97" "1");
    EXPECT_EQ(frame->TakeScreenSnapshot().channels[1].voltsText, "1 V/div");
    EXPECT_EQ(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).probes, (std::array<int, 2>{1, 1}));
}

}  // namespace
