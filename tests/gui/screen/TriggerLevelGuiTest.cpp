// The trigger level end to end: the marker dragged to +0.9 V at 1 V/div
// settles on the instrument's step, says its level in volts beside it, and
// the simulated instrument triggers there.
#include <gtest/gtest.h>

#include <wx/event.h>

#include <cmath>
#include <mutex>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace {

void Send(OrvelFrame* f, wxEventType type, int x, int y) {
    wxMouseEvent e(type);
    e.SetEventObject(Probe(f).m_screenPanel);
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = type != wxEVT_LEFT_UP;
    Probe(f).m_screenPanel->GetEventHandler()->ProcessEvent(e);
}

TEST(TriggerLevelAgainstSimulator, TheInstrumentTriggersAtTheLevelShown) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    qvtest::TempWorkDir dir;
    qvtest::Simulator sim({"--ch1=sine", "--ch1-amp=2", "--ch1-freq=1000", "--ch2=dc"});
    ASSERT_TRUE(sim.Running());
    qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
    OrvelFrame* frame = qvtest::CreateFrame();
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
    Probe(frame).m_ch1VoltsChoice->SetSelection(2);  // 1 V/div: 50 pixels a volt
    Probe(frame).m_timeBaseChoice->SetSelection(9);  // 250 us/div: 10 us a sample
    Probe(frame).m_triggerEdgeToggle->SetValue(true);
    Probe(frame).m_triggerEdgeToggle->SetLabel("Rising");
    frame->MarkSettingsChanged();
    frame->RenderScreen();

    // The marker, on the zero line at 180, up 45 rows: +0.9 V.
    Send(frame, wxEVT_LEFT_DOWN, 570, 180);
    ASSERT_TRUE(Probe(frame).m_triggerLevelGrabbed);
    Send(frame, wxEVT_MOTION, 570, 135);
    Send(frame, wxEVT_LEFT_UP, 570, 135);
    EXPECT_EQ(Probe(frame).m_triggerLevel, -40);  // settled on 5 steps of 8 pixels: +0.8 V

    wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
    frame->OnStartClick(start);
    // Blocks taken after the new level reached the instrument.
    qvtest::PumpUntil([&] { return !Probe(frame).m_settingsChanged.load(); }, 5000);
    qvtest::PumpFor(1500);
    int before = 0, at = 0;
    {
        std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
        // The trigger point is the block's pair 25, index 26 after the length pair.
        before = Probe(frame).m_channelData[0].samples[25];
        at = Probe(frame).m_channelData[0].samples[26];
    }
    qvtest::CloseFrame(frame);
    // Rising through +40 pixels, within one 8-pixel step (the instrument's
    // zero offset of a few counts included).
    EXPECT_LE(before, 40 + 8);
    EXPECT_GE(at, 40 - 8);
    EXPECT_LT(before, at);
    EXPECT_NEAR((before + at) / 2.0, 40, 8);
#endif
}

}  // namespace
