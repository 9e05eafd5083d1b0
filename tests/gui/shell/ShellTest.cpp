// The application shell: start-up state, the redraw pacing and shutdown.
#include <gtest/gtest.h>

#include <chrono>

#include "gui/harness/FrameProbe.h"
#include "gui/harness/GuiHarness.h"
#include "mainwindow/OrvelFrame.h"

namespace {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { frame = qvtest::CreateFrame(); }
    void TearDown() override { qvtest::CloseFrame(frame); }
    qvtest::TempWorkDir dir;
    OrvelFrame* frame = nullptr;
};

// The first size is the smallest, and the window grows from it.
TEST_F(ShellTest, StartsWithoutInstrumentAtItsFirstSize) {
    EXPECT_EQ(frame->GetTitle(), "Quarvix - Digital Storage Oscilloscope");
    EXPECT_EQ(frame->GetMinSize(), wxSize(770, 485));
    EXPECT_EQ(frame->GetMaxSize(), wxDefaultSize) << "the window may be made larger";
    EXPECT_EQ(Probe(frame).m_portHandle, nullptr);
    EXPECT_EQ(Probe(frame).m_firmwareVersion, -1);
    EXPECT_FALSE(Probe(frame).m_isConnected);
    EXPECT_FALSE(Probe(frame).m_isRunning);
    EXPECT_FALSE(Probe(frame).m_settingsChanged);
    EXPECT_FALSE(Probe(frame).m_isDragging);
    EXPECT_TRUE(Probe(frame).m_session.PumpRunning());
    EXPECT_NE(Probe(frame).m_redrawPacer, nullptr);
    EXPECT_EQ(Probe(frame).m_ch1ZeroY, 180);
    EXPECT_EQ(Probe(frame).m_cursorX2, qv::kStartCursorX2);
    EXPECT_EQ(Probe(frame).m_cursorY1, 315);
    EXPECT_EQ(Probe(frame).m_drawStyle, 1);
    EXPECT_TRUE(Probe(frame).m_zeroCalValid);
}

TEST_F(ShellTest, RedrawsOncePerSecondAtRestAndOnEachMoveWhileDragging) {
    qvtest::PumpFor(300);
    unsigned start = Probe(frame).m_renderCount;
    qvtest::PumpFor(3000);
    const unsigned atRest = Probe(frame).m_renderCount - start;
    EXPECT_GE(atRest, 2u);
    EXPECT_LE(atRest, 4u);

    // A held marker that does not move costs no renders of its own.
    Probe(frame).m_isDragging = true;
    start = Probe(frame).m_renderCount;
    qvtest::PumpFor(2000);
    EXPECT_LE(Probe(frame).m_renderCount - start, 3u);

    // Each move asks for one; they are drawn at most once per display frame.
    start = Probe(frame).m_renderCount;
    const auto from = std::chrono::steady_clock::now();
    for (int i = 0; std::chrono::steady_clock::now() - from < std::chrono::seconds(2); ++i) {
        wxMouseEvent move(wxEVT_MOTION);
        move.m_x = 300 + i % 50;
        move.m_y = 200;
        move.m_leftDown = true;
        frame->OnScreenMotion(move);
        qvtest::PumpFor(2);
    }
    const unsigned dragging = Probe(frame).m_renderCount - start;
    // Far more than the two of a resting screen, even in a sanitizer build
    // on a loaded machine, and never more than the display shows.
    EXPECT_GE(dragging, 6u);
    EXPECT_LE(dragging, 2u * kMaxRendersPerSecond + 2);

    Probe(frame).m_isDragging = false;
    qvtest::PumpFor(1100);
    start = Probe(frame).m_renderCount;
    qvtest::PumpFor(2000);
    const unsigned after = Probe(frame).m_renderCount - start;
    EXPECT_GE(after, 1u);
    EXPECT_LE(after, 3u);
}

TEST_F(ShellTest, ClosingJoinsBothThreadsPromptly) {
    // A block read still waiting for its ticks must not hold up the close.
    Probe(frame).m_timeoutTicks = 125;
    const auto t0 = std::chrono::steady_clock::now();
    frame->StopThreads();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 2000);
    EXPECT_FALSE(Probe(frame).m_session.PumpRunning());
    EXPECT_EQ(Probe(frame).m_redrawPacer, nullptr);
    frame->StopThreads();  // a second call is harmless
}

}  // namespace
