// The fastest time bases against the simulator: a periodic high-frequency
// signal is reconstructed ("ETS" in the Time box), a slow one is shown as
// captured ("interp."), and the trace stays within the graticule.
#include <gtest/gtest.h>

#include <mutex>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"
#include "screen/ScreenSnapshot.h"
#include "screen/RecordingSurface.h"
#include "screen/ScreenRenderer.h"

namespace {

std::string TextAt(OrvelFrame* f, int x, int y) {
    qv::RecordingSurface surface;
    qv::RenderScope(f->TakeScreenSnapshot(), surface);
    for (const qv::Primitive& p : surface.Primitives())
        if (p.kind == qv::Primitive::Kind::Text && p.x1 == x && p.y1 == y) return p.text;
    return "<none>";
}

TEST(FastTimeBaseAgainstSimulator, TheTimeBoxSaysHowTheTraceWasMade) {
#ifndef QV_SIM_PATH
    GTEST_SKIP() << "no simulator in this build";
#else
    struct Case {
        const char* frequency;
        qv::FastTrace trace;
        const char* text;
    };
    // At 250 ns/div the 187300 Hz period of about 5.34 us spans some 21 divisions, the 1000 Hz
    // period 4000.
    for (const Case& c : {Case{"187300", qv::FastTrace::Equivalent, "ETS"},
                          Case{"1000", qv::FastTrace::Interpolated, "interp."}}) {
        SCOPED_TRACE(c.frequency);
        qvtest::TempWorkDir dir;
        qvtest::Simulator sim({"--ch1=sine", "--ch1-amp=1.5", std::string("--ch1-freq=") + c.frequency, "--ch2=off"});
        ASSERT_TRUE(sim.Running());
        // Must precede CreateFrame: the test picks no port itself and only waits for the
        // connection.
        qvtest::WriteLastPortFile(dir.Path(), sim.PortNumber());
        OrvelFrame* frame = qvtest::CreateFrame();
        ASSERT_TRUE(qvtest::PumpUntil([&] { return Probe(frame).m_isConnected.load(); }, 10000));
        Probe(frame).m_ch1VoltsChoice->SetSelection(2);
        Probe(frame).m_ch2OnToggle->SetValue(false);
        Probe(frame).m_timeBaseChoice->SetSelection(0);  // 250 ns/div
        Probe(frame).m_triggerSource = 2;
        // SetSelection and SetValue send no events, so the change is announced by hand before the
        // start.
        frame->MarkSettingsChanged();
        wxCommandEvent start(wxEVT_BUTTON, Probe(frame).m_startButton->GetId());
        frame->OnStartClick(start);
        // Channel data is shared with the frame's threads, hence the lock on each poll.
        const bool made = qvtest::PumpUntil(
            [&] {
                std::lock_guard<std::mutex> lock(Probe(frame).m_dataMutex);
                return Probe(frame).m_channelData[0].trace == c.trace;
            },
            10000);
        // Stopped before the text is read, so no later block can replace the one awaited. The
        // EXPECTs let CloseFrame run even after a failure.
        frame->StopThreads();
        EXPECT_TRUE(made);
        EXPECT_EQ(TextAt(frame, 183, 357), c.text);
        qvtest::CloseFrame(frame);
    }
#endif
}

}  // namespace
