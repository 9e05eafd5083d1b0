// The analyser driven through the X server as a user drives it (XTest
// clicks, drags and key presses on the Xvfb display), not by handing events
// to the handlers: the cursors land where the pointer clicks, a drag pans,
// the keys zoom and jump.
#include <wx/uiaction.h>

#include "gui/analyser/AnalyserGuiSupport.h"

namespace {

class RealInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string log = dir.File("input.log");
        ASSERT_TRUE(qvtest::MakeSimLog(log, "--seconds=4 --time-base=12"));
        frame = new AnalyserFrame(wxString(dir.File("analyser.conf")));
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(frame->OpenLog(log));
        ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->IsShownOnScreen(); }, 5000));
        qvtest::PumpFor(300);
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        qvtest::PumpFor(50);
    }
    // The screen point of a plot column at the middle of the CH1 strip.
    wxPoint ScreenAt(double sample) const {
        AnalyserCanvas* c = frame->Canvas();
        return c->ClientToScreen(wxPoint(qvtest::XOfSample(c, sample), c->GetClientSize().y / 3));
    }
    const qv::ViewWindow& Window() const { return frame->Canvas()->Window(); }

    qvtest::TempWorkDir dir;
    AnalyserFrame* frame = nullptr;
    wxUIActionSimulator sim;
};

TEST_F(RealInputTest, ClicksDragsAndKeysThroughTheDisplay) {
    const std::size_t n = frame->Log()->Count();
    // Left click: X1; right click: X2.
    sim.MouseMove(ScreenAt(n / 4.0));
    sim.MouseClick(wxMOUSE_BTN_LEFT);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Canvas()->Cursors().x1.has_value(); }, 5000));
    const double spp = Window().SamplesPerPixel();
    EXPECT_NEAR(static_cast<double>(*frame->Canvas()->Cursors().x1), n / 4.0, 2 * spp);
    sim.MouseMove(ScreenAt(n / 2.0));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return frame->Canvas()->Cursors().x2.has_value(); }, 5000));
    EXPECT_NEAR(static_cast<double>(*frame->Canvas()->Cursors().x2), n / 2.0, 2 * spp);

    // Keys (the click gave the plot the focus): zoom in three times, then End.
    for (int k = 0; k < 3; ++k) sim.Char('+');
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Window().SamplesPerPixel() < spp / 7; }, 5000));
    sim.Char(WXK_END);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Window().VisibleEnd() == n; }, 5000));
    const double atEnd = Window().First();

    // A drag to the right shows earlier samples.
    const wxPoint from = frame->Canvas()->ClientToScreen(wxPoint(500, 200));
    sim.MouseMove(from);
    sim.MouseDown(wxMOUSE_BTN_LEFT);
    for (int k = 1; k <= 10; ++k) {
        sim.MouseMove(from + wxPoint(20 * k, 0));
        qvtest::PumpFor(20);
    }
    sim.MouseUp(wxMOUSE_BTN_LEFT);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Window().First() < atEnd - 150 * Window().SamplesPerPixel(); }, 5000));
    // The server may deliver the press after the first 20-pixel step of the
    // motion that follows it, so the pan is checked to within one step.
    EXPECT_NEAR(Window().First(), atEnd - 200 * Window().SamplesPerPixel(), 22 * Window().SamplesPerPixel());
    qvtest::Screenshot("real-input-after-drag");

    sim.Char(WXK_HOME);
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Window().First() == 0; }, 5000));
    sim.Char('0');
    ASSERT_TRUE(qvtest::PumpUntil([&] { return Window().ShowsAll(); }, 5000));
}

}  // namespace
