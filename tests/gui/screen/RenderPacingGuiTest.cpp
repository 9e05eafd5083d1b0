// When the screen is drawn: after each published block and each change of a
// control, requests that pile up while one render is pending or drawing are
// one render, never more than one per display frame, and one a second when
// nothing happens. The redraw thread runs as in the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gui/frame/FrameFixture.h"
#include "gui/panel/PanelGuiSupport.h"

namespace {

using qvtest::PumpFor;
using qvtest::PumpUntil;

class RenderPacing : public qvtest::FrameTest {
protected:
    // Waits until the first renders of the new window have been drawn.
    void SetUp() override {
        FrameTest::SetUp();
        PumpFor(300);
    }
    unsigned Renders() const { return frame->m_renderCount.load(); }
};

TEST_F(RenderPacing, PublishedBlockIsDrawnWithinAFewFrames) {
    for (int i = 0; i < 5; ++i) {
        PumpFor(200);
        const unsigned before = Renders();
        const auto published = std::chrono::steady_clock::now();
        frame->BlockPublished();
        ASSERT_TRUE(PumpUntil([&] { return Renders() > before; }, 1000));
        EXPECT_LT(std::chrono::steady_clock::now() - published, std::chrono::milliseconds(400)) << i;
    }
}

TEST_F(RenderPacing, DisplayOnlyControlIsDrawnAtOnce) {
    PumpFor(200);
    const unsigned before = Renders();
    const auto pressed = std::chrono::steady_clock::now();
    qvtest::Toggle(frame->m_ch1InvertToggle, !frame->m_ch1InvertToggle->GetValue());
    ASSERT_TRUE(PumpUntil([&] { return Renders() > before; }, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(400));
}

// A flood of requests from another thread while the event loop runs: at
// most one render per display frame (plus the one in flight), and the loop
// still answers.
TEST_F(RenderPacing, FloodOfRequestsIsCappedAtTheDisplayPace) {
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop) frame->BlockPublished();
    });
    const unsigned before = Renders();
    const auto from = std::chrono::steady_clock::now();
    PumpFor(1000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const unsigned renders = Renders() - before;
    stop = true;
    flood.join();
    EXPECT_LE(renders, static_cast<unsigned>(kMaxRendersPerSecond * seconds) + 2);
    EXPECT_GE(renders, 10u) << "requests were lost";
    bool handled = false;
    frame->CallAfter([&handled] { handled = true; });
    EXPECT_TRUE(PumpUntil([&handled] { return handled; }, 500));
}

// Nothing published, nothing changed: the idle refresh draws once a second.
TEST_F(RenderPacing, IdleScreenIsRefreshedOnceASecond) {
    PumpFor(200);
    const unsigned before = Renders();
    PumpFor(3100);
    const unsigned renders = Renders() - before;
    EXPECT_GE(renders, 2u);
    EXPECT_LE(renders, 4u);
}

}  // namespace
