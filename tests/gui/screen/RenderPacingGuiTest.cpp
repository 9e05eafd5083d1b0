// When the screen is drawn: after each published block and each change of a
// control, requests that pile up while one render is pending or drawing are
// one render, never more than one per display frame, and one a second when
// nothing happens. The redraw thread runs as in the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "gui/frame/FrameFixture.h"
#include "gui/harness/FrameProbe.h"
#include "gui/panel/PanelGuiSupport.h"
#include "mainwindow/OrvelScreenPixels.h"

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
    unsigned Renders() const { return Probe(frame).m_renderCount.load(); }
    // Whether the picture the window shows has "Inv" in CH1's strip box
    // (red, right of "AC"/"DC"; nothing else is drawn there).
    bool InvShown() const {
        const qv::PixelSurface& s = Probe(frame).m_screenPixels->Surface();
        for (int y = 357; y < 369; ++y)
            for (int x = 55; x < 85; ++x) {
                const qv::Rgb p = s.PixelAt(x, y);
                if (p.r >= 128 && p.g < 64 && p.b < 64) return true;
            }
        return false;
    }
    std::vector<qv::Rgb> Picture() const {
        const qv::PixelSurface& s = Probe(frame).m_screenPixels->Surface();
        std::vector<qv::Rgb> pixels;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) pixels.push_back(s.PixelAt(x, y));
        return pixels;
    }
    bool InvPublished() const { return frame->ReadPanelState().front.channels[0].invert; }
    // Until a display frame and more has passed since the last render.
    void WaitPastTheLastRender() {
        using Clock = std::chrono::steady_clock;
        ASSERT_TRUE(PumpUntil([&] {
            const Clock::time_point last{Clock::duration(Probe(frame).m_lastRenderTicks.load())};
            return Clock::now() - last > std::chrono::milliseconds(40);
        }, 2000));
    }
};

TEST_F(RenderPacing, PublishedBlockIsDrawnWithinAFewFrames) {
    for (int i = 0; i < 5; ++i) {
        PumpFor(200);
        const unsigned before = Renders();
        const auto published = std::chrono::steady_clock::now();
        Probe(frame).m_sessionEvents.BlockPublished();
        ASSERT_TRUE(PumpUntil([&] { return Renders() > before; }, 1000));
        EXPECT_LT(std::chrono::steady_clock::now() - published, std::chrono::milliseconds(400)) << i;
    }
}

TEST_F(RenderPacing, DisplayOnlyControlIsDrawnAtOnce) {
    PumpFor(200);
    const unsigned before = Renders();
    const auto pressed = std::chrono::steady_clock::now();
    qvtest::Toggle(Probe(frame).m_ch1InvertToggle, !Probe(frame).m_ch1InvertToggle->GetValue());
    ASSERT_TRUE(PumpUntil([&] { return Renders() > before; }, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(400));
}

// Inv changes only what the screen shows: its handler publishes the panel and
// draws the picture before it returns, without waiting for the redraw
// thread's posted render (which the event loop serves last, after whatever
// else it has to do).
TEST_F(RenderPacing, InvIsDrawnAndPublishedBeforeItsHandlerReturns) {
    for (bool pressed : {true, false, true, false, true, false}) {
        WaitPastTheLastRender();
        const unsigned before = Renders();
        qvtest::Toggle(Probe(frame).m_ch1InvertToggle, pressed);
        EXPECT_EQ(InvShown(), pressed);
        EXPECT_EQ(InvPublished(), pressed);
        EXPECT_EQ(Renders(), before + 1);
    }
}

// Every other control that changes only the picture is drawn by its own
// handler too: the published panel has the change and one render has drawn
// it by the time the click returns. The cursor pairs also show on screen.
TEST_F(RenderPacing, EveryDisplayOnlyControlIsDrawnBeforeItsHandlerReturns) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<int(const qv::FrontPanel&)> state;
        bool visibleWithoutData;
    };
    const Case cases[] = {
        {"math function", [&] { qvtest::Click(Probe(frame).m_mathFunctionButton); },
         [](const qv::FrontPanel& p) { return qv::ByteOf(p.math.function); }, false},
        {"cursor X", [&] { qvtest::Toggle(Probe(frame).m_cursorXToggle, !Probe(frame).m_cursorXToggle->GetValue()); },
         [](const qv::FrontPanel& p) { return int(p.cursors.xOn); }, true},
        {"cursor Y", [&] { qvtest::Toggle(Probe(frame).m_cursorYToggle, !Probe(frame).m_cursorYToggle->GetValue()); },
         [](const qv::FrontPanel& p) { return int(p.cursors.yOn); }, true},
        {"cursor channel", [&] { qvtest::Click(Probe(frame).m_cursorChannelButton); },
         [](const qv::FrontPanel& p) { return p.cursors.channel; }, false},
        {"drawing style", [&] { qvtest::Click(Probe(frame).m_drawModeButton); },
         [](const qv::FrontPanel& p) { return qv::ByteOf(p.drawStyle); }, false},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            WaitPastTheLastRender();
            const unsigned before = Renders();
            const int stateBefore = c.state(frame->ReadPanelState().front);
            const std::vector<qv::Rgb> pictureBefore = Picture();
            c.act();
            EXPECT_NE(c.state(frame->ReadPanelState().front), stateBefore) << c.name;
            EXPECT_EQ(Renders(), before + 1) << c.name;
            if (c.visibleWithoutData) {
                EXPECT_TRUE(Picture() != pictureBefore) << c.name;
            }
        }
    }
}

// Toggles that come while renders are in flight, within a display frame of
// the last one: each is drawn once that frame is over, none waits for the
// idle refresh, and the published panel follows every one.
TEST_F(RenderPacing, EveryInvToggleAmidRendersReachesThePicture) {
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop) {
            Probe(frame).m_sessionEvents.BlockPublished();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    bool pressed = Probe(frame).m_ch1InvertToggle->GetValue();
    for (int i = 0; i < 40; ++i) {
        pressed = !pressed;
        qvtest::Toggle(Probe(frame).m_ch1InvertToggle, pressed);
        EXPECT_EQ(InvPublished(), pressed) << i;
        EXPECT_TRUE(PumpUntil([&] { return InvShown() == pressed; }, 500)) << i;
        PumpFor(i % 7);
    }
    stop = true;
    flood.join();
}

// A flood of requests from another thread while the event loop runs: at
// most one render per display frame (plus the one in flight), and the loop
// still answers.
TEST_F(RenderPacing, FloodOfRequestsIsCappedAtTheDisplayPace) {
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop) Probe(frame).m_sessionEvents.BlockPublished();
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
