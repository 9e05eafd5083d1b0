// XY, persistence and the reference traces through the window: their keys
// and the screen's menu, what the screen then shows of the simulator's
// signals, references saved from a channel and loaded from a log, and the
// choices remembered in "Quarvix.view". With QV_SHOTS_DIR set, the screens
// are saved there as pictures to look at.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/menu.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "gui/screen/BackBufferImage.h"
#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "recording/LogFormat.h"
#include "screen/Persistence.h"
#include "screen/ScreenSnapshot.h"
#include "settings/SettingsRecord.h"
#include "settings/ViewOptions.h"

namespace {

void Shot(OrvelFrame* f, const char* name) {
    const char* dir = std::getenv("QV_SHOTS_DIR");
    if (!dir || !*dir) return;
    BackBufferImage(f).SaveFile(wxString::FromUTF8(std::string(dir) + "/" + name), wxBITMAP_TYPE_PNG);
}

void Key(OrvelFrame* f, int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(f);
    f->OnScreenKey(key);
}

// Clicks the menu entry of that label in the screen's menu.
bool ClickMenu(OrvelFrame* f, const wxString& label) {
    std::unique_ptr<wxMenu> menu(f->BuildScreenMenu());
    const int id = menu->FindItem(label);
    if (id == wxNOT_FOUND || !menu->FindItem(id)->IsEnabled()) return false;
    wxCommandEvent click(wxEVT_MENU, id);
    f->OnScreenModesMenu(click);
    return true;
}

int CountNear(const wxImage& image, qv::Rgb c, int tolerance = 40) {
    int n = 0;
    for (int y = 30; y <= 330; ++y)
        for (int x = 10; x <= 510; ++x)
            if (std::abs(image.GetRed(x, y) - c.r) + std::abs(image.GetGreen(x, y) - c.g) +
                    std::abs(image.GetBlue(x, y) - c.b) <= tolerance)
                ++n;
    return n;
}

class ScreenModesGui : public ::testing::Test {
protected:
    void TearDown() override {
        if (frame) qvtest::CloseFrame(frame);
    }
    // The simulator's CH1 sine and CH2 the same sine led by 90 degrees, both
    // at 1 V/div, free running at "250 us/div".
    bool StartOnSineAndCosine(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--ch1=sine", "--ch1-amp=2", "--ch1-freq=1000", "--ch2=sine",
                                         "--ch2-amp=2", "--ch2-freq=1000", "--ch2-phase=90"};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = std::make_unique<qvtest::Simulator>(args);
        if (!sim->Running()) return false;
        qvtest::WriteLastPortFile(dir.Path(), sim->PortNumber());
        frame = qvtest::CreateFrame();
        if (!qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000)) return false;
        Probe(frame).m_ch1VoltsChoice->SetSelection(2);
        Probe(frame).m_ch2VoltsChoice->SetSelection(2);
        Probe(frame).m_timeBaseChoice->SetSelection(9);
        Probe(frame).m_triggerSource = 2;  // free running
        frame->MarkSettingsChanged();
        wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
        frame->OnStartClick(start);
        // Blocks at the new settings: both channels swing about +-2 V.
        return qvtest::PumpUntil(
            [&] {
                std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
                const auto& m = Probe(frame).m_channelData;
                return m[0].measurements.peakToPeak && std::fabs(*m[0].measurements.peakToPeak - 4) < 0.5 &&
                       m[1].measurements.peakToPeak && std::fabs(*m[1].measurements.peakToPeak - 4) < 0.5;
            },
            15000);
    }

    qvtest::TempWorkDir dir;
    std::unique_ptr<qvtest::Simulator> sim;
    OrvelFrame* frame = nullptr;
};

TEST_F(ScreenModesGui, XyOfASineAndACosineIsACircleInVolts) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    ASSERT_TRUE(StartOnSineAndCosine());
    Key(frame, 'X');
    EXPECT_TRUE(Probe(frame).m_viewOptions.xyMode);
    qvtest::PumpFor(600);
    frame->RenderScreen();
    const wxImage image = BackBufferImage(frame);
    Shot(frame, "xy-circle.png");
    // 2 V peaks at 1 V/div: a circle of two divisions (100 units) about the
    // centre. The trace's pixels lie near it, and none near the centre.
    const qv::Rgb ch1 = frame->ReadDisplayColours()[qv::DisplayColour::Ch1];
    int onCircle = 0, inside = 0;
    for (int y = 30; y <= 330; ++y)
        for (int x = 10; x <= 510; ++x) {
            if (std::abs(image.GetRed(x, y) - ch1.r) + std::abs(image.GetGreen(x, y) - ch1.g) +
                    std::abs(image.GetBlue(x, y) - ch1.b) > 30)
                continue;
            const double d = std::hypot(x - 260, y - 180);
            if (std::fabs(d - 100) < 12) ++onCircle;
            if (d < 60) ++inside;
        }
    EXPECT_GT(onCircle, 400);
    EXPECT_LT(inside, 5);
    // It is remembered, and the key takes it away again.
    EXPECT_TRUE(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).xyMode);
    Key(frame, 'x');
    EXPECT_FALSE(Probe(frame).m_viewOptions.xyMode);
#endif
}

TEST_F(ScreenModesGui, PersistenceKeepsEarlierBlocksUntilClearedOrTheSettingsChange) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    ASSERT_TRUE(StartOnSineAndCosine({"--ch1-noise=0.15"}));
    Probe(frame).m_ch2OnToggle->SetValue(false);
    frame->MarkSettingsChanged();
    ASSERT_TRUE(ClickMenu(frame, "Infinite"));
    EXPECT_EQ(Probe(frame).m_viewOptions.persistence, qv::kPersistenceInfinite);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Persistence().KeptCells(0) > 12000; }, 20000));
    frame->RenderScreen();
    Shot(frame, "persistence-infinite.png");
    // Old blocks are drawn dimmed, beside the live trace.
    const qv::Rgb ch1 = frame->ReadDisplayColours()[qv::DisplayColour::Ch1];
    EXPECT_GT(CountNear(BackBufferImage(frame), qv::Dimmed(ch1, qv::PersistenceBrightness(2, -1)), 12), 500);
    // The key steps to the next choice and on round to off.
    Key(frame, 'P');
    EXPECT_EQ(Probe(frame).m_viewOptions.persistence, qv::kPersistenceOff);
    EXPECT_EQ(frame->Persistence().KeptCells(0), 0);
    Key(frame, 'P');
    EXPECT_EQ(Probe(frame).m_viewOptions.persistence, 2);
    ASSERT_TRUE(ClickMenu(frame, "8 blocks"));
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Persistence().KeptCells(0) > 500; }, 15000));
    frame->RenderScreen();
    Shot(frame, "persistence-8-blocks.png");
    ASSERT_TRUE(ClickMenu(frame, "Clear persistence"));
    EXPECT_EQ(frame->Persistence().KeptCells(0), 0);
    // A new V/div clears it with the first block taken at it: the 2 V peaks
    // that reached rows 80 and 280 at 1 V/div reach 130 and 230 at 2 V/div,
    // and nothing of the old blocks is kept beyond.
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Persistence().KeptCells(0) > 500; }, 15000));
    auto keptOutside = [&] {
        int n = 0;
        for (int x = 10; x <= 510; ++x)
            for (int y = 30; y <= 330; ++y)
                if ((y < 100 || y > 260) && frame->Persistence().AgeAt(0, x, y) >= 2) ++n;
        return n;
    };
    EXPECT_GT(keptOutside(), 50);
    Probe(frame).m_ch1VoltsChoice->SetSelection(1);
    frame->MarkSettingsChanged();
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->TakeScreenSnapshot().channels[0].voltsIndex == 1; }, 15000));
    frame->RenderScreen();
    qvtest::PumpFor(500);
    EXPECT_EQ(keptOutside(), 0);
    EXPECT_GT(frame->Persistence().KeptCells(0), 0);
    EXPECT_EQ(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).persistence, 8);
#endif
}

TEST_F(ScreenModesGui, AReferenceSavedFromAChannelIsDrawnAtItsOwnScalesAndMeasured) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    ASSERT_TRUE(StartOnSineAndCosine());
    ASSERT_TRUE(ClickMenu(frame, "Save CH2 as REF A"));
    ASSERT_TRUE(frame->References()[0]);
    const qv::ReferenceTrace saved = *frame->References()[0];
    EXPECT_DOUBLE_EQ(saved.voltsPerDiv, 1.0);
    EXPECT_DOUBLE_EQ(saved.secondsPerDiv, 250e-6);
    EXPECT_EQ(saved.source, "CH2");
    // CH2 off and CH1 at 2 V/div: the reference keeps its 1 V/div.
    Probe(frame).m_ch2OnToggle->SetValue(false);
    Probe(frame).m_ch1VoltsChoice->SetSelection(1);
    Probe(frame).m_viewOptions.measurements = true;
    frame->MarkSettingsChanged();
    qvtest::PumpFor(800);
    frame->RenderScreen();
    Shot(frame, "reference-beside-live.png");
    const qv::ScreenSnapshot s = frame->TakeScreenSnapshot();
    ASSERT_TRUE(s.references[0]);
    EXPECT_DOUBLE_EQ(s.references[0]->voltsPerDiv, 1.0);
    // The panel measures it as a channel: 4 V peak to peak, 1 kHz.
    ASSERT_EQ(s.measurements.referenceColumns[0].size(), s.measurements.labels.size());
    const std::string pkpk = s.measurements.referenceColumns[0][static_cast<int>(qv::Measurement::PeakToPeak)];
    EXPECT_EQ(pkpk.substr(pkpk.size() - 2), " V");
    EXPECT_NEAR(std::stod(pkpk), 4.0, 0.4);
    EXPECT_GT(CountNear(BackBufferImage(frame), frame->ReadDisplayColours()[qv::DisplayColour::RefA], 30), 200);
    ASSERT_TRUE(ClickMenu(frame, "Clear REF A"));
    EXPECT_FALSE(frame->References()[0]);
    // A channel switched off shows nothing to keep.
    EXPECT_FALSE(frame->SaveReference(1, 1));
#endif
}

TEST_F(ScreenModesGui, AReferenceLoadsFromALogOrACsvAndABadFileSaysWhy) {
    frame = qvtest::CreateFrame();
    frame->StopThreads();
    qv::SettingsRecord record;
    record.timeBase = 12;  // "2,5 ms/div"
    record.ch1Volts = 2;
    record.ch2Volts = 2;
    qv::LogHeader header;
    header.settings = qv::EncodeSettingsRecord(record);
    const qv::LogHeaderImage image = qv::EncodeLogHeader(header);
    std::string bytes(image.begin(), image.end());
    for (int k = 0; k < 300; ++k) {
        bytes.push_back(static_cast<char>(112 + static_cast<int>(40 * std::sin(k / 8.0))));
        bytes.push_back(static_cast<char>(112));
    }
    const std::string path = dir.Path() + "/sine.log";
    std::ofstream(path, std::ios::binary) << bytes;
    wxString error;
    ASSERT_TRUE(frame->LoadReference(1, 0, path, &error)) << error;
    ASSERT_TRUE(frame->References()[1]);
    EXPECT_EQ(frame->References()[1]->source, "sine.log CH1");
    EXPECT_EQ(frame->References()[1]->volts.size(), 101u);
    frame->RenderScreen();
    Shot(frame, "reference-from-log.png");
    EXPECT_GT(CountNear(BackBufferImage(frame), frame->ReadDisplayColours()[qv::DisplayColour::RefB], 30), 200);

    // A CSV in quarvix-export's columns, at the scales its comments name.
    {
        std::ofstream csv(dir.Path() + "/square.csv");
        csv << "# time base: 1 ms/div, 40 us per sample pair\n# CH2: ON, DC, 500 mV/div\ntime_s,ch1_V,ch2_V\n";
        for (int k = 0; k < 400; ++k) csv << k * 40e-6 << ",0," << (k % 50 < 25 ? 0.75 : -0.75) << "\n";
    }
    ASSERT_TRUE(frame->LoadReference(0, 1, dir.Path() + "/square.csv", &error)) << error;
    EXPECT_EQ(frame->References()[0]->source, "square.csv CH2");
    EXPECT_DOUBLE_EQ(frame->References()[0]->voltsPerDiv, 0.5);
    EXPECT_DOUBLE_EQ(frame->References()[0]->secondsPerDiv, 1e-3);
    frame->RenderScreen();
    Shot(frame, "reference-from-log-and-csv.png");
    EXPECT_GT(CountNear(BackBufferImage(frame), frame->ReadDisplayColours()[qv::DisplayColour::RefA], 30), 200);

    std::ofstream(dir.Path() + "/text.log") << "not a log at all, but long enough to have a header's size";
    EXPECT_FALSE(frame->LoadReference(1, 1, dir.Path() + "/text.log", &error));
    EXPECT_NE(error.Find("gives no reference trace: line 1"), wxNOT_FOUND) << error;  // the reader says where
    // The one held stays.
    EXPECT_EQ(frame->References()[1]->source, "sine.log CH1");
}

// In XY the time view's markers are not drawn, and a drag where CH1's zero
// marker stood moves nothing; back in the time view it does.
TEST_F(ScreenModesGui, XyLeavesNoMarkerToGrab) {
    frame = qvtest::CreateFrame();
    frame->StopThreads();
    frame->RenderScreen();
    auto drag = [&](int x, int y0, int y1) {
        wxMouseEvent down(wxEVT_LEFT_DOWN), move(wxEVT_MOTION), up(wxEVT_LEFT_UP);
        down.m_x = move.m_x = up.m_x = x;
        down.m_y = y0;
        move.m_y = up.m_y = y1;
        down.m_leftDown = move.m_leftDown = true;
        for (wxMouseEvent* e : {&down, &move, &up}) e->SetEventObject(Probe(frame).m_screenPanel);
        frame->OnScreenLeftDown(down);
        frame->OnScreenMotion(move);
        frame->OnScreenLeftUp(up);
        frame->RenderScreen();
    };
    // Both markers stand at 180 at first: whichever is on top may move.
    auto zeros = [&] { return Probe(frame).m_mouse.channels[0].zeroY + Probe(frame).m_mouse.channels[1].zeroY; };
    const int zero = Probe(frame).m_mouse.channels[0].zeroY, before = zeros();
    Key(frame, 'X');
    drag(530, zero, zero + 40);
    EXPECT_EQ(zeros(), before);
    Key(frame, 'X');
    drag(530, zero, zero + 40);
    EXPECT_NE(zeros(), before);
}

TEST_F(ScreenModesGui, MenuEntriesHaveTipsAndFollowWhatIsHeld) {
    frame = qvtest::CreateFrame();
    frame->StopThreads();
    std::unique_ptr<wxMenu> menu(frame->BuildScreenMenu());
    for (const char* label : {"XY mode", "Save CH1 as REF A", "Load CH2 of a file...", "Save CH2 as REF B"}) {
        const int id = menu->FindItem(label);
        ASSERT_NE(id, wxNOT_FOUND) << label;
        EXPECT_FALSE(menu->FindItem(id)->GetHelp().empty()) << label;
    }
    EXPECT_FALSE(menu->FindItem(menu->FindItem("Clear REF A"))->IsEnabled());
    EXPECT_FALSE(menu->FindItem(menu->FindItem("Clear persistence"))->IsEnabled());
    EXPECT_TRUE(menu->FindItem(menu->FindItem("Off"))->IsChecked());
    // The references' colours are the view options' (no button holds them).
    qv::ViewOptions o = Probe(frame).m_viewOptions;
    o.refAColour = qv::Rgb{12, 200, 34};
    o.refBColour = qv::Rgb{210, 5, 99};
    frame->ChangeViewOptions(o);
    EXPECT_EQ(frame->ReadDisplayColours()[qv::DisplayColour::RefA], (qv::Rgb{12, 200, 34}));
    EXPECT_EQ(frame->ReadDisplayColours()[qv::DisplayColour::RefB], (qv::Rgb{210, 5, 99}));
    EXPECT_EQ(qv::ReadViewOptionsFile(dir.File(qv::kViewOptionsFileName)).refBColour, (qv::Rgb{210, 5, 99}));
    for (int id = wxID_HIGHEST + 1520; id <= wxID_HIGHEST + 1559; ++id)
        if (wxMenuItem* item = menu->FindItem(id)) {
            EXPECT_FALSE(item->GetItemLabelText().empty());
        }
}

}  // namespace
